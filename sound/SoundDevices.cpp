// SPDX-License-Identifier: GPL-3.0-or-later
// The two media devices the game plays through.
#include "SoundDevices.h"

#include "SilentMediaPlayer.h"
#include "WaveEffectPlayer.h"
#ifdef _WIN32
#include "WinmmMciSequencer.h"
#include "WinmmMidiPlayer.h"
#else
#include "FluidSynthMidiPlayer.h"
#endif

SoundDevices CreateSoundDevices(bool silent)
{
    if (silent)
        return {std::make_unique<SilentMediaPlayer>(), std::make_unique<SilentMediaPlayer>()};
#ifdef _WIN32
    // Windows has a MIDI synthesizer of its own; elsewhere FluidSynth plays the song.
    return {std::make_unique<WinmmMidiPlayer>(std::make_unique<WinmmMciSequencer>()), std::make_unique<WaveEffectPlayer>()};
#else
    return {std::make_unique<FluidSynthMidiPlayer>(), std::make_unique<WaveEffectPlayer>()};
#endif
}
