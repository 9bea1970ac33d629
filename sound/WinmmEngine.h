// SPDX-License-Identifier: GPL-3.0-or-later
// The sound engine on Windows: the song on the system's MIDI output, the effects on its wave
// output (winmm).
#pragma once

#include <memory>

#include "MidiOutSequencer.h"
#include "SoundEngine.h"
#include "SoundStatus.h"
#include "WaveOutVoice.h"

// Made and used on the window's thread; the outputs open on threads of their own, and what they
// find comes back through the event loop.
class WinmmEngine final : public SoundEngine {
public:
    explicit WinmmEngine(Report report);
    ~WinmmEngine() override;

    SongSequencer& Song() override { return *m_song; }
    EffectVoice& Effects() override { return *m_effects; }

private:
    void Tell();

    Report m_report;
    std::shared_ptr<MidiOutSequencer> m_song;
    std::shared_ptr<WaveOutVoice> m_effects;
    SoundStatus m_status;
    QString m_music;   // why the song is silent, or nothing
    QString m_sounds;  // why the effects are silent, or nothing
    // News from the other threads reaches the engine through this, while it lives.
    std::shared_ptr<WinmmEngine*> m_self = std::make_shared<WinmmEngine*>(this);
};
