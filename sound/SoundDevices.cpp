// SPDX-License-Identifier: GPL-3.0-or-later
// The two media devices the game plays through.
#include "SoundDevices.h"

#include "FluidSynthMidiPlayer.h"
#include "SilentMediaPlayer.h"
#include "WaveEffectPlayer.h"

SoundDevices CreateSoundDevices(bool silent)
{
    if (silent)
        return {std::make_unique<SilentMediaPlayer>(), std::make_unique<SilentMediaPlayer>()};
    return {std::make_unique<FluidSynthMidiPlayer>(), std::make_unique<WaveEffectPlayer>()};
}
