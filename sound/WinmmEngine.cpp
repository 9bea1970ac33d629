// SPDX-License-Identifier: GPL-3.0-or-later
// The sound engine on Windows.
#include "WinmmEngine.h"

#include <utility>

#include "EventLoopPost.h"

WinmmEngine::WinmmEngine(Report report)
    : SoundEngine(std::move(report)), m_link(*this, PostToEventLoop)
{
    m_song = std::make_shared<MidiOutSequencer>([post = m_link.Poster()](bool opened) {
        post([opened](WinmmEngine& engine) {
            engine.m_midiOut = opened;
            engine.Tell();
        });
    });
    m_effects = std::make_shared<WaveOutVoice>([post = m_link.Poster()](bool opened) {
        post([opened](WinmmEngine& engine) {
            engine.m_waveOut = opened;
            engine.Tell();
        });
    });
}

WinmmEngine::~WinmmEngine()
{
    m_song->Stop();
    m_effects->Stop();
}

void WinmmEngine::Tell()
{
    const QString music = m_midiOut == false ? QStringLiteral("MIDI の出力先がないため、音楽は鳴りません。") : QString();
    const QString effects = m_waveOut == false ? QStringLiteral("音声の出力先がないため、効果音は鳴りません。") : QString();
    TellSilence(music, effects, m_midiOut.has_value() && m_waveOut.has_value());
}
