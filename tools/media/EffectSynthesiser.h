// SPDX-License-Identifier: GPL-3.0-or-later
// Renders a sound effect from a recipe of struck notes and their partials, by additive synthesis in
// fixed point: only integer arithmetic, so every platform renders the same samples.
#pragma once

#include <cstdint>
#include <vector>

namespace media {

constexpr int effectSampleRate = 44100;

struct Partial {
    int ratioPermille = 1000; // frequency against the struck note's
    int levelPermille = 1000;
    int decayPercent = 100;   // decay time against the struck note's: upper partials die sooner
};

struct Strike {
    int startMilliseconds = 0;
    int pitch = 60;
    int levelPermille = 1000;
    int decayMilliseconds = 200; // time for the level to fall to 1/e
};

struct EffectRecipe {
    int attackMilliseconds = 2;
    int peak = 16'384; // the loudest sample, of 16-bit full scale (32767)
    std::vector<Partial> partials;
    std::vector<Strike> strikes;
};

// Mono samples at effectSampleRate, scaled to the recipe's peak. The sound rings out on its own:
// it lasts until every partial has decayed to 65 dB below its strike, so it ends in silence
// without a fade that would cut its tail short.
std::vector<std::int16_t> renderEffect(const EffectRecipe& recipe);

} // namespace media
