// SPDX-License-Identifier: GPL-3.0-or-later
// The sound engine on Windows: the song on the system's MIDI output, the effects on its wave
// output (winmm).
#pragma once

#include <memory>
#include <optional>

#include "MidiOutSequencer.h"
#include "OwnerLink.h"
#include "SoundEngine.h"
#include "WaveOutVoice.h"

// Made and used on the window's thread; the outputs open on threads of their own, and what they
// find comes back through the event loop.
class WinmmEngine final : public SoundEngine {
public:
    explicit WinmmEngine(Report report);
    ~WinmmEngine() override;

    SongSynth& Song() override { return *m_song; }
    EffectVoice& Effects() override { return *m_effects; }

private:
    void Tell();

    std::optional<bool> m_midiOut;  // whether the MIDI output opened; none until it was tried
    std::optional<bool> m_waveOut;  // the same for the wave output
    std::shared_ptr<MidiOutSequencer> m_song;
    std::shared_ptr<WaveOutVoice> m_effects;
    OwnerLink<WinmmEngine> m_link;
};
