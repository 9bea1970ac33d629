// SPDX-License-Identifier: GPL-3.0-or-later
// The synthesizer settings that shape how the song sounds.
#include "SynthSettings.h"

#include <fluidsynth.h>

void ApplySynthSettings(fluid_settings_t* settings)
{
    // Pinning a large sound font into memory needs privileges a game does not have.
    fluid_settings_setint(settings, "synth.lock-memory", 0);
}
