// SPDX-License-Identifier: GPL-3.0-or-later
// The generated song and effects must be files a player accepts, quiet at their edges, within
// their lengths and levels, loop-safe, and the same bytes on every run of the generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::filesystem::path datFolder = ZAMIROKA_DAT_DIR;
const std::vector<std::string> mediaFileNames = {"music001.mid", "sound001.wav", "sound002.wav", "sound003.wav"};

Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot open " + path.string());
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reads count bytes at offset, refusing to run past the end.
std::uint32_t readInteger(const Bytes& bytes, std::size_t offset, int count, bool bigEndian)
{
    if (offset + static_cast<std::size_t>(count) > bytes.size())
        throw std::runtime_error("file ends inside a field");
    std::uint32_t value = 0;
    for (int index = 0; index < count; ++index) {
        const int position = bigEndian ? index : count - 1 - index;
        value = value << 8 | bytes[offset + static_cast<std::size_t>(position)];
    }
    return value;
}

std::string readTag(const Bytes& bytes, std::size_t offset)
{
    if (offset + 4 > bytes.size())
        throw std::runtime_error("file ends inside a chunk tag");
    return {bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.begin() + static_cast<std::ptrdiff_t>(offset + 4)};
}

/* ---- Wave files ---- */

struct Wave {
    int format = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<std::int16_t> samples; // interleaved
};

Wave parseWave(const Bytes& bytes)
{
    if (readTag(bytes, 0) != "RIFF" || readTag(bytes, 8) != "WAVE")
        throw std::runtime_error("not a RIFF WAVE file");
    if (readInteger(bytes, 4, 4, false) + 8 != bytes.size())
        throw std::runtime_error("RIFF size does not match the file");
    Wave wave;
    bool haveFormat = false;
    bool haveData = false;
    std::size_t offset = 12;
    while (offset < bytes.size()) {
        const std::string tag = readTag(bytes, offset);
        const std::size_t size = readInteger(bytes, offset + 4, 4, false);
        const std::size_t body = offset + 8;
        if (body + size > bytes.size())
            throw std::runtime_error("chunk " + tag + " runs past the end");
        if (tag == "fmt ") {
            wave.format = static_cast<int>(readInteger(bytes, body, 2, false));
            wave.channels = static_cast<int>(readInteger(bytes, body + 2, 2, false));
            wave.sampleRate = static_cast<int>(readInteger(bytes, body + 4, 4, false));
            wave.bitsPerSample = static_cast<int>(readInteger(bytes, body + 14, 2, false));
            haveFormat = true;
        } else if (tag == "data") {
            for (std::size_t at = body; at + 1 < body + size; at += 2)
                wave.samples.push_back(static_cast<std::int16_t>(readInteger(bytes, at, 2, false)));
            haveData = true;
        }
        offset = body + size + size % 2;
    }
    if (!haveFormat || !haveData)
        throw std::runtime_error("missing fmt or data chunk");
    return wave;
}

int peakOf(const std::vector<std::int16_t>& samples)
{
    int peak = 0;
    for (const std::int16_t sample : samples)
        peak = std::max(peak, sample < 0 ? -sample : static_cast<int>(sample));
    return peak;
}

/* ---- Standard MIDI files ---- */

struct Song {
    int format = -1;
    int trackCount = 0;
    std::set<int> noteChannels; // 0-based: 9 is percussion
    int unpairedNotes = 0;      // note-ons never released plus note-offs of no sounding note
    std::uint32_t firstNoteTick = UINT32_MAX;
    std::uint32_t endTick = 0;  // the latest end-of-track
    std::uint32_t ticksPerBar = 0;
    double seconds = 0;
};

std::uint32_t readVariableLength(const Bytes& bytes, std::size_t& offset, std::size_t end)
{
    std::uint32_t value = 0;
    for (int count = 0; count < 4; ++count) {
        if (offset >= end)
            throw std::runtime_error("track ends inside a number");
        const std::uint8_t byte = bytes[offset++];
        value = value << 7 | (byte & 0x7Fu);
        if ((byte & 0x80u) == 0)
            return value;
    }
    throw std::runtime_error("number longer than four bytes");
}

