// SPDX-License-Identifier: GPL-3.0-or-later
// The effects' voice of an output that pulls its audio: a sound plays from its start, the same
// sound asked for again while it sounds sounds on, another one cuts it off, and a sound of
// another rate keeps its own speed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SampleVoice.h"

namespace {

std::shared_ptr<const WaveSound> Ramp(int frames, int rate, int channels = 1)
{
    auto sound = std::make_shared<WaveSound>();
    sound->Channels = channels;
    sound->SampleRate = rate;
    for (int frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < channels; ++channel)
            sound->Samples.push_back(static_cast<std::int16_t>((frame + 1) * (channel == 0 ? 100 : -100)));
    return sound;
}

struct Rendered {
    std::vector<float> left;
    std::vector<float> right;
};

Rendered Render(SampleVoice& voice, int frames)
{
    Rendered out{std::vector<float>(static_cast<std::size_t>(frames)), std::vector<float>(static_cast<std::size_t>(frames))};
    voice.Render(out.left.data(), out.right.data(), frames);
    return out;
}

float Level(int step)
{
    return static_cast<float>(step * 100) / 32768.0F;
}

TEST(SampleVoiceTest, playsASoundOnceFromItsStartOnBothSpeakers)
{
    SampleVoice voice(44100);
    int wakes = 0;
    voice.WakeOutput = [&] { ++wakes; };
    voice.Play(Ramp(4, 44100));
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(voice.IsSounding());
    const Rendered out = Render(voice, 6);
    EXPECT_EQ(out.left, (std::vector<float>{Level(1), Level(2), Level(3), Level(4), 0, 0}));
    EXPECT_EQ(out.right, out.left);
    EXPECT_FALSE(voice.IsSounding());
}

TEST(SampleVoiceTest, theSameSoundSoundsOnAndAnotherCutsItOff)
{
    SampleVoice voice(44100);
    const auto chime = Ramp(4, 44100, 2);
    voice.Play(chime);
    Render(voice, 2);
    voice.Play(chime); // two companies bought at once: one chime
    EXPECT_EQ(Render(voice, 1).left.front(), Level(3));
    voice.Play(Ramp(4, 44100));
    const Rendered out = Render(voice, 1);
    EXPECT_EQ(out.left.front(), Level(1));
    EXPECT_EQ(out.right.front(), Level(1)); // a mono sound on both speakers

    Render(voice, 10);
    voice.Play(chime); // over: played again from its start
    const Rendered again = Render(voice, 1);
    EXPECT_EQ(again.left.front(), Level(1));
    EXPECT_EQ(again.right.front(), -Level(1));
}

TEST(SampleVoiceTest, aSoundOfHalfTheRateTakesTwiceAsLong)
{
    SampleVoice voice(44100);
    voice.Play(Ramp(3, 22050));
    const Rendered out = Render(voice, 7);
    EXPECT_EQ(out.left, (std::vector<float>{Level(1), (Level(1) + Level(2)) / 2, Level(2), (Level(2) + Level(3)) / 2, Level(3),
                            Level(3), 0}));
}

} // namespace
