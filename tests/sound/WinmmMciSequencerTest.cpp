// SPDX-License-Identifier: GPL-3.0-or-later
// The system's MIDI sequencer on Windows: posted work and the end of a song come back through
// the thread's message loop, never inside a call, and a refused file is told in the game's words.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <windows.h>

#include "MediaDeviceError.h"
#include "WinmmMciSequencer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A quarter of a second at 120 beats a minute: one note, then the end of the track.
const Bytes Song = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                    'M', 'T', 'r', 'k', 0, 0, 0, 13,
                    0x00, 0x90, 0x3C, 0x64, 0x81, 0x70, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};

std::string Utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// Runs the thread's message loop until done() holds or the time is up.
template <typename Condition>
bool PumpUntil(Condition done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        Sleep(5);
    }
    return true;
}

class WinmmMciSequencerTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("zamiroka-mci-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string Write(const std::filesystem::path& name, const Bytes& bytes) const
    {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return Utf8(folder / name);
    }

    std::filesystem::path folder;
};

TEST_F(WinmmMciSequencerTest, runsPostedTasksInOrderFromTheMessageLoopOnly)
{
    WinmmMciSequencer sequencer;
    std::vector<int> ran;
    sequencer.Post([&] { ran.push_back(1); });
    sequencer.Post([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(PumpUntil([&] { return ran.size() == 2; }, std::chrono::seconds(5)));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(WinmmMciSequencerTest, dropsTasksStillWaitingWhenItGoes)
{
    bool ran = false;
    {
        WinmmMciSequencer sequencer;
        sequencer.Post([&] { ran = true; });
    }
    PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_FALSE(ran);
}

TEST_F(WinmmMciSequencerTest, reportsTheEndOfASongAfterPlayingIt)
{
    WinmmMciSequencer sequencer;
    std::vector<int> ends;
    sequencer.SetEndHandler([&](int run) { ends.push_back(run); });
    // Wine has no MIDI output without a sound card.
    if (!sequencer.Open(Write(u8"曲.mid", Song)) || !sequencer.Start(7))
        GTEST_SKIP() << "This system has no MIDI output";
    EXPECT_TRUE(ends.empty());
    ASSERT_TRUE(PumpUntil([&] { return !ends.empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(ends, (std::vector<int>{7}));

    // Continued at its end, the song ends again at once.
    ASSERT_TRUE(sequencer.Continue(8));
    ASSERT_TRUE(PumpUntil([&] { return ends.size() == 2; }, std::chrono::seconds(5)));
    EXPECT_EQ(ends.back(), 8);
}

TEST_F(WinmmMciSequencerTest, aHaltedPlayDoesNotReportAnEnd)
{
    WinmmMciSequencer sequencer;
    std::vector<int> ends;
    sequencer.SetEndHandler([&](int run) { ends.push_back(run); });
    if (!sequencer.Open(Write("song.mid", Song)) || !sequencer.Start(1))
        GTEST_SKIP() << "This system has no MIDI output";
    sequencer.Halt();
    PumpUntil([] { return false; }, std::chrono::milliseconds(600));
    EXPECT_TRUE(ends.empty());
}

TEST_F(WinmmMciSequencerTest, aFileTheDeviceRefusesIsToldWithItsName)
{
    WinmmMciSequencer sequencer;
    const std::string path = Write(u8"ファイル.mid", {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'n', 'g'});
    try {
        if (!sequencer.Open(path))
            GTEST_SKIP() << "This system has no MIDI output";
        FAIL() << "the sequencer took a text file";
    } catch (const MediaDeviceError& error) {
        EXPECT_NE(std::string(error.what()).find("「" + path + "」"), std::string::npos) << error.what();
    }
}

} // namespace
