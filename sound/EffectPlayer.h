// SPDX-License-Identifier: GPL-3.0-or-later
// The effects' device: a wave file read and checked whole when it is opened, played from
// memory on the platform's effect voice.
#pragma once

#include <memory>

#include "EffectVoice.h"
#include "MediaPlayer.h"
#include "WaveSound.h"

// A play asked for before the sound engine has loaded is handed to the voice when it comes.
class EffectPlayer final : public MediaPlayer {
public:
    // The platform's voice, or none; it must stay until replaced or detached (nullptr).
    void Attach(EffectVoice* voice);

    // Reads the whole file (WaveSound::Read): a bad file is reported the moment it is opened.
    void Open() override;
    // Plays the sound from its start; a sound still sounding sounds on.
    void Play() override;

private:
    EffectVoice* m_voice = nullptr;
    std::shared_ptr<const WaveSound> m_sound; // none while closed
    bool m_waiting = false; // a play asked for before the voice came
};
