// SPDX-License-Identifier: GPL-3.0-or-later
// The game's one random generator: a 32-bit linear congruential source, the same on every platform.
#pragma once

#include <chrono>
#include <cstdint>

class RandomSource {
public:
    // The whole state. Set it to replay a game exactly.
    std::uint32_t RandSeed = 0;

    // Advances the state, then scales it into 0..n-1 (0 when n is 0).
    std::uint32_t RandomInt(std::uint32_t n)
    {
        Advance();
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(RandSeed) * n) >> 32);
    }

    // One draw over a range wider than 32 bits: the same scaling of the same single state, so
    // for n below 2^32 it gives exactly RandomInt(n). n must stay below 2^53.
    std::uint64_t RandomWide(std::uint64_t n)
    {
        Advance();
        // (seed * n) >> 32 without a 128-bit type: n = high * 2^32 + low.
        const std::uint64_t high = n >> 32;
        const std::uint64_t low = n & 0xFFFF'FFFFu;
        return RandSeed * high + ((RandSeed * low) >> 32);
    }

    // Seeds from the UTC time of day in milliseconds.
    void SeedFromClock(std::chrono::system_clock::time_point now);

    // Milliseconds since the start of the UTC day of `now`.
    static std::uint32_t MillisecondOfDay(std::chrono::system_clock::time_point now);

private:
    void Advance() { RandSeed = RandSeed * 134775813u + 1u; }
};
