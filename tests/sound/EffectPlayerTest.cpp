// SPDX-License-Identifier: GPL-3.0-or-later
// The effects' device: the sound read at Open is what the voice plays, a file that fails to open
// plays nothing, and a play asked for before the sound engine came is handed to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "EffectPlayer.h"
#include "MediaDeviceError.h"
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
        TestMediaFiles::WriteTone((folder / "tone.wav").string(), 0.1);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void Open(const char* name)
    {
        player.FileName = (folder / name).string();
        player.Open();
    }

    std::filesystem::path folder;
    RecordingVoice voice;
    EffectPlayer player;
};

TEST_F(EffectPlayerTest, playsTheSoundItOpenedEachTimeItIsAsked)
{
    player.Attach(&voice);
    Open("tone.wav");
    player.Play();
    player.Play();
    ASSERT_EQ(voice.played.size(), 2U);
    EXPECT_EQ(voice.played[0], voice.played[1]); // the voice lets a sound still sounding sound on
    EXPECT_EQ(voice.played[0]->Frames(), 4410U);

    Open("tone.wav"); // opened afresh: a new sound, which cuts off the one before
    player.Play();
    EXPECT_NE(voice.played[2], voice.played[1]);
}

TEST_F(EffectPlayerTest, aFileThatFailsToOpenPlaysNothing)
{
    player.Attach(&voice);
    Open("tone.wav");
    EXPECT_THROW(Open("missing.wav"), MediaDeviceError);
    player.Play();
    EXPECT_TRUE(voice.played.empty());
}

TEST_F(EffectPlayerTest, aPlayAskedForBeforeTheVoiceCameIsHandedToIt)
{
    Open("tone.wav");
    player.Play();
    player.Attach(&voice);
    EXPECT_EQ(voice.played.size(), 1U);

    RecordingVoice later;
    player.Attach(nullptr);
    player.Attach(&later); // nothing asked for meanwhile
    EXPECT_TRUE(later.played.empty());
}

} // namespace
