// SPDX-License-Identifier: GPL-3.0-or-later
// The song's play-request rules, the same on every platform: each row a sequence of requests
// and sequencer reports, with the calls the sequencer is asked and the reports the game gets.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "MediaDeviceError.h"
#include "SilentMediaPlayer.h"
#include "SongPlayer.h"
#include "SoundBoard.h"
#include "TestMediaFiles.h"

namespace {

using Calls = std::vector<std::string>;

// A sequencer that records every call and reports the end of a play when the test says so.
class RecordingSequencer final : public SongSequencer {
public:
    Calls Recorded;
    int LastRun = 0;

    void SetEndHandler(EndHandler handler) override { m_end = std::move(handler); }
    void Start(std::shared_ptr<const MidiSong> song, int run) override
    {
        Recorded.push_back((song ? "Start " : "Start without a song ") + std::to_string(LastRun = run));
    }
    void Continue(int run) override { Recorded.push_back("Continue " + std::to_string(LastRun = run)); }
    void Halt() override { Recorded.emplace_back("Halt"); }
    void ReportEnd(int run)
    {
        if (m_end)
            m_end(run);
    }

private:
    EndHandler m_end;
};

// The window's event loop, run when the test says so.
struct EventLoop {
    std::deque<SongPlayer::Task> posted;
    void Post(SongPlayer::Task task) { posted.push_back(std::move(task)); }
    void Run()
    {
        while (!posted.empty()) {
            SongPlayer::Task task = std::move(posted.front());
            posted.pop_front();
            task();
        }
    }
};

class SongFiles : public testing::Environment {
public:
    static inline std::filesystem::path folder;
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
    // Requests: attach, detach, open, missing (opens a missing file), close, play, stop, pause,
    // rewind, resume. Reports: end (of the latest play), end1, end2 ... (of that play). The
    // event loop: run. Checks: n0, n1 ... (the reports the game has had so far).
    const char* steps;
    Calls sequencer;
    int notifications; // once everything posted has run
};

void PrintTo(const Sequence& sequence, std::ostream* out)
{
    *out << sequence.name;
}

class SongPlayerRulesTest : public testing::TestWithParam<Sequence> {};

TEST_P(SongPlayerRulesTest, givesTheSequencerCallsAndReportsOfItsRow)
{
    EventLoop loop;
    RecordingSequencer sequencer;
    int notifications = 0;
    SongPlayer player([&loop](SongPlayer::Task task) { loop.Post(std::move(task)); });
    player.Notify = [&] { ++notifications; };

    std::istringstream steps(GetParam().steps);
    for (std::string step; steps >> step;) {
        SCOPED_TRACE(step);
        if (step == "attach")
            player.Attach(&sequencer);
        else if (step == "detach")
            player.Attach(nullptr);
        else if (step == "open" || step == "missing") {
            player.FileName = step == "open" ? SongFiles::Song() : SongFiles::Missing();
            try {
                player.Open();
            } catch (const MediaDeviceError&) {
                EXPECT_EQ(step, "missing");
            }
        } else if (step == "close")
            player.Close();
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
        else if (step == "end")
            sequencer.ReportEnd(sequencer.LastRun);
        else if (step.starts_with("end"))
            sequencer.ReportEnd(std::stoi(step.substr(3)));
        else if (step == "run")
            loop.Run();
        else if (step.starts_with("n"))
            EXPECT_EQ(notifications, std::stoi(step.substr(1)));
        else
            FAIL() << "unknown step " << step;
    }
    loop.Run();
    EXPECT_EQ(sequencer.Recorded, GetParam().sequencer);
    EXPECT_EQ(notifications, GetParam().notifications);
}

INSTANTIATE_TEST_SUITE_P(Requests, SongPlayerRulesTest,
    testing::Values(
        // Play, end, stop, pause and rewind
        Sequence{"playsFromTheFirstNoteAndReportsItsEndOnce", "attach open play play n0 end run n1 end", {"Start 1"}, 1},
        Sequence{"stopReportsOnceAfterReturningAndKeepsThePosition", "attach open play stop n0 run n1 stop play end",
            {"Start 1", "Halt", "Continue 2"}, 2},
        Sequence{"theSecondPauseGoesOnWhereTheFirstStopped", "attach open play pause pause run n0 end",
            {"Start 1", "Halt", "Continue 2"}, 1},
        Sequence{"atTheEndPauseDoesNothingAndRewindWithResumePlaysAgain", "attach open play end run pause rewind resume end",
            {"Start 1", "Start 2"}, 2},
        Sequence{"playAtTheEndStartsFromTheFirstNote", "attach open play end run play", {"Start 1", "Start 2"}, 1},
        Sequence{"rewindWhilePlayingStartsOverAndTheEndBeforeIsStale", "attach open play rewind end1 run n0 end2",
            {"Start 1", "Start 2"}, 1},
        Sequence{"rewindWhilePausedPlaysFromTheFirstNoteOnResume", "attach open play pause rewind resume",
            {"Start 1", "Halt", "Start 2"}, 0},
        Sequence{"anEndRacingAPauseIsReportedByThePlayThatGoesOn", "attach open play pause end1 run n0 pause end",
            {"Start 1", "Halt", "Continue 2"}, 1},
        // Closing and failing
        Sequence{"closingDropsAReportStillOnItsWay", "attach open play stop close", {"Start 1", "Halt"}, 0},
        Sequence{"reopeningDropsAReportStillOnItsWay", "attach open play stop open", {"Start 1", "Halt"}, 0},
        Sequence{"aClosedDeviceIgnoresEveryRequest", "attach play pause rewind resume stop close", {}, 0},
        Sequence{"aSongThatFailsToOpenLeavesTheDeviceClosed", "attach open play missing play end", {"Start 1", "Halt"}, 0},
        // Before the sound engine has come, and after it has gone
        Sequence{"aPlayWaitsForTheSequencerAndStartsOnIt", "open play run n0 attach end", {"Start 1"}, 1},
        Sequence{"aPlayRewoundMeanwhileStartsFromTheFirstNote", "open play rewind attach", {"Start 1"}, 0},
        Sequence{"aPlayPausedMeanwhileWaitsForItsResume", "open play pause attach resume", {"Start 1"}, 0},
        Sequence{"aPlayStoppedMeanwhileReportsAndStaysStopped", "open play stop attach", {}, 1},
        Sequence{"aSongClosedMeanwhileStaysClosed", "open play close attach", {}, 0},
        Sequence{"aSongReopenedMeanwhileWaitsForItsPlay", "open play close open attach", {}, 0},
        Sequence{"aDetachedSequencerIsHaltedAndNoLongerHeard", "attach open play detach end", {"Start 1", "Halt"}, 0}),
    [](const testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

TEST(SongPlayerTest, aReportPostedBeforeThePlayerWentIsDropped)
{
    EventLoop loop;
    RecordingSequencer sequencer;
    int notifications = 0;
    {
        SongPlayer player([&loop](SongPlayer::Task task) { loop.Post(std::move(task)); });
        player.Notify = [&] { ++notifications; };
        player.Attach(&sequencer);
        player.FileName = SongFiles::Song();
        player.Open();
        player.Play();
        sequencer.ReportEnd(sequencer.LastRun);
        player.Stop();
    }
    loop.Run();
    EXPECT_EQ(notifications, 0);
}

TEST(SongPlayerTest, theSongLoopsUnderTheSoundBoardUntilMusicIsSwitchedOff)
{
    EventLoop loop;
    RecordingSequencer sequencer;
    SongPlayer music([&loop](SongPlayer::Task task) { loop.Post(std::move(task)); });
    music.Attach(&sequencer);
    SilentMediaPlayer effects;
    SoundBoard board(music, effects, nullptr);
    board.MusicFile = SongFiles::Song();

    board.StartMusic();
    for (int end = 0; end < 2; ++end) {
        sequencer.ReportEnd(sequencer.LastRun);
        loop.Run();
    }
    board.ToggleMusic();
    loop.Run();
    board.ToggleMusic(); // on again: the song from its beginning
    EXPECT_EQ(sequencer.Recorded, (Calls{"Start 1", "Start 2", "Start 3", "Halt", "Start 4"}));
}

} // namespace
