// SPDX-License-Identifier: GPL-3.0-or-later
// The two media devices the game plays through: the music and the effects.
#pragma once

#include <memory>

#include "MediaPlayer.h"

struct SoundDevices {
    std::unique_ptr<MediaPlayer> Music;   // MediaPlayer1: the MIDI song
    std::unique_ptr<MediaPlayer> Effects; // MediaPlayer2: the wave effects
};

// The real devices (FluidSynth and QSoundEffect), or silent stand-ins when silent is set (for
// measuring the window without sound). Needs a running QCoreApplication.
SoundDevices CreateSoundDevices(bool silent);
