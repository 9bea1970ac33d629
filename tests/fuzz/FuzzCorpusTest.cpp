// SPDX-License-Identifier: GPL-3.0-or-later
// Every input the fuzz targets keep (the seeds, the minimised corpus, the faults they found) read
// again through the same promises in every build, whatever its compiler and sanitizers.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "ReaderPromises.h"

namespace {

struct Reader {
    const char* Name; // the fuzz target's, and its folder's beside this file
    std::string (*BrokenPromise)(std::span<const std::uint8_t>);
};

void PrintTo(const Reader& reader, std::ostream* out)
{
    *out << reader.Name;
}

class FuzzCorpusTest : public testing::TestWithParam<Reader> {};

TEST_P(FuzzCorpusTest, everyKeptInputLeavesTheReadersPromisesKept)
{
    std::size_t inputs = 0;
    for (const char* kept : {"seeds", "corpus"}) {
        const std::filesystem::path folder = std::filesystem::path(ZAMIROKA_FUZZ_DIR) / GetParam().Name / kept;
        if (!std::filesystem::is_directory(folder))
            continue;
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            EXPECT_EQ(GetParam().BrokenPromise(bytes), "") << entry.path();
            ++inputs;
        }
    }
    EXPECT_GE(inputs, 10U) << "the seeds are missing";
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzCorpusTest,
    testing::Values(Reader{"midi_song", MidiSongBrokenPromise}, Reader{"wave_sound", WaveSoundBrokenPromise}),
    [](const testing::TestParamInfo<Reader>& info) { return std::string(info.param.Name); });

} // namespace
