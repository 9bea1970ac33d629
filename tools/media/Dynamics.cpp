// SPDX-License-Identifier: GPL-3.0-or-later
// The song's dynamics: how loud the tune sings in each pass, and how loud the band plays under it,
// section by section, where the tune sings and where it rests.
//
// A player leaves the song on for an hour, so it keeps one level: no section, and no three
// seconds, much louder or softer than the next. The band fills in where the tune rests and makes
// room where it sings, and the tune stands clear of the band in its own range. The figures were
// set with the song rendered on Debian's TimGM6mb SoundFont, which the game finds first: after a
// change to the song, build/default/bin/media_figures --levels tells how far each is off.
#include "Dynamics.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace media::song {

namespace {

// The band's level, in tenths of a decibel, where the tune sings and where it rests, by section
// of each pass.
struct BandLevels {
    int singing = 0;
    int resting = 0;
};

constexpr std::array<std::array<BandLevels, 6>, passCount> bandLevels = {{
    // Theme, second strain, interlude, way back, theme again, coda
    {{{-4, 0}, {-12, 28}, {12, 84}, {28, 32}, {-28, 15}, {0, 19}}},
    {{{-21, 37}, {-27, 41}, {-16, 75}, {-1, 39}, {-50, 22}, {-26, 34}}},
    {{{-5, 35}, {7, 43}, {40, 69}, {14, 43}, {-6, 0}, {0, 22}}},
}};

// What the sections' levels leave, bar by bar (one for each of the song's 252 bars): each bar's
// band a little louder or softer, in tenths of a decibel, for the chords, registers and rhythms
// that make one bar fuller than the next.
constexpr std::array<std::int8_t, 252> barTrims = {
    5, 6, 12, 2, -12, -25, -8, 6, 9, 13, -9, -3,
    11, -2, 6, 12, -8, 13, -7, 16, -1, -20, 6, 7,
    5, -4, -2, -1, 3, 1, 5, -5, 4, -11, 1, -10,
    -60, -29, -2, 9, -27, -15, 19, 0, 3, 24, 15, 15,
    1, 11, 4, -25, 7, -3, -7, 3, -1, 5, 11, -2,
    -4, -12, 0, 5, 3, 3, 1, 14, 16, 5, 7, -5,
    4, -2, -2, -3, 9, -5, 4, 3, -7, 4, -3, -5,
    11, -1, 12, 14, -1, -7, 30, 8, 5, -1, -4, 2,
    -12, 29, 27, 21, 9, 6, 2, 23, 8, 4, 21, 33,
    25, 25, 12, 29, 4, -5, -2, -1, 2, 51, 31, 41,
    -26, 39, 39, 20, -29, 19, 42, 15, 18, -14, -5, -18,
    12, 8, 6, 11, -10, -12, -10, -11, 11, 15, 37, 20,
    23, 19, 39, 16, 22, 22, 17, 18, 15, 16, 28, 29,
    6, -6, 1, -3, -2, 0, -1, -12, 2, 2, 4, -8,
    -2, 5, 0, 5, 0, -5, -11, 5, -3, -5, 1, 22,
    -5, -5, 2, 9, 9, 6, -16, -10, 4, -12, 16, 4,
    10, 22, -8, -8, 6, 2, -13, 9, 19, -29, -15, -30,
    -27, -51, 16, -19, 2, 1, -3, 2, 2, 0, 9, -33,
    11, 20, 38, -7, -2, 1, -20, -27, 7, -6, 11, -2,
    -5, -7, 9, 9, 8, -4, 8, 14, 2, -2, -2, 11,
    2, -1, 9, 0, 4, 2, -2, -2, -4, -2, -4, 6,
};

constexpr std::array<int, passCount> tuneLevels = {-9, 2, -3};

} // namespace

int tuneLevelOf(int pass)
{
    return tuneLevels[static_cast<std::size_t>(pass)];
}

int bandLevelAt(const Arrangement& arrangement, std::uint32_t tick)
{
    const Place place = placeOfBar(static_cast<int>(tick / ticksPerBar));
    const BandLevels& levels = bandLevels[static_cast<std::size_t>(place.pass)][static_cast<std::size_t>(place.section)];
    constexpr std::uint32_t reach = ticksPerBar / 2;
    const std::uint32_t from = tick > reach ? tick - reach : 0;
    const std::uint32_t until = tick + reach;
    std::uint32_t sung = 0;
    for (const TuneNote& note : arrangement.tune) {
        if (note.start >= until)
            break;
        const std::uint32_t start = std::max(from, note.start);
        const std::uint32_t end = std::min(until, note.start + note.length);
        sung += end > start ? end - start : 0;
    }
    const auto silent = static_cast<int>(until - from - std::min(sung, until - from));
    const auto bar = static_cast<std::size_t>(tick / ticksPerBar);
    return levels.singing + (levels.resting - levels.singing) * silent / static_cast<int>(until - from) + barTrims.at(bar);
}

int louder(int velocity, int tenthsOfDecibel)
{
    // A velocity's level goes as 40 log10 of it (the SoundFont standard's velocity curve), so a
    // tenth of a decibel is a factor of 10^(1/400), 1.0057730 (Q24), applied step by step.
    constexpr std::int64_t stepQ24 = 16'874'072;
    constexpr std::int64_t unitQ24 = std::int64_t{1} << 24;
    std::int64_t scaled = std::int64_t{velocity} << 24;
    for (int step = 0; step < std::abs(tenthsOfDecibel); ++step)
        scaled = tenthsOfDecibel > 0 ? scaled * stepQ24 / unitQ24 : scaled * unitQ24 / stepQ24;
    return std::clamp(static_cast<int>((scaled + unitQ24 / 2) >> 24), 1, 127);
}

} // namespace media::song
