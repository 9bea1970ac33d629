// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps a stereo stream's peaks below full scale: a limiter that looks a little ahead.
#include "PeakLimiter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

PeakLimiter::PeakLimiter(int sampleRate)
    : m_lookAhead(std::max(1, static_cast<int>(std::lround(LookAheadSeconds * sampleRate))))
    , m_release(1.0 - std::exp(-1.0 / (ReleaseSeconds * sampleRate)))
    , m_delayedLeft(static_cast<std::size_t>(m_lookAhead), 0.0F)
    , m_delayedRight(static_cast<std::size_t>(m_lookAhead), 0.0F)
    , m_lowestFrames(static_cast<std::size_t>(m_lookAhead) + 1)
    , m_lowestGains(static_cast<std::size_t>(m_lookAhead) + 1)
    , m_released(static_cast<std::size_t>(m_lookAhead) + 1, 1.0F)
    , m_releasedSum(static_cast<double>(m_released.size()))
{
}

void PeakLimiter::Process(float* left, float* right, int frames)
{
    for (int index = 0; index < frames; ++index) {
        const float gain = Next(left[index], right[index]);
        left[index] *= gain;
        right[index] *= gain;
    }
}

// Takes in a frame and hands back, in its place, the frame from the look-ahead ago with the
// gain it is to be played at.
//
// The gain a frame asks for holds over the window of look-ahead + 1 frames that ends with it,
// and the released gain never exceeds that; the average over the same window, applied to the
// delayed frame (the window's first), is then never above what that frame asked for.
float PeakLimiter::Next(float& left, float& right)
{
    const std::size_t window = m_released.size();
    const float peak = std::max(std::fabs(left), std::fabs(right));
    // Aimed a hair under the ceiling: the rounding of the average may add a few parts in ten million.
    constexpr float aim = Ceiling * 0.99999F;
    const float asked = peak > aim ? aim / peak : 1.0F;

    // The least gain asked for in the window: the frame that leaves it goes first, then every
    // frame asking for no less than this one, which can never be the least again.
    if (m_lowestCount > 0 && m_lowestFrames[m_lowestFront] + window <= m_frame) {
        m_lowestFront = (m_lowestFront + 1) % window;
        --m_lowestCount;
    }
    while (m_lowestCount > 0 && m_lowestGains[(m_lowestFront + m_lowestCount - 1) % window] >= asked)
        --m_lowestCount;
    const std::size_t back = (m_lowestFront + m_lowestCount) % window;
    m_lowestFrames[back] = m_frame;
    m_lowestGains[back] = asked;
    ++m_lowestCount;
    const float lowest = m_lowestGains[m_lowestFront];

    m_gain = std::min(lowest, static_cast<float>(m_gain + (1.0 - m_gain) * m_release));
    const std::size_t slot = m_frame % window;
    m_releasedSum += m_gain - m_released[slot];
    m_released[slot] = m_gain;
    if (slot == 0) // sums of floats drift: start afresh once a window
        m_releasedSum = std::accumulate(m_released.begin(), m_released.end(), 0.0);
    const auto gain = static_cast<float>(m_releasedSum / static_cast<double>(window));

    const std::size_t delayed = m_frame % m_delayedLeft.size();
    std::swap(left, m_delayedLeft[delayed]);
    std::swap(right, m_delayedRight[delayed]);
    ++m_frame;
    return gain;
}
