// SPDX-License-Identifier: GPL-3.0-or-later
// The two media devices the game plays through.
#include "SoundDevices.h"

#include "SilentMediaPlayer.h"
#include "SoundProcess.h"
#include "WaveEffectPlayer.h"
#ifdef _WIN32
#include "WinmmMciSequencer.h"
#include "WinmmMidiPlayer.h"
#else
#include "FluidSynthMidiPlayer.h"
#endif

SoundDevices CreateSoundDevices(bool silent)
{
    SoundDevices devices;
    if (silent) {
        devices.Music = std::make_unique<SilentMediaPlayer>();
        devices.Effects = std::make_unique<SilentMediaPlayer>();
        return devices;
    }
    // Before any player starts a thread of its own: the names go into the environment.
    NameSoundStreams();
    SoundStatus* status = devices.Status.get();
    auto effects = std::make_unique<WaveEffectPlayer>();
    QObject::connect(effects.get(), &WaveEffectPlayer::Problem, status, &SoundStatus::SetEffectsProblem);
    devices.Effects = std::move(effects);
#ifdef _WIN32
    // Windows has a MIDI synthesizer of its own; elsewhere FluidSynth plays the song.
    devices.Music = std::make_unique<WinmmMidiPlayer>(std::make_unique<WinmmMciSequencer>());
#else
    auto music = std::make_unique<FluidSynthMidiPlayer>();
    QObject::connect(music.get(), &FluidSynthMidiPlayer::Problem, status, &SoundStatus::SetMusicProblem);
    devices.Music = std::move(music);
#endif
    return devices;
}
