// SPDX-License-Identifier: GPL-3.0-or-later
// The sound engine on Windows.
#include "WinmmEngine.h"

#include <utility>

#include "EventLoopPost.h"

WinmmEngine::WinmmEngine(Report report) : m_report(std::move(report))
{
    const std::weak_ptr<WinmmEngine*> self = m_self;
    m_song = std::make_shared<MidiOutSequencer>([self](bool opened) {
        PostToEventLoop([self, opened] {
            if (const auto engine = self.lock()) {
                (*engine)->m_music = opened ? QString() : QStringLiteral("MIDI の出力先がないため、音楽は鳴りません。");
                (*engine)->Tell();
            }
        });
    });
    m_effects = std::make_shared<WaveOutVoice>([self](bool opened) {
        PostToEventLoop([self, opened] {
            if (const auto engine = self.lock()) {
                (*engine)->m_sounds = opened ? QString() : QStringLiteral("音声の出力先がないため、効果音は鳴りません。");
                (*engine)->Tell();
            }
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
    if (m_status.Set(m_music, m_sounds) && m_report)
        m_report(m_status.Word(), m_status.Details());
}
