// SPDX-License-Identifier: GPL-3.0-or-later
// The sound engine where FluidSynth plays the song: the song and the effects on the game's own
// audio output.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FluidSynthSequencer.h"
#include "SampleVoice.h"
#include "SoundEngine.h"
#include "SoundOutput.h"
#include "SoundStatus.h"

// Made and used on the window's thread; the SoundFont loads and the output connects on threads
// of their own, and what they find comes back through the event loop.
class FluidSynthEngine final : public SoundEngine {
public:
    FluidSynthEngine(Report report, std::vector<std::string> soundFonts);
    ~FluidSynthEngine() override;

    SongSequencer& Song() override { return *m_song; }
    EffectVoice& Effects() override { return *m_effects; }

    // Loading the SoundFont has finished, with or without one.
    bool Loaded() const { return m_loaded; }
    // The song can be heard: a SoundFont is loaded and the sound server answers.
    bool MusicSounds() const { return m_withSoundFont && m_output == SoundOutput::State::Ready; }

private:
    void Tell();

    Report m_report;
    // Shared with the output's thread, which may outlive the engine on a stalled server.
    std::shared_ptr<FluidSynthSequencer> m_song;
    std::shared_ptr<SampleVoice> m_effects;
    std::unique_ptr<SoundOutput> m_audio;
    SoundStatus m_status;
    bool m_loaded = false;
    bool m_withSoundFont = false;
    std::optional<SoundOutput::State> m_output; // none until the output has said
    // News from the other threads reaches the engine through this, while it lives.
    std::shared_ptr<FluidSynthEngine*> m_self = std::make_shared<FluidSynthEngine*>(this);
};
