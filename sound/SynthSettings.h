// SPDX-License-Identifier: GPL-3.0-or-later
// The synthesizer settings that shape how the song sounds, kept in one place so that the game
// and the tests that measure the song render it alike.
#pragma once

#include <fluidsynth/types.h>

// Applies the game's synthesizer settings (gain, effects, memory) to fresh FluidSynth settings,
// before the synthesizer is made from them.
void ApplySynthSettings(fluid_settings_t* settings);
