// SPDX-License-Identifier: GPL-3.0-or-later
// The effects' voice for an output that pulls its audio: the sound held in memory, played into
// the output's frames at the output's rate.
#pragma once

#include <memory>
#include <mutex>

#include "EffectVoice.h"
#include "SoundOutput.h"

class SampleVoice final : public EffectVoice, public SoundOutput::Source {
public:
    explicit SampleVoice(int outputRate);

    void Play(std::shared_ptr<const WaveSound> sound) override;
    // Adds the next frames of the sound to left and right (a mono sound to both); a sound of
    // another rate is stepped through at its own speed.
    void Render(float* left, float* right, int frames) override;
    bool IsSounding() override;

private:
    const int m_outputRate;
    std::mutex m_lock; // between Play on the window's thread and Render on the output's
    std::shared_ptr<const WaveSound> m_sound; // the sound sounding, none once it is over
    double m_position = 0; // in frames of the sound
};
