// SPDX-License-Identifier: GPL-3.0-or-later
// The game's random generator: seeding from the clock.
#include "RandomSource.h"

std::uint32_t RandomSource::MillisecondOfDay(std::chrono::system_clock::time_point now)
{
    using namespace std::chrono;
    const auto sinceEpoch = floor<milliseconds>(now).time_since_epoch();
    const auto sinceMidnight = sinceEpoch - floor<days>(sinceEpoch);
    // ((hour * 60 + minute) * 60 + second) * 1000 + millisecond, all in one count.
    return static_cast<std::uint32_t>(sinceMidnight.count());
}

void RandomSource::SeedFromClock(std::chrono::system_clock::time_point now)
{
    RandSeed = MillisecondOfDay(now);
}
