// SPDX-License-Identifier: GPL-3.0-or-later
// What a platform sounds the effects on: one voice, playing a sound held in memory.
#pragma once

#include <memory>

#include "WaveSound.h"

class EffectVoice {
public:
    virtual ~EffectVoice() = default;

    // Plays the sound from its start, cutting off another one still sounding. The same sound
    // asked for while it still sounds sounds on: two companies bought at once give one chime,
    // not a chime cut short. Called from the window's thread; never waits.
    virtual void Play(std::shared_ptr<const WaveSound> sound) = 0;
};
