// SPDX-License-Identifier: GPL-3.0-or-later
// The two media devices the game plays through: the music and the effects.
#pragma once

#include <memory>

#include "MediaPlayer.h"
#include "SoundStatus.h"

struct SoundDevices {
    std::unique_ptr<MediaPlayer> Music;   // MediaPlayer1: the MIDI song
    std::unique_ptr<MediaPlayer> Effects; // MediaPlayer2: the wave effects
    std::unique_ptr<SoundStatus> Status = std::make_unique<SoundStatus>(); // what keeps them silent
};

// The real devices (FluidSynth and QSoundEffect), or silent stand-ins when silent is set (for
// measuring the window without sound). Needs a running QCoreApplication; cheap to call: the
// devices load and connect on threads of their own.
SoundDevices CreateSoundDevices(bool silent);
