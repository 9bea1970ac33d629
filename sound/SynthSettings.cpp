// SPDX-License-Identifier: GPL-3.0-or-later
// The synthesizer settings that shape how the song sounds.
#include "SynthSettings.h"

#include <fluidsynth.h>

void ApplySynthSettings(fluid_settings_t* settings)
{
    // Pinning a large sound font into memory needs privileges a game does not have.
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    // The song's level: about -20 LUFS over a loop with Debian's TimGM6mb, so that the effects
    // sit a few LU above it and neither needs the player's volume control. FluidSynth's own
    // default (0.2) leaves a soft arrangement like ours near -37 LUFS.
    fluid_settings_setnum(settings, "synth.gain", 1.47);
    // A warm, moderately large room with softened highs, rather than the default small bright one;
    // the channels' own send levels decide how much of each instrument reaches it.
    fluid_settings_setnum(settings, "synth.reverb.room-size", 0.55);
    fluid_settings_setnum(settings, "synth.reverb.damp", 0.35);
    fluid_settings_setnum(settings, "synth.reverb.width", 0.9);
    fluid_settings_setnum(settings, "synth.reverb.level", 0.6);
    // A gentle chorus: the default (level 2, depth 8 ms) warbles the held chords.
    fluid_settings_setnum(settings, "synth.chorus.level", 1.2);
    fluid_settings_setnum(settings, "synth.chorus.depth", 6.0);
}