// Walks every chunk and event; throws unless each track ends exactly with its end-of-track event.
Song parseSong(const Bytes& bytes)
{
    if (readTag(bytes, 0) != "MThd" || readInteger(bytes, 4, 4, true) != 6)
        throw std::runtime_error("no MIDI header");
    Song song;
    song.format = static_cast<int>(readInteger(bytes, 8, 2, true));
    song.trackCount = static_cast<int>(readInteger(bytes, 10, 2, true));
    const std::uint32_t division = readInteger(bytes, 12, 2, true);
    if (division == 0 || (division & 0x8000u) != 0)
        throw std::runtime_error("division is not in ticks per quarter note");

    std::map<std::uint32_t, std::uint32_t> tempoAt = {{0, 500'000}}; // microseconds per quarter
    std::map<std::pair<int, int>, int> sounding;                       // (channel, pitch) -> count
    std::size_t offset = 14;
    for (int track = 0; track < song.trackCount; ++track) {
        if (readTag(bytes, offset) != "MTrk")
            throw std::runtime_error("missing track chunk");
        const std::size_t end = offset + 8 + readInteger(bytes, offset + 4, 4, true);
        if (end > bytes.size())
            throw std::runtime_error("track runs past the end of the file");
        offset += 8;
        std::uint32_t tick = 0;
        std::uint8_t status = 0;
        bool ended = false;
        while (offset < end) {
            if (ended)
                throw std::runtime_error("events after end of track");
            tick += readVariableLength(bytes, offset, end);
            if (offset >= end)
                throw std::runtime_error("track ends before an event");
            if ((bytes[offset] & 0x80u) != 0)
                status = bytes[offset++];
            else if (status == 0 || status >= 0xF0)
                throw std::runtime_error("running status without a status");
            if (status == 0xFF) {
                if (offset >= end)
                    throw std::runtime_error("meta event without a type");
                const std::uint8_t type = bytes[offset++];
                const std::uint32_t length = readVariableLength(bytes, offset, end);
                if (offset + length > end)
                    throw std::runtime_error("meta event runs past its track");
                if (type == 0x51 && length == 3)
                    tempoAt[tick] = readInteger(bytes, offset, 3, true);
                if (type == 0x58 && length == 4)
                    song.ticksPerBar = division * 4 * bytes[offset] >> bytes[offset + 1];
                if (type == 0x2F) {
                    ended = true;
                    song.endTick = std::max(song.endTick, tick);
                }
                offset += length;
                status = 0;
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                offset += readVariableLength(bytes, offset, end);
                status = 0;
                continue;
            }
            const int dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            if (offset + static_cast<std::size_t>(dataBytes) > end)
                throw std::runtime_error("channel event runs past its track");
            const int kind = status & 0xF0;
            const int channel = status & 0x0F;
            const int pitch = bytes[offset];
            const int velocity = dataBytes == 2 ? bytes[offset + 1] : 0;
            offset += static_cast<std::size_t>(dataBytes);
            if (kind == 0x90 && velocity > 0) {
                song.noteChannels.insert(channel);
                song.firstNoteTick = std::min(song.firstNoteTick, tick);
                ++sounding[{channel, pitch}];
            } else if (kind == 0x80 || kind == 0x90) {
                if (sounding[{channel, pitch}] == 0)
                    ++song.unpairedNotes;
                else
                    --sounding[{channel, pitch}];
            }
        }
        if (!ended || offset != end)
            throw std::runtime_error("track does not end with end-of-track at its stated length");
    }
    if (offset != bytes.size())
        throw std::runtime_error("bytes after the last track");
    for (const auto& [note, count] : sounding)
        song.unpairedNotes += count;

    // Sum each tempo's stretch up to the end of the song.
    for (auto change = tempoAt.begin(); change != tempoAt.end() && change->first < song.endTick; ++change) {
        const auto next = std::next(change);
        const std::uint32_t until = next == tempoAt.end() ? song.endTick : std::min(next->first, song.endTick);
        song.seconds += static_cast<double>(until - change->first) * change->second / division / 1e6;
    }
    return song;
}

/* ---- Effects ---- */

class EffectFile : public testing::TestWithParam<std::string> {
protected:
    Wave wave = parseWave(readFile(datFolder / GetParam()));
};

TEST_P(EffectFile, isSixteenBitPcmAt44100Hertz)
{
    EXPECT_EQ(wave.format, 1);
    EXPECT_EQ(wave.bitsPerSample, 16);
    EXPECT_EQ(wave.sampleRate, 44100);
    EXPECT_TRUE(wave.channels == 1 || wave.channels == 2) << wave.channels;
}

TEST_P(EffectFile, peaksAtLeastThreeDecibelsBelowFullScaleYetIsClearlyAudible)
{
    const int peak = peakOf(wave.samples);
    EXPECT_LE(peak, 23197); // -3 dBFS
    EXPECT_GE(peak, 8000);
}

TEST_P(EffectFile, beginsAndEndsInSilenceSoItDoesNotClick)
{
    ASSERT_GE(wave.samples.size(), 4u);
    for (int channel = 0; channel < wave.channels; ++channel) {
        const auto first = wave.samples[static_cast<std::size_t>(channel)];
        const auto last = wave.samples[wave.samples.size() - static_cast<std::size_t>(wave.channels - channel)];
        EXPECT_LE(std::abs(first), 16);
        EXPECT_LE(std::abs(last), 16);
    }
}

TEST_P(EffectFile, lastsBetweenThreeTenthsOfASecondAndOneSecond)
{
    const double seconds = static_cast<double>(wave.samples.size()) / wave.channels / wave.sampleRate;
    EXPECT_GE(seconds, 0.3);
    EXPECT_LE(seconds, 1.0);
}

INSTANTIATE_TEST_SUITE_P(PurchaseSaleAndFinancing, EffectFile,
                         testing::Values("sound001.wav", "sound002.wav", "sound003.wav"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.find('.'));
                         });

TEST(EffectFiles, soundDifferentForEachCommand)
{
    const Bytes purchase = readFile(datFolder / "sound001.wav");
    const Bytes sale = readFile(datFolder / "sound002.wav");
    const Bytes financing = readFile(datFolder / "sound003.wav");
    EXPECT_NE(purchase, sale);
    EXPECT_NE(sale, financing);
    EXPECT_NE(purchase, financing);
}

/* ---- The song ---- */

class SongFile : public testing::Test {
protected:
    Song song = parseSong(readFile(datFolder / "music001.mid"));
};

TEST_F(SongFile, isAStandardMidiFileOfFormatZeroOrOne)
{
    EXPECT_TRUE(song.format == 0 || song.format == 1) << song.format;
}

TEST_F(SongFile, playsDrumsOnChannelTenAndNotesOnTwoOtherChannels)
{
    EXPECT_TRUE(song.noteChannels.contains(9));
    EXPECT_GE(song.noteChannels.size(), 3u);
}

TEST_F(SongFile, releasesEveryNoteItStrikes)
{
    EXPECT_EQ(song.unpairedNotes, 0);
}

TEST_F(SongFile, lastsBetweenThirtyAndNinetySeconds)
{
    EXPECT_GE(song.seconds, 30.0);
    EXPECT_LE(song.seconds, 90.0);
}

// The game restarts the song when it ends, so any lead-in or ragged last bar breaks the beat.
TEST_F(SongFile, startsAtOnceAndEndsOnABarLineSoItLoopsInTime)
{
    EXPECT_EQ(song.firstNoteTick, 0u);
    ASSERT_GT(song.ticksPerBar, 0u);
    EXPECT_EQ(song.endTick % song.ticksPerBar, 0u);
}

/* ---- The generator ---- */

class MediaGenerator : public testing::Test {
protected:
    void SetUp() override
    {
        std::random_device entropy;
        base = std::filesystem::temp_directory_path() / ("zamiroka-media-" + std::to_string(entropy()));
        std::filesystem::create_directories(base);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(base, ignored);
    }

    // Runs the generator through the shell, as the build does, with the folder as its argument.
    std::filesystem::path runInto(const std::filesystem::path& name) const
    {
        const auto folder = base / name;
        const std::filesystem::path program = ZAMIROKA_MAKE_MEDIA;
#ifdef _WIN32
        // cmd /c drops the first and the last quote of a command that begins with one, so one
        // more pair keeps those around the program and the folder. The wide call carries a
        // folder name outside the system's code page.
        const std::wstring command = L"\"\"" + program.wstring() + L"\" \"" + folder.wstring() + L"\"\"";
        EXPECT_EQ(_wsystem(command.c_str()), 0) << folder;
#else
        const std::string command = "\"" + program.string() + "\" \"" + folder.string() + "\"";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
#endif
        return folder;
    }

    std::filesystem::path base;
};

TEST_F(MediaGenerator, writesTheSameBytesOnEveryRun)
{
    const auto first = runInto("first");
    const auto second = runInto("second");
    for (const std::string& name : mediaFileNames) {
        const Bytes made = readFile(first / name);
        EXPECT_FALSE(made.empty()) << name;
        EXPECT_TRUE(made == readFile(second / name)) << name << " differs between two runs";
        EXPECT_TRUE(made == readFile(datFolder / name)) << name << " in the build differs from a fresh run";
    }
}

TEST_F(MediaGenerator, writesIntoAFolderWhoseNameIsJapanese)
{
    const auto folder = runInto(std::filesystem::path(u8"ザミロカの音"));
    for (const std::string& name : mediaFileNames)
        EXPECT_TRUE(readFile(folder / name) == readFile(datFolder / name)) << name;
}

} // namespace
