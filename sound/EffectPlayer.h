// SPDX-License-Identifier: GPL-3.0-or-later
// The effects' device: each wave file read, checked and decoded once, when it is first opened,
// and played from memory on the platform's effect voice.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "EffectVoice.h"
#include "Handover.h"
#include "MediaFile.h"
#include "MediaPlayer.h"
#include "OwnerLink.h"
#include "WaveSound.h"

// A game has three effects: each is kept once read, so playing another one in between costs no
// read. A file is read on a thread of its own; a play asked for meanwhile, or before the sound
// engine has come, sounds when it can. A file that cannot be played is not kept: opened again
// (after another one), it is read again.
class EffectPlayer final : public MediaPlayer {
public:
    explicit EffectPlayer(OwnerLink<EffectPlayer>::Queue queue);

    // The platform's voice, or none; it must stay until replaced or detached (nullptr).
    void Attach(EffectVoice* voice);

    void Open() override;
    // Plays the sound from its start; a sound still sounding sounds on.
    void Play() override;

private:
    void OnOpened(const std::string& path, MediaFile::Opened<WaveSound> opened);

    Handover<EffectVoice> m_voice;
    std::map<std::string, std::shared_ptr<const WaveSound>> m_kept; // by file name; none while read
    std::string m_open;       // the file open, or being read for opening
    bool m_playAsked = false; // a play asked for while the file was read
    OwnerLink<EffectPlayer> m_link;
};
