// SPDX-License-Identifier: GPL-3.0-or-later
// The sound engine where FluidSynth plays the song: the song and the effects on the game's own
// audio output.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FluidSynthSequencer.h"
#include "OwnerLink.h"
#include "SampleVoice.h"
#include "SoundEngine.h"
#include "SoundOutput.h"

// Made and used on the window's thread; the SoundFont loads and the output connects on threads
// of their own, and what they find comes back through the event loop.
class FluidSynthEngine final : public SoundEngine {
public:
    FluidSynthEngine(Report report, std::vector<std::string> soundFonts);
    ~FluidSynthEngine() override;

    SongSynth& Song() override { return *m_song; }
    EffectVoice& Effects() override { return *m_effects; }

private:
    void Tell();

    std::optional<bool> m_withSoundFont;        // none until loading has finished
    std::optional<SoundOutput::State> m_output; // none until the output has said
    // Shared with the output's thread, which may outlive the engine on a stalled server.
    std::shared_ptr<FluidSynthSequencer> m_song;
    std::shared_ptr<SampleVoice> m_effects;
    std::unique_ptr<SoundOutput> m_audio;
    OwnerLink<FluidSynthEngine> m_link;
};
