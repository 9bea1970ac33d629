// SPDX-License-Identifier: GPL-3.0-or-later
// The two media devices the game plays through.
#include "SoundDevices.h"

#include "FluidSynthMidiPlayer.h"
#include "SilentMediaPlayer.h"
#include "WaveEffectPlayer.h"

SoundDevices CreateSoundDevices(bool silent)
{
    SoundDevices devices;
    if (silent) {
        devices.Music = std::make_unique<SilentMediaPlayer>();
        devices.Effects = std::make_unique<SilentMediaPlayer>();
        return devices;
    }
    auto music = std::make_unique<FluidSynthMidiPlayer>();
    auto effects = std::make_unique<WaveEffectPlayer>();
    SoundStatus* status = devices.Status.get();
    QObject::connect(music.get(), &FluidSynthMidiPlayer::Problem, status, &SoundStatus::SetMusicProblem);
    QObject::connect(effects.get(), &WaveEffectPlayer::Problem, status, &SoundStatus::SetEffectsProblem);
    devices.Music = std::move(music);
    devices.Effects = std::move(effects);
    return devices;
}
