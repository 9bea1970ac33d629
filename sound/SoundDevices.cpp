// The two media devices the game plays through.
#include "SoundDevices.h"

#include <QtGlobal>

#include "FluidSynthMidiPlayer.h"
#include "SilentMediaPlayer.h"
#include "WaveEffectPlayer.h"

SoundDevices CreateSoundDevices(bool silent)
{
    if (silent || qEnvironmentVariableIntValue("ZAMIROKA_NO_SOUND") == 1)
        return {std::make_unique<SilentMediaPlayer>(), std::make_unique<SilentMediaPlayer>()};
    return {std::make_unique<FluidSynthMidiPlayer>(), std::make_unique<WaveEffectPlayer>()};
}
