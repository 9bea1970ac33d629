// SPDX-License-Identifier: GPL-3.0-or-later
// The game's sound rules: which device calls each request makes, and in what order.
#include <gtest/gtest.h>

#include "RecordingMediaPlayer.h"
#include "SoundBoard.h"

namespace {

using Calls = std::vector<std::string>;

const std::string Song = "/game/dat/music001.mid";
const std::string Purchase = "/game/dat/sound001.wav";
const std::string Sale = "/game/dat/sound002.wav";

// Each device keeps its calls as text in one list, so a test compares whole sequences, order
// included. The board is declared after the devices and the launcher's two variables because
// members are destroyed in reverse: its destructor still reaches the music device. The launcher
// reads volumeControlInstalled at each call, so a test can change the answer midway.
struct SoundBoardTest : testing::Test {
    RecordingMediaPlayer music;
    RecordingMediaPlayer effects;
    int launches = 0;
    bool volumeControlInstalled = true;
    SoundBoard board{music, effects, [this] {
        ++launches;
        return volumeControlInstalled;
    }};

    SoundBoardTest() { board.MusicFile = Song; }
};

// A file that failed to open is thus opened (and told) again only after another one.
TEST_F(SoundBoardTest, ReopensTheEffectDeviceOnlyForADifferentFile)
{
    board.PlayEffect(Purchase);
    board.PlayEffect(Purchase);
    board.PlayEffect(Sale);
    // Only the file opened last counts: Purchase was open before, but Sale has taken its place, so
    // it is opened anew.
    board.PlayEffect(Purchase);
    EXPECT_EQ(effects.Calls, (Calls{"Open " + Purchase, "Play", "Play", "Open " + Sale, "Play", "Open " + Purchase, "Play"}));
    EXPECT_EQ(effects.FileName, Purchase);
    EXPECT_TRUE(music.Calls.empty());
}

TEST_F(SoundBoardTest, StartsTheMusicByOpeningTheSongAndPlayingIt)
{
    board.StartMusic();
    EXPECT_EQ(music.Calls, (Calls{"Open " + Song, "Play"}));
    EXPECT_EQ(music.FileName, Song);
}

TEST_F(SoundBoardTest, PlaysTheSongAgainFromTheStartWhenItEndsWhileMusicIsOn)
{
    board.StartMusic();
    music.Calls.clear();
    music.ReportEnd();
    // The song is still open at its end, so it is rewound without a second Open.
    EXPECT_EQ(music.Calls, (Calls{"Pause", "Rewind", "Resume"}));
}

TEST_F(SoundBoardTest, LetsTheSongRestWhenItsPlayReportsBackWithMusicOff)
{
    board.StartMusic();
    board.ToggleMusic();
    music.Calls.clear();
    music.ReportEnd();
    EXPECT_TRUE(music.Calls.empty());
}

TEST_F(SoundBoardTest, StopsTheMusicWhenSwitchedOffAndRestartsItFromTheBeginningWhenSwitchedOn)
{
    board.StartMusic();
    music.Calls.clear();

    EXPECT_FALSE(board.ToggleMusic());
    EXPECT_FALSE(board.MusicOn);
    EXPECT_EQ(music.Calls, Calls{"Stop"});

    music.Calls.clear();
    EXPECT_TRUE(board.ToggleMusic());
    EXPECT_TRUE(board.MusicOn);
    // Switching on goes through Open again instead of Resume, which is what puts the song back at
    // its beginning.
    EXPECT_EQ(music.Calls, (Calls{"Open " + Song, "Play"}));
}

TEST_F(SoundBoardTest, FlipsTheEffectsSwitchWithoutTouchingTheDevices)
{
    EXPECT_FALSE(board.ToggleSound());
    EXPECT_FALSE(board.SoundOn);
    EXPECT_TRUE(board.ToggleSound());
    EXPECT_TRUE(board.SoundOn);
    EXPECT_TRUE(music.Calls.empty());
    EXPECT_TRUE(effects.Calls.empty());
}

TEST_F(SoundBoardTest, LaunchesTheVolumeControlOnEachRequestAndTellsWhetherOneStarted)
{
    EXPECT_TRUE(board.LaunchVolumeControl());
    volumeControlInstalled = false;
    EXPECT_FALSE(board.LaunchVolumeControl());
    EXPECT_EQ(launches, 2);
    // An empty launcher is a valid argument: the request then answers false.
    SoundBoard withoutLauncher(music, effects, nullptr);
    EXPECT_FALSE(withoutLauncher.LaunchVolumeControl());
}

TEST_F(SoundBoardTest, StopsListeningToTheSongDeviceWhenDestroyed)
{
    RecordingMediaPlayer otherMusic;
    {
        SoundBoard shortLived(otherMusic, effects, nullptr);
        shortLived.MusicFile = Song;
        shortLived.StartMusic();
    }
    // Cleared after the block, so calls made while the board was being destroyed don't count, only
    // an answer to the end reported next.
    otherMusic.Calls.clear();
    otherMusic.ReportEnd();
    EXPECT_TRUE(otherMusic.Calls.empty());
    // A handler left here would refer to a board that is gone.
    EXPECT_FALSE(otherMusic.Notify);
}

} // namespace
