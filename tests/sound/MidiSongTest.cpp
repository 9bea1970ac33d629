// SPDX-License-Identifier: GPL-3.0-or-later
// The one song reader of every platform: what it reads from a file, and which files it refuses
// and why, across the fields that decide how a song plays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "GeneratedSongs.h"
#include "MediaFile.h"
#include "MidiSong.h"
#include "TestMediaFiles.h"

namespace {

// Takes ints because a byte such as 0xE0 does not fit a signed char, and a braced list refuses
// such a narrowing; the cast keeps the bit pattern.
std::vector<char> Bytes(std::initializer_list<int> values)
{
    std::vector<char> bytes;
    for (const int value : values)
        bytes.push_back(static_cast<char>(value));
    return bytes;
}

// Turns the parser's exception into a value a test can search. Only std::invalid_argument counts
// as a refusal; another exception leaves this function and fails the test. "accepted" contains
// none of the expected reasons, so a broken file that parses fails too.
std::string Refusal(const std::vector<char>& bytes)
{
    try {
        MidiSong::Parse(bytes);
    } catch (const std::invalid_argument& refusal) {
        return refusal.what();
    }
    return "accepted";
}

// A temporary directory that lives as long as the object. The random suffix keeps test runs at the
// same time out of each other's files.
class Folder {
public:
    Folder() : m_path(std::filesystem::temp_directory_path() / ("zamiroka-midi-song-" + std::to_string(std::random_device{}())))
    {
        std::filesystem::create_directories(m_path);
    }
    ~Folder()
    {
        // With an error code, remove_all reports a failed deletion here instead of throwing out of
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // Only builds the path; the caller writes the file, or leaves it missing on purpose.
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

TEST(MidiSongTest, readsEveryKindOfEventIntoOneTimedStream)
{
    // Format 1 at 480 ticks a quarter: a tempo track going to 100 bpm (600,000 us) at tick 480,
    // and a track with a program change, a system-exclusive message, a note with running status
    // and a text, ending at tick 960; a chunk of an unknown kind in between is skipped.
    const std::vector<char> file = Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0,
        'M', 'T', 'r', 'k', 0, 0, 0, 12, 0x83, 0x60, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0, 0x00, 0xFF, 0x2F, 0x00,
        'X', 'y', 'z', 'w', 0, 0, 0, 2, 0xAB, 0xCD,
        'M', 'T', 'r', 'k', 0, 0, 0, 26,
        0x00, 0xC0, 0x13,               // program change: one data byte
        0x00, 0xF0, 0x03, 0x7E, 0x09, 0xF7, // system exclusive
        0x00, 0x90, 0x3C, 0x64,         // note on
        0x87, 0x40, 0x3C, 0x00,         // running status: a note-on of velocity 0 at tick 960
        0x00, 0xFF, 0x01, 0x01, 'x',    // text
        0x00, 0xFF, 0x2F, 0x00});       // end of track at 960
    const MidiSong song = MidiSong::Parse(file);

    // Tempo, text and end of track leave no event of their own. The assertion stops the test here,
    // since the lines below index four events.
    ASSERT_EQ(song.Events.size(), 4U);
    EXPECT_EQ(song.Events[0].Status, 0xC0);
    EXPECT_EQ(song.Events[0].Data1, 0x13);
    EXPECT_EQ(song.Events[1].Status, 0xF0);
    // The event holds only a position and a length into the song's shared Sysex bytes. The leading
    // 0xF0 is stored with the message, while the file's length byte 0x03 is not: F0 03 7E 09 F7
    // becomes four bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(song.Sysex.begin() + song.Events[1].SysexAt,
                  song.Sysex.begin() + song.Events[1].SysexAt + song.Events[1].SysexLength),
        (std::vector<std::uint8_t>{0xF0, 0x7E, 0x09, 0xF7}));
    EXPECT_EQ(song.Events[2].Status, 0x90);
    EXPECT_EQ(song.Events[2].Time, 0);
    // Running status is resolved to a full status byte, and velocity 0 stays a note-on rather than
    // becoming 0x80.
    EXPECT_EQ(song.Events[3].Status, 0x90);
    EXPECT_EQ(song.Events[3].Data1, 0x3C);
    EXPECT_EQ(song.Events[3].Data2, 0);
    // A quarter at 120 bpm, then one at 100 bpm.
    EXPECT_EQ(song.Events[3].Time, 500'000 + 600'000);
    EXPECT_EQ(song.Length, 1'100'000);
}

