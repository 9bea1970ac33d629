// The two media devices the game plays through: the music and the effects.
#pragma once

#include <memory>

#include "MediaPlayer.h"

struct SoundDevices {
    std::unique_ptr<MediaPlayer> Music;   // MediaPlayer1: the MIDI song
    std::unique_ptr<MediaPlayer> Effects; // MediaPlayer2: the wave effects
};

// The real devices (FluidSynth and QSoundEffect), or silent stand-ins when silent is set or
// the environment variable ZAMIROKA_NO_SOUND is 1 (tests, benchmarks, quiet runs). Needs a
// running QCoreApplication.
SoundDevices CreateSoundDevices(bool silent);
