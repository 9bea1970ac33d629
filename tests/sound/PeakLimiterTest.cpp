// SPDX-License-Identifier: GPL-3.0-or-later
// The song's peak limiter: sound below its ceiling passes unchanged, only delayed; sound above it
// comes out below it whatever its shape, without being turned down further than it needs; the
// gain comes back after a peak; and how the output's frames are cut into blocks changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <ostream>
#include <vector>

#include "PeakLimiter.h"

namespace {

constexpr int rate = 44100;

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

// frames of a signal, the right channel its left at a given share.
Stereo Signal(int frames, const std::function<float(int)>& left, float rightShare = 1.0F)
{
    Stereo signal;
    for (int frame = 0; frame < frames; ++frame) {
        signal.left.push_back(left(frame));
        signal.right.push_back(left(frame) * rightShare);
    }
    return signal;
}

float Sine(int frame, double hertz, double amplitude)
{
    return static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hertz * frame / rate));
}

// Passes the signal through a fresh limiter in blocks of the given size.
Stereo Limited(Stereo signal, int block = 256)
{
    PeakLimiter limiter(rate);
    const auto frames = static_cast<int>(signal.left.size());
    for (int first = 0; first < frames; first += block)
        limiter.Process(signal.left.data() + first, signal.right.data() + first, std::min(block, frames - first));
    return signal;
}

float PeakOf(const Stereo& signal, std::size_t first = 0)
{
    float peak = 0;
    for (std::size_t frame = first; frame < signal.left.size(); ++frame)
        peak = std::max({peak, std::fabs(signal.left[frame]), std::fabs(signal.right[frame])});
    return peak;
}

TEST(PeakLimiterTest, soundBelowTheCeilingPassesUnchangedOnlyDelayed)
{
    const Stereo quiet = Signal(rate / 2, [](int frame) { return Sine(frame, 440, 0.88); }, -0.5F);
    const Stereo out = Limited(quiet);
    const int delay = PeakLimiter(rate).LookAhead();
    EXPECT_EQ(delay, 88); // 2 ms
    for (int frame = 0; frame < delay; ++frame)
        EXPECT_EQ(out.left[static_cast<std::size_t>(frame)], 0.0F);
    for (std::size_t frame = static_cast<std::size_t>(delay); frame < out.left.size(); ++frame) {
        ASSERT_EQ(out.left[frame], quiet.left[frame - static_cast<std::size_t>(delay)]) << frame;
        ASSERT_EQ(out.right[frame], quiet.right[frame - static_cast<std::size_t>(delay)]) << frame;
    }
}

struct LoudSound {
    const char* name;
    std::function<float(int)> left;
    float rightShare = 1.0F;
    float leastPeak = 0.8F; // the output's peak is at least this: not turned down further than needed
};

void PrintTo(const LoudSound& sound, std::ostream* out)
{
    *out << sound.name;
}

// White noise from a fixed generator, so every run tries the same samples.
float Noise(int frame, float amplitude)
{
    std::uint32_t state = static_cast<std::uint32_t>(frame) * 2654435761U + 12345U;
    state ^= state >> 15;
    state *= 2246822519U;
    state ^= state >> 13;
    return amplitude * (static_cast<float>(state % 20001U) / 10000.0F - 1.0F);
}

class PeakLimiterLoudSound : public testing::TestWithParam<LoudSound> {};

TEST_P(PeakLimiterLoudSound, comesOutBelowTheCeilingYetNearIt)
{
    const LoudSound& sound = GetParam();
    const Stereo out = Limited(Signal(rate, sound.left, sound.rightShare));
    const float peak = PeakOf(out);
    EXPECT_LE(peak, PeakLimiter::Ceiling);
    EXPECT_GE(peak, sound.leastPeak);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PeakLimiterLoudSound,
    testing::Values(
        LoudSound{"sineSixDecibelsOverFullScale", [](int frame) { return Sine(frame, 440, 2.0); }},
        LoudSound{"lowSineTwentyDecibelsOver", [](int frame) { return Sine(frame, 55, 10.0); }},
        LoudSound{"oneSampleSpike", [](int frame) { return frame == rate / 2 ? 4.0F : 0.0F; }},
        LoudSound{"spikeOnTheRightOnly", [](int frame) { return frame == rate / 3 ? 3.0F : 0.0F; }, -1.0F},
        LoudSound{"squareBurstAfterSilence", [](int frame) { return frame > rate / 4 && frame < rate / 2 ? (frame / 50 % 2 == 0 ? 1.5F : -1.5F) : 0.0F; }},
        LoudSound{"noiseAtThreeTimesFullScale", [](int frame) { return Noise(frame, 3.0F); }, 0.7F},
        LoudSound{"leftLoudRightQuiet", [](int frame) { return Sine(frame, 1000, 1.8); }, 0.1F}),
    [](const testing::TestParamInfo<LoudSound>& info) { return std::string(info.param.name); });

// After a peak the gain recovers: a tone a second later sounds at full level again.
TEST(PeakLimiterTest, gainComesBackWithinASecondOfAPeak)
{
    const Stereo out = Limited(Signal(2 * rate, [](int frame) {
        if (frame < rate / 10)
            return Sine(frame, 220, 8.0);
        return frame > rate + rate / 2 ? Sine(frame, 220, 0.5) : 0.0F;
    }));
    EXPECT_LE(PeakOf(out), PeakLimiter::Ceiling);
    EXPECT_GE(PeakOf(out, static_cast<std::size_t>(rate + rate * 3 / 4)), 0.495F);
}

// A peak is met by a ramp over the look-ahead, not a step: no frame's gain falls by more than a
// look-ahead's share of the way, so the limiter adds no click of its own.
TEST(PeakLimiterTest, turnsTheGainDownInARampNotAStep)
{
    const Stereo steady = Signal(rate / 2, [](int) { return 0.5F; });
    const Stereo withPeak = Signal(rate / 2, [](int frame) { return frame == rate / 4 ? 5.0F : 0.5F; });
    const Stereo out = Limited(withPeak);
    const int lookAhead = PeakLimiter(rate).LookAhead();
    float steepest = 0;
    for (std::size_t frame = static_cast<std::size_t>(lookAhead) + 1; frame < out.left.size(); ++frame) {
        if (frame - static_cast<std::size_t>(lookAhead) == rate / 4)
            continue; // the peak itself
        const float gain = out.left[frame] / steady.left[frame - static_cast<std::size_t>(lookAhead)];
        const float before = out.left[frame - 1] / steady.left[frame - 1 - static_cast<std::size_t>(lookAhead)];
        if (frame - 1 - static_cast<std::size_t>(lookAhead) != rate / 4)
            steepest = std::max(steepest, before - gain);
    }
    EXPECT_GT(steepest, 0.0F);
    EXPECT_LE(steepest, (1.0F - PeakLimiter::Ceiling / 5.0F) / static_cast<float>(lookAhead) * 1.01F);
}

TEST(PeakLimiterTest, givesTheSameSamplesWhateverTheBlocks)
{
    const Stereo loud = Signal(rate / 2, [](int frame) { return Noise(frame, 2.0F) * (frame / 5000 % 2 == 0 ? 1.0F : 0.2F); });
    const Stereo whole = Limited(loud, rate);
    for (const int block : {1, 7, 64, 1024}) {
        const Stereo cut = Limited(loud, block);
        EXPECT_EQ(cut.left, whole.left) << block;
        EXPECT_EQ(cut.right, whole.right) << block;
    }
}

} // namespace
