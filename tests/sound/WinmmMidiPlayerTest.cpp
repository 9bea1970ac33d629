// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows song player keeps a MIDI sequencer device's rules over the system's sequencer:
// one report per play request, after the causing call, none from stale plays, and silence
// without a MIDI output.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "MediaDeviceError.h"
#include "RecordingWinmmSequencer.h"
#include "SilentMediaPlayer.h"
#include "SoundBoard.h"
#include "WinmmSongCheck.h"
#include "WinmmMidiPlayer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Calls = std::vector<std::string>;

// One track at 480 ticks a quarter: a note held for a quarter, the end of the track at tick 480.
const Bytes Song = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                    'M', 'T', 'r', 'k', 0, 0, 0, 13,
                    0x00, 0x90, 0x3C, 0x64, 0x83, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};

// Copies the UTF-8 bytes unchanged into the plain string that FileName takes. On Windows
// path.string() would go through the system's code page instead, which may lack the Japanese
// characters.
std::string Utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// Binary mode keeps Windows from turning a byte of 0x0A into two. The stream closes on return, so
// the song is complete on disk before a device opens it.
void Write(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Tests drive the device from both sides: requests go in through its own methods, and the script
// lists what reached the sequencer and plays the system's part by reporting ends and running
// posted work. Nothing happens between two lines of a test unless the test asks for it.
class WinmmMidiPlayerTest : public testing::Test {
protected:
    // Runs once for each suite, and so again for the suite derived from this one. The shared
    // folder is then replaced by a new one, after the suite before has removed its own.
    static void SetUpTestSuite()
    {
        folder = std::filesystem::temp_directory_path() / ("zamiroka-winmm-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        Write(folder / "song.mid", Song);
    }
    static void TearDownTestSuite()
    {
        // With an error code the removal does not throw, so a file that cannot be deleted fails no
        // test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    WinmmMidiPlayerTest() { device.Notify = [this] { ++notifications; }; }

    // Opens the song and forgets the calls that took.
    void OpenSong()
    {
        // Forgetting the calls leaves out the Open, and the Close of a song that was open before,
        // so the tests list only what follows.
        device.FileName = Utf8(folder / "song.mid");
        device.Open();
        script.Calls.clear();
    }

    static inline std::filesystem::path folder;
    RecordingWinmmSequencer::Script script; // outlives the device and its sequencer
    WinmmMidiPlayer device{std::make_unique<RecordingWinmmSequencer>(script)};
    int notifications = 0;
};

/* ---- Play, end, stop, pause and rewind ---- */

TEST_F(WinmmMidiPlayerTest, playsFromTheFirstNoteAndReportsTheEndOfTheSongOnce)
{
    OpenSong();
    device.Play();
    device.Play(); // already playing
    // The number is that of the run. It grows with every Start or Continue, so an end can be
    // matched to the run it belongs to. The second Play used none.
    EXPECT_EQ(script.Calls, (Calls{"Start 1"}));

    script.ReportEnd();
    EXPECT_EQ(notifications, 1);
    script.ReportEnd(); // nothing is playing any more
    EXPECT_EQ(notifications, 1);
}

TEST_F(WinmmMidiPlayerTest, stopReportsThePlayOnceAfterReturningAndKeepsThePosition)
{
    OpenSong();
    device.Play();
    device.Stop();
    // The report is only posted by Stop and waits for the message loop, which RunPosted stands for
    // here.
    EXPECT_EQ(notifications, 0);
    script.RunPosted();
    EXPECT_EQ(notifications, 1);

    device.Stop();
    script.RunPosted();
    EXPECT_EQ(notifications, 1);

    // After a Stop the position is kept, so this becomes a Continue, under a new run number. It is
    // also a new request, with a report of its own.
    device.Play();
    script.ReportEnd();
    EXPECT_EQ(script.Calls, (Calls{"Start 1", "Halt", "Continue 2"}));
    EXPECT_EQ(notifications, 2);
}

// Pause works as a switch: the first halts the song, the second continues it. The play request
// stays open throughout, so its one report comes at the end of the song.
TEST_F(WinmmMidiPlayerTest, theSecondPauseGoesOnWhereTheFirstStoppedAndNeitherReports)
{
    OpenSong();
    device.Play();
    device.Pause();
    device.Pause();
    script.RunPosted();
    EXPECT_EQ(script.Calls, (Calls{"Start 1", "Halt", "Continue 2"}));
    EXPECT_EQ(notifications, 0);

    script.ReportEnd();
    EXPECT_EQ(notifications, 1);
}

// A song that has ended is neither playing nor paused, so Pause reaches the sequencer with neither
// Halt nor Continue. Rewind alone starts nothing; it is Resume that makes the second Start.
TEST_F(WinmmMidiPlayerTest, atTheEndPauseDoesNothingAndRewindWithResumePlaysFromTheFirstNote)
{
    OpenSong();
    device.Play();
    script.ReportEnd();
    device.Pause();
    device.Rewind();
    device.Resume();
    EXPECT_EQ(script.Calls, (Calls{"Start 1", "Start 2"}));

    script.ReportEnd();
    EXPECT_EQ(notifications, 2);
}

TEST_F(WinmmMidiPlayerTest, playAtTheEndStartsFromTheFirstNote)
{
    OpenSong();
    device.Play();
    script.ReportEnd();
    device.Play();
    EXPECT_EQ(script.Calls, (Calls{"Start 1", "Start 2"}));
}

// Rewinding starts a new run without a Halt, but the play request stays the same. The end of run 1
// must therefore be ignored, or the request would be reported while the song is still playing.
TEST_F(WinmmMidiPlayerTest, rewindWhilePlayingStartsOverAndTheEndOfThePlayBeforeIsStale)
{
    OpenSong();
    device.Play();
    device.Rewind();
    EXPECT_EQ(script.Calls, (Calls{"Start 1", "Start 2"}));

    script.ReportEndOf(1);
    EXPECT_EQ(notifications, 0);
    script.ReportEndOf(2);
    EXPECT_EQ(notifications, 1);
}

// While paused, Rewind makes no call. It shows only in the next Resume, which becomes a Start
// where it would have been a Continue.
TEST_F(WinmmMidiPlayerTest, rewindWhilePausedPlaysFromTheFirstNoteOnResume)
{
    OpenSong();
    device.Play();
    device.Pause();
    device.Rewind();
    device.Resume();
    EXPECT_EQ(script.Calls, (Calls{"Start 1", "Halt", "Start 2"}));
}

TEST_F(WinmmMidiPlayerTest, anEndRacingAPauseIsReportedByThePlayThatGoesOn)
{
    OpenSong();
    device.Play();
    device.Pause();
    // Halting makes run 1 stale, so its late end is dropped without closing the request. Were it
    // counted, the request would be reported twice, here and at the end of run 2.
    script.ReportEndOf(1); // the end was on its way when the device was paused
    EXPECT_EQ(notifications, 0);

    device.Pause(); // the device plays on from the end, which it reaches again at once
    script.ReportEnd();
    EXPECT_EQ(script.Calls, (Calls{"Start 1", "Halt", "Continue 2"}));
    EXPECT_EQ(notifications, 1);
}

/* ---- Closing, silence and refusals ---- */

TEST_F(WinmmMidiPlayerTest, closingOrReopeningDropsAReportStillOnItsWay)
{
    OpenSong();
    device.Play();
    device.Stop();
    device.Close();
    script.RunPosted();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(notifications, 0);

    OpenSong();
    device.Play();
    device.Stop();
    // Opens again without a Close in between. The report posted for the old song must not be taken
    // for one of the new song, although the device is open when it arrives.
    OpenSong();
    script.RunPosted();
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(notifications, 0);
}

// Not even Close is passed on: the list of calls stays empty because no song was ever opened.
TEST_F(WinmmMidiPlayerTest, aClosedDeviceIgnoresEveryRequest)
{
    device.Play();
    device.Pause();
    device.Rewind();
    device.Resume();
    device.Stop();
    device.Close();
    script.RunPosted();
    EXPECT_TRUE(script.Calls.empty());
    EXPECT_EQ(notifications, 0);
}

TEST_F(WinmmMidiPlayerTest, withoutAMidiOutputAcceptsEveryRequestInSilence)
{
    // Set before the song is opened, since the device learns there whether it has an output.
    script.NoOutput = true;
    OpenSong();
    EXPECT_TRUE(device.IsOpen());
    EXPECT_FALSE(device.HasOutput());
    device.Play();
    device.Pause();
    device.Rewind();
    device.Resume();
    // The device is playing again after Resume, yet an end is not accepted, as no run was ever
    // started.
    script.ReportEnd();
    device.Stop();
    script.RunPosted();
    EXPECT_TRUE(script.Calls.empty());
    EXPECT_EQ(notifications, 1); // the stopped play, never an end
}

// The sequencer refuses the run, but the request is kept as though it were playing in silence, and
// only Stop settles it. The failed run still uses up its number, so the next is 2. No Halt is
// listed, as there was nothing to halt.
TEST_F(WinmmMidiPlayerTest, aPlayTheDeviceRefusesNeverEndsUntilStopped)
{
    script.PlaysFail = true;
    OpenSong();
    device.Play();
    script.ReportEnd();
    EXPECT_EQ(notifications, 0);
    device.Stop();
    script.RunPosted();
    EXPECT_EQ(notifications, 1);

    script.PlaysFail = false;
    device.Play(); // nothing was played: still from the first note
    EXPECT_EQ(script.Calls, (Calls{"Start 1", "Start 2"}));
}

TEST_F(WinmmMidiPlayerTest, passesTheDevicesRefusalOnAndStaysClosed)
{
    script.Refusal = "デバイスは使用中です。";
    device.FileName = Utf8(folder / "song.mid");
    try {
        device.Open();
        FAIL() << "the refused song opened";
    } catch (const MediaDeviceError& error) {
        // The text must arrive unchanged, with nothing added around it.
        EXPECT_EQ(std::string(error.what()), script.Refusal);
    }
    EXPECT_FALSE(device.IsOpen());
    device.Play();
    // The Play after the refusal left no trace, which shows that the device counts as closed.
    EXPECT_EQ(script.Calls, (Calls{"Open " + device.FileName}));
}

TEST_F(WinmmMidiPlayerTest, opensASongWhoseNameIsJapanese)
{
    // The u8 literal gives the path its characters whatever code page the system uses. OpenSong is
    // not used, as the Open has to stay in the list.
    const auto path = folder / std::filesystem::path(u8"曲.mid");
    Write(path, Song);
    device.FileName = Utf8(path);
    device.Open();
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(script.Calls, (Calls{"Open " + device.FileName}));
}

// Each end of the song leads straight to the next Start. The Stop behind the switching off posts a
// report as well; running it before the check shows that it does not set the song going again.
TEST_F(WinmmMidiPlayerTest, theSongLoopsUnderTheSoundBoardUntilMusicIsSwitchedOff)
{
    SilentMediaPlayer effects;
    SoundBoard board(device, effects, nullptr);
    board.MusicFile = Utf8(folder / "song.mid");
    board.StartMusic();
    script.ReportEnd();
    script.ReportEnd();
    board.ToggleMusic();
    script.RunPosted();
    EXPECT_EQ(script.Calls, (Calls{"Open " + board.MusicFile, "Start 1", "Start 2", "Start 3", "Halt"}));

    script.Calls.clear();
    // The song is closed and opened anew, so it begins with a Start although it was halted
    // halfway. The run numbers go on from 3 to 4 across the reopening, so an end of an earlier run
    // cannot pass for a new one.
    board.ToggleMusic(); // on again: the song from its beginning
    EXPECT_EQ(script.Calls, (Calls{"Close", "Open " + board.MusicFile, "Start 4"}));
}

/* ---- Which files open ---- */

struct UnplayableSong {
    const char* name;
    // False leaves the file missing, and the bytes are then not used.
    bool write;
    Bytes bytes;
};

void PrintTo(const UnplayableSong& song, std::ostream* out)
{
    *out << song.name;
}

// The fixture is an ordinary one, so the parameter is added through WithParamInterface; the
// device, script and folder come from the base.
class UnplayableSongTest : public WinmmMidiPlayerTest, public testing::WithParamInterface<UnplayableSong> {};

TEST_P(UnplayableSongTest, isRefusedInTheGamesWordsBeforeTheSequencerSeesIt)
{
    const auto path = folder / std::filesystem::path(u8"ファイル.mid");
    // The row before may have left its file under this name, and the row of the missing file would
    // then find it.
    std::filesystem::remove(path);
    if (GetParam().write)
        Write(path, GetParam().bytes);
    // A playable song is opened first, to show that a refused file closes it and does not leave it
    // playing on.
    OpenSong();
    device.FileName = Utf8(path);
    try {
        device.Open();
        FAIL() << "the song opened";
    } catch (const MediaDeviceError& error) {
        EXPECT_NE(std::string(error.what()).find("「" + device.FileName + "」"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(script.Calls, (Calls{"Close"})); // the song open before was closed first
}

// The broken files fail at different depths: a header announcing a track that is not there, a
// track claiming 256 bytes with 3 present, a track whose 4 bytes hold a note but no end mark. The
// last is well formed but ends at tick 0, so there is nothing to play.
INSTANTIATE_TEST_SUITE_P(MissingOrBroken, UnplayableSongTest,
    testing::Values(
        UnplayableSong{"missing", false, {}},
        UnplayableSong{"text", true, {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'n', 'g', '\n'}},
        UnplayableSong{"headerWithoutTracks", true, {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0}},
        UnplayableSong{"truncatedTrack", true,
            {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 1, 0, 0, 0x90, 0x3C}},
        UnplayableSong{"trackWithoutItsEnd", true,
            {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x60, 0x90, 0x3C, 0x64}},
        UnplayableSong{"noTicks", true,
            {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0}}),
    [](const testing::TestParamInfo<UnplayableSong>& info) { return std::string(info.param.name); });

TEST(WinmmSongCheckTest, endsAtTheLastEventOfTheLongestTrackReadingEveryKindOfEvent)
{
    // Format 1: a tempo track ending at tick 10, and a track with running status, a program
    // change, a system-exclusive message and a meta text, ending at 480 + 200 = 680; a chunk of
    // an unknown kind in between is skipped.
    const Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0,
        'M', 'T', 'r', 'k', 0, 0, 0, 11, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x0A, 0xFF, 0x2F, 0x00,
        'X', 'y', 'z', 'w', 0, 0, 0, 2, 0xAB, 0xCD,
        'M', 'T', 'r', 'k', 0, 0, 0, 26,
        0x00, 0xC0, 0x13,                   // program change: one data byte
        0x00, 0xF0, 0x02, 0x7E, 0xF7,       // system exclusive
        0x00, 0x90, 0x3C, 0x64,             // note on
        0x83, 0x60, 0x3C, 0x00,             // running status: note off at 480
        0x00, 0xFF, 0x01, 0x01, 'x',        // text
        0x81, 0x48, 0xFF, 0x2F, 0x00};      // end of track at 680
    // Tracks run side by side, so the longest counts and not the sum, which would be 690. Times
    // have seven bits to a byte: 83 60 is 3 * 128 + 96 = 480, and 81 48 is 128 + 72 = 200.
    EXPECT_EQ(WinmmSongCheck::CountTicks(file), 680);
    EXPECT_EQ(WinmmSongCheck::CountTicks(Song), 480);
}

} // namespace
