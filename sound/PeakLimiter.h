// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps a stereo stream's peaks below full scale: a limiter that looks a little ahead.
#pragma once

#include <cstdint>
#include <vector>

// A song a player brings may stack sixteen channels into peaks far above full scale, which the
// sound server would clip. The limiter delays the sound by a couple of milliseconds, so that it
// sees each peak coming and turns the gain down smoothly before it (no click), then lets it rise
// again slowly (no pumping on a beat). Both channels share the gain, so the stereo image holds.
// Sound that stays below the ceiling passes unchanged, only delayed.
class PeakLimiter {
public:
    static constexpr float Ceiling = 0.891F;        // -1 dBFS: the highest sample it lets through
    static constexpr double LookAheadSeconds = 0.002;
    static constexpr double ReleaseSeconds = 0.1;   // time for the gain to recover 63 % of the way

    explicit PeakLimiter(int sampleRate);

    // Limits frames of left and right in place; what comes out lags what went in by LookAhead().
    void Process(float* left, float* right, int frames);
    int LookAhead() const { return m_lookAhead; }

private:
    float Next(float& left, float& right);

    int m_lookAhead;
    double m_release; // the share of the way back to full gain covered in one frame

    // The input waiting its turn, a ring of m_lookAhead frames.
    std::vector<float> m_delayedLeft;
    std::vector<float> m_delayedRight;
    // The gain each frame asks for, least first over the look-ahead window: frames and gains of
    // a ring holding, from its front, the frames whose gain no later frame undercuts.
    std::vector<std::uint64_t> m_lowestFrames;
    std::vector<float> m_lowestGains;
    std::size_t m_lowestFront = 0;
    std::size_t m_lowestCount = 0;
    // The released gain over the window, averaged: the ramp down to a peak spans the look-ahead.
    std::vector<float> m_released;
    double m_releasedSum;
    float m_gain = 1.0F;
    std::uint64_t m_frame = 0;
};
