// SPDX-License-Identifier: GPL-3.0-or-later
// The song's play-request rules, the same on every platform: each row a sequence of requests,
// file reads and moves of the synthesizer's clock, with what the synthesizer is sent and the
// reports the game gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SilentMediaPlayer.h"
#include "SongPlayer.h"
#include "SoundBoard.h"
#include "TestEventLoop.h"
#include "TestMediaFiles.h"

namespace {

using Calls = std::vector<std::string>;

// A synthesizer whose clock the test moves, recording what it is sent: "wake", "note" (a note
// begins), "release" (every note let go) and "reset" (every controller back to its default).
class RecordingSynth final : public SongSynth {
public:
    Calls Recorded;

    void Follow(std::shared_ptr<SongTimeline> timeline) override { m_timeline = std::move(timeline); }
    void Wake() override { Recorded.emplace_back("wake"); }
    void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override
    {
        if ((status & 0xF0) == 0x90 && data2 > 0)
            Recorded.emplace_back("note");
        else if (status == 0xB0 && data1 == 123)
            Recorded.emplace_back("release");
        else if (status == 0xB0 && data1 == 121)
            Recorded.emplace_back("reset");
    }
    void SendSysex(const std::uint8_t*, std::size_t) override {}

    // The clock moves the song it follows on by this much.
    void Move(double microseconds)
    {
        if (!m_timeline)
            return;
        const auto lock = m_timeline->Lock();
        m_timeline->Advance(microseconds, *this);
    }

private:
    std::shared_ptr<SongTimeline> m_timeline;
};

class SongFiles : public testing::Environment {
public:
    static inline std::filesystem::path folder;
    // One note for the whole second the song lasts.
    static std::string Song() { return (folder / "song.mid").string(); }
    static std::string Missing() { return (folder / "missing.mid").string(); }

    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("zamiroka-song-player-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        TestMediaFiles::WriteSong(Song(), {{60, 0, 960}}, 960);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

const auto* const files = testing::AddGlobalTestEnvironment(new SongFiles);

struct Sequence {
    const char* name;
    // Requests: attach, detach, open, missing (opens a missing file), play, stop, pause, rewind,
    // resume. The file read: read (waits for it to come in). The clock: half (half a second),
    // end (past the end). The event loop: run. Checks: n0, n1 ... (the reports the game has had
    // so far).
    const char* steps;
    Calls sent;
    int notifications; // once everything posted has run
    int errors = 0;
};

void PrintTo(const Sequence& sequence, std::ostream* out)
{
    *out << sequence.name;
}

class SongPlayerRulesTest : public testing::TestWithParam<Sequence> {};

TEST_P(SongPlayerRulesTest, sendsTheSynthesizerAndReportsWhatItsRowSays)
{
    TestEventLoop loop;
    RecordingSynth synth;
    int notifications = 0;
    int errors = 0;
    SongPlayer player(loop.Queue());
    player.Notify = [&] { ++notifications; };
    player.Error = [&](const std::string& text) {
        ++errors;
        EXPECT_NE(text.find(SongFiles::Missing()), std::string::npos) << text;
    };

    std::istringstream steps(GetParam().steps);
    for (std::string step; steps >> step;) {
        SCOPED_TRACE(step);
        if (step == "attach")
            player.Attach(&synth);
        else if (step == "detach")
            player.Attach(nullptr);
        else if (step == "open" || step == "missing") {
            player.FileName = step == "open" ? SongFiles::Song() : SongFiles::Missing();
            player.Open();
        } else if (step == "read")
            loop.RunOnceAnotherThreadHasPosted();
        else if (step == "play")
            player.Play();
        else if (step == "stop")
            player.Stop();
        else if (step == "pause")
            player.Pause();
        else if (step == "rewind")
            player.Rewind();
        else if (step == "resume")
            player.Resume();
        else if (step == "half")
            synth.Move(500'000);
        else if (step == "end")
            synth.Move(2'000'000);
        else if (step == "run")
            loop.Run();
        else if (step.starts_with("n"))
            EXPECT_EQ(notifications, std::stoi(step.substr(1)));
        else
            FAIL() << "unknown step " << step;
    }
    loop.Run();
    EXPECT_EQ(synth.Recorded, GetParam().sent);
    EXPECT_EQ(notifications, GetParam().notifications);
    EXPECT_EQ(errors, GetParam().errors);
}

// What a song opened on an attached synthesizer sends first.
#define OPENED "release", "reset"

INSTANTIATE_TEST_SUITE_P(Requests, SongPlayerRulesTest,
    testing::Values(
        // Play, end, stop, pause and rewind
        Sequence{"playsFromTheFirstNoteAndReportsItsEndOnce", "attach open read play play n0 end run n1 end run",
            {OPENED, "wake", "note"}, 1},
        Sequence{"stopReportsOnceAfterReturningAndKeepsThePosition", "attach open read play half stop n0 run n1 stop play end",
            {OPENED, "wake", "note", "release", "wake"}, 2},
        Sequence{"theSecondPauseGoesOnWhereTheFirstStopped", "attach open read play half pause pause run n0 end",
            {OPENED, "wake", "note", "release", "wake"}, 1},
        Sequence{"atTheEndPauseDoesNothingAndRewindWithResumePlaysAgain", "attach open read play end run pause rewind resume end",
            {OPENED, "wake", "note", "release", "reset", "wake", "note"}, 2},
        Sequence{"aPauseRacingTheEndLetsTheEndBeTold", "attach open read play end pause run n1", {OPENED, "wake", "note"}, 1},
        Sequence{"playAtTheEndStartsFromTheFirstNoteAndTheEndBeforeIsStale", "attach open read play end play run n0 end",
            {OPENED, "wake", "note", "release", "reset", "wake", "note"}, 1},
        Sequence{"rewindWhilePlayingStartsOver", "attach open read play half rewind end",
            {OPENED, "wake", "note", "release", "reset", "wake", "note"}, 1},
        Sequence{"rewindWhilePausedPlaysFromTheFirstNoteOnResume", "attach open read play half pause rewind resume end",
            {OPENED, "wake", "note", "release", "release", "reset", "wake", "note"}, 1},
        // Reading, closing and failing
        Sequence{"aPlayAskedForWhileTheSongIsReadStartsOnceItIsIn", "attach open play n0 read end", {OPENED, "wake", "note"}, 1},
        Sequence{"reopeningDropsAReportStillOnItsWay", "attach open read play half stop open",
            {OPENED, "wake", "note", "release", OPENED}, 0},
        Sequence{"aNeverOpenedDeviceIgnoresEveryRequest", "attach play pause rewind resume stop", {}, 0},
        Sequence{"aSongThatFailsToOpenIsToldAndLeavesTheDeviceClosed", "attach open read play half missing read play end",
            {OPENED, "wake", "note", "release", OPENED}, 0, 1},
        // Before the sound engine has come, and after it has gone
        Sequence{"aPlayWaitsForTheSynthesizerAndStartsOnIt", "open read play run n0 attach end", {"wake", "note"}, 1},
        Sequence{"aPlayPausedMeanwhileWaitsForItsResume", "open read play pause attach resume end", {"wake", "note"}, 1},
        Sequence{"aPlayStoppedMeanwhileReportsAndStaysStopped", "open read play stop attach end", {}, 1},
        Sequence{"aSongReopenedMeanwhileWaitsForItsPlay", "open read play open read attach end", {}, 0},
        Sequence{"aDetachedSynthesizerNoLongerMovesTheSong", "attach open read play detach end", {OPENED, "wake"}, 0}),
    [](const testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

TEST(SongPlayerTest, aReportPostedBeforeThePlayerWentIsDropped)
{
    TestEventLoop loop;
    RecordingSynth synth;
    int notifications = 0;
    {
        SongPlayer player(loop.Queue());
        player.Notify = [&] { ++notifications; };
        player.Attach(&synth);
        player.FileName = SongFiles::Song();
        player.Open();
        loop.RunOnceAnotherThreadHasPosted();
        player.Play();
        synth.Move(2'000'000);
        player.Stop();
    }
    loop.Run();
    EXPECT_EQ(notifications, 0);
}

TEST(SongPlayerTest, theSongLoopsUnderTheSoundBoardUntilMusicIsSwitchedOff)
{
    TestEventLoop loop;
    RecordingSynth synth;
    SongPlayer music(loop.Queue());
    music.Attach(&synth);
    SilentMediaPlayer effects;
    SoundBoard board(music, effects, nullptr);
    board.MusicFile = SongFiles::Song();

    board.StartMusic();
    loop.RunOnceAnotherThreadHasPosted();
    for (int end = 0; end < 2; ++end) {
        synth.Move(2'000'000);
        loop.Run();
    }
    board.ToggleMusic();
    loop.Run();
    synth.Move(2'000'000);
    board.ToggleMusic(); // on again: the song from its beginning, once it is read again
    loop.RunOnceAnotherThreadHasPosted();
    synth.Move(2'000'000);
    EXPECT_EQ(synth.Recorded, (Calls{OPENED, "wake", "note", OPENED, "wake", "note", OPENED, "wake", "release", OPENED, OPENED,
                                  "wake", "note"}));
}

#undef OPENED

} // namespace
