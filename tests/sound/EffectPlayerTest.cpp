// SPDX-License-Identifier: GPL-3.0-or-later
// The effects' device: each file is read once, off the caller's thread, and its sound kept for
// every later play; a file that cannot be played is told and plays nothing; a play asked for
// while the file is read, or before the sound engine came, sounds once it can.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "EffectPlayer.h"
#include "TestEventLoop.h"
#include "TestMediaFiles.h"

namespace {

struct RecordingVoice final : EffectVoice {
    std::vector<std::shared_ptr<const WaveSound>> played;
    void Play(std::shared_ptr<const WaveSound> sound) override { played.push_back(std::move(sound)); }
};

class EffectPlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("zamiroka-effect-player-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        TestMediaFiles::WriteTone(Path("tone.wav"), 0.1);
        TestMediaFiles::WriteTone(Path("chime.wav"), 0.2);
        player.Error = [this](const std::string& text) { errors.push_back(text); };
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string Path(const char* name) const { return (folder / name).string(); }
    // Opens as the sound rules do: only when the file differs from the one open.
    void Open(const char* name)
    {
        player.FileName = Path(name);
        player.Open();
    }

    std::filesystem::path folder;
    TestEventLoop loop;
    RecordingVoice voice;
    EffectPlayer player{loop.Queue()};
    std::vector<std::string> errors;
};

TEST_F(EffectPlayerTest, readsEachFileOnceAndPlaysItFromMemoryEveryTime)
{
    player.Attach(&voice);
    Open("tone.wav");
    loop.RunOnceAnotherThreadHasPosted();
    player.Play();
    player.Play();
    Open("chime.wav");
    loop.RunOnceAnotherThreadHasPosted();
    player.Play();
    std::filesystem::remove(Path("tone.wav"));
    Open("tone.wav"); // kept: played at once, without going back to the disk
    player.Play();

    ASSERT_EQ(voice.played.size(), 4U);
    EXPECT_EQ(voice.played[0]->Frames(), 4410U);
    EXPECT_EQ(voice.played[1], voice.played[0]); // the voice lets a sound still sounding sound on
    EXPECT_EQ(voice.played[2]->Frames(), 8820U); // another sound, which cuts off the one before
    EXPECT_EQ(voice.played[3], voice.played[0]);
    EXPECT_TRUE(errors.empty());
}

TEST_F(EffectPlayerTest, aFileThatCannotBePlayedIsToldOnceAndPlaysNothing)
{
    player.Attach(&voice);
    Open("missing.wav");
    player.Play();
    loop.RunOnceAnotherThreadHasPosted();
    player.Play();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0], "ファイル「" + Path("missing.wav") + "」が見つかりません。");
    EXPECT_TRUE(voice.played.empty());

    // Not kept: opened again after another file, it is read (and told) again.
    Open("tone.wav");
    loop.RunOnceAnotherThreadHasPosted();
    Open("missing.wav");
    loop.RunOnceAnotherThreadHasPosted();
    EXPECT_EQ(errors.size(), 2U);
}

TEST_F(EffectPlayerTest, aPlayAskedForBeforeTheFileOrTheVoiceCameSoundsWhenBothHave)
{
    Open("tone.wav");
    player.Play();
    loop.RunOnceAnotherThreadHasPosted();
    EXPECT_TRUE(voice.played.empty());
    player.Attach(&voice);
    EXPECT_EQ(voice.played.size(), 1U);

    // Another file opened before the first is in: only the last one asked for plays.
    Open("chime.wav");
    player.Play();
    Open("tone.wav");
    player.Play();
    loop.RunOnceAnotherThreadHasPosted();
    ASSERT_EQ(voice.played.size(), 2U);
    EXPECT_EQ(voice.played[1], voice.played[0]);
    RecordingVoice later;
    player.Attach(nullptr);
    player.Attach(&later); // nothing asked for meanwhile
    EXPECT_TRUE(later.played.empty());
}

} // namespace