// The name becomes part of the test's name, so it may hold only letters and digits; the reason is
// a piece of the expected message, not all of it.
struct Broken {
    const char* name;
    std::vector<char> bytes;
    const char* reason;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of Broken; failures
// then show the name instead of a dump of the bytes.
void PrintTo(const Broken& broken, std::ostream* out)
{
    *out << broken.name;
}

class BrokenSongTest : public testing::TestWithParam<Broken> {};

TEST_P(BrokenSongTest, isRefusedWithItsReason)
{
    const std::string refusal = Refusal(GetParam().bytes);
    EXPECT_NE(refusal.find(GetParam().reason), std::string::npos) << refusal;
}

// Each file is broken in one way. The text is 14 bytes, as long as a whole header chunk, so its
// length alone does not give it away. In eventCutShort the track's 3 bytes end before the note's
// velocity. In aNumberOfFiveBytes four bytes of 0x81 each announce another, passing the format's
// limit of four. In noTicks both delta times are 0, so the song has no duration.
INSTANTIATE_TEST_SUITE_P(Files, BrokenSongTest,
    testing::Values(
        Broken{"text", Bytes({'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'n', 'g', '\n', '.', '.', '.'}), "見出しがありません"},
        Broken{"headerWithoutTracks", Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0}), "途中で切れて"},
        Broken{"trackLongerThanTheFile",
            Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xF0, 0, 0x90, 0x3C, 0x40}),
            "途中で切れて"},
        Broken{"eventCutShort", Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 3, 0, 0x90, 0x3C}),
            "トラック 1 のデータが壊れています"},
        Broken{"dataWithoutAStatus",
            Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 8, 0, 0x3C, 0x40, 0, 0xFF, 0x2F, 0, 0}),
            "壊れています"},
        Broken{"aSystemMessageInTheFile",
            Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 5, 0, 0xF8, 0, 0xFF, 0x2F}),
            "壊れています"},
        Broken{"aNumberOfFiveBytes",
            Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 8, 0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C, 0x40}),
            "壊れています"},
        Broken{"noTicks",
            Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 8, 0, 0x90, 0x3C, 0x40, 0, 0xFF, 0x2F, 0}),
            "短すぎ"}),
    [](const testing::TestParamInfo<Broken>& info) { return std::string(info.param.name); });

class GeneratedSongTest : public testing::TestWithParam<SongShape> {};

TEST_P(GeneratedSongTest, isReadToItsEndOrRefusedWithItsReason)
{
    const SongShape& shape = GetParam();
    const Folder folder;
    const std::string path = folder.File("song.mid");
    WriteGeneratedSong(path, shape);
    const MediaFile::Opened<MidiSong> opened = MediaFile::Open<MidiSong>(path);
    if (opened.Played) {
        // A null Refused marks a shape that must open; any other value is a piece of the expected
        // reason.
        ASSERT_EQ(shape.Refused, nullptr) << "accepted";
        // Length is in microseconds, so it is divided by 1e6 before the comparison in seconds.
        EXPECT_NEAR(static_cast<double>(opened.Played->Length) / 1e6, shape.Seconds, 0.04);
        EXPECT_GT(opened.Played->Events.size(), 16U);
    } else {
        // Must be an assertion: searching for a null reason two lines below would be undefined.
        ASSERT_NE(shape.Refused, nullptr) << opened.Error;
        EXPECT_NE(opened.Error.find("「" + path + "」"), std::string::npos) << opened.Error;
        EXPECT_NE(opened.Error.find(shape.Refused), std::string::npos) << opened.Error;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, GeneratedSongTest, testing::ValuesIn(GeneratedSongs()),
    [](const testing::TestParamInfo<SongShape>& info) { return std::string(info.param.Name); });

TEST(MidiSongTest, namesAMissingFileAndWhyAnotherIsRefused)
{
    const Folder folder;
    const std::string missing = folder.File("曲.mid");
    // The file is never written. Open reports the failure in Error instead of throwing, and the
    // whole sentence is compared, with a name outside ASCII.
    EXPECT_EQ(MediaFile::Open<MidiSong>(missing).Error, "ファイル「" + missing + "」が見つかりません。");
    const std::string silent = folder.File("silent.mid");
    // The empty list gives a song without notes, which is refused although the file exists.
    TestMediaFiles::WriteSong(silent, {}, 960);
    const MediaFile::Opened<MidiSong> opened = MediaFile::Open<MidiSong>(silent);
    EXPECT_EQ(opened.Played, nullptr);
    EXPECT_EQ(opened.Error, "ファイル「" + silent + "」は再生できる MIDI ファイルではありません。鳴らす音符がひとつもありません。");
}

} // namespace
