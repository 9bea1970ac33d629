// SPDX-License-Identifier: GPL-3.0-or-later
// The effects' voice for an output that pulls its audio.
#include "SampleVoice.h"

#include <cstddef>
#include <utility>

// Mixes one sound at a time into the output's buffers, converting its rate on the way. Play swaps
// a sound in at its first frame, Render advances the position and lets the sound go at its end,
// and one lock keeps both consistent across threads.
SampleVoice::SampleVoice(int outputRate) : m_outputRate(outputRate) {}

void SampleVoice::Play(std::shared_ptr<const WaveSound> sound)
{
    std::lock_guard lock(m_lock);
    if (sound == m_sound)
        return; // still sounding: it sounds on
    m_sound = std::move(sound);
    m_position = 0;
    // Runs with m_lock held, so the callback must not call back into this voice on the same
    // thread: the mutex is not recursive.
    if (WakeOutput)
        WakeOutput();
}

void SampleVoice::Render(float* left, float* right, int frames)
{
    std::lock_guard lock(m_lock);
    if (!m_sound)
        return;
    const WaveSound& sound = *m_sound;
    const std::size_t length = sound.Frames();
    const auto channels = static_cast<std::size_t>(sound.Channels);
    // A 22050 Hz sound on a 44100 Hz output steps by 0.5; position 2.5 then blends frames 2 and 3
    // equally.
    const double step = static_cast<double>(sound.SampleRate) / m_outputRate;
    constexpr float Scale = 1.0F / 32768.0F;
    for (int i = 0; i < frames; ++i) {
        const auto at = static_cast<std::size_t>(m_position);
        // Tested before any sample is read, so an empty sound ends here too.
        if (at >= length) {
            m_sound.reset();
            return;
        }
        // Between two frames of the sound the level is drawn straight from one to the next.
        const auto next = at + 1 < length ? at + 1 : at;
        const auto weight = static_cast<float>(m_position - static_cast<double>(at));
        const auto sample = [&](std::size_t frame, std::size_t channel) {
            return static_cast<float>(sound.Samples[frame * channels + channel]) * Scale;
        };
        for (std::size_t channel = 0; channel < 2; ++channel) {
            const std::size_t from = channels == 1 ? 0 : channel;
            const float value = sample(at, from) + (sample(next, from) - sample(at, from)) * weight;
            (channel == 0 ? left : right)[i] += value;
        }
        m_position += step;
    }
}

bool SampleVoice::IsSounding()
{
    std::lock_guard lock(m_lock);
    return m_sound != nullptr;
}
