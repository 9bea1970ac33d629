// SPDX-License-Identifier: GPL-3.0-or-later
// Whole random numbers from a fixed seed: the small liberties of players and of paper that crackles,
// the same on every run and every platform.
#pragma once

#include <cstdint>

namespace media {

class FixedRandom {
public:
    explicit FixedRandom(std::uint32_t seed) : m_state(seed) {}

    // A whole number from low to high, both included (low when high is not above it).
    int between(int low, int high);

private:
    std::uint32_t m_state;
};

} // namespace media
