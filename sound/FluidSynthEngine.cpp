// SPDX-License-Identifier: GPL-3.0-or-later
// The sound engine where FluidSynth plays the song.
#include "FluidSynthEngine.h"

#include <utility>

#include "EventLoopPost.h"

namespace {

// Runs on the window's thread with the engine, unless it has gone meanwhile.
template <class Work>
void PostTo(const std::weak_ptr<FluidSynthEngine*>& engine, Work work)
{
    PostToEventLoop([engine, work = std::move(work)] {
        if (const auto alive = engine.lock())
            work(**alive);
    });
}

// Why a part of the game is silent, or nothing.
QString Problem(std::optional<SoundOutput::State> output, const QString& part)
{
    if (!output)
        return {};
    switch (*output) {
    case SoundOutput::State::Ready:
        return {};
    case SoundOutput::State::NoServer:
        return QStringLiteral("サウンド サーバーに接続できないため、%1は鳴りません。").arg(part);
    case SoundOutput::State::Stalled:
        return QStringLiteral("サウンド サーバーが応答しないため、%1は鳴りません。").arg(part);
    case SoundOutput::State::NoDevice:
        return QStringLiteral("音声の出力先（サウンド カードなど）がないため、%1は鳴りません。").arg(part);
    }
    return {};
}

} // namespace

FluidSynthEngine::FluidSynthEngine(Report report, std::vector<std::string> soundFonts)
    : m_report(std::move(report))
{
    const std::weak_ptr<FluidSynthEngine*> self = m_self;
    m_song = std::make_shared<FluidSynthSequencer>(std::move(soundFonts), [self](bool withSoundFont) {
        PostTo(self, [withSoundFont](FluidSynthEngine& engine) {
            engine.m_loaded = true;
            engine.m_withSoundFont = withSoundFont;
            engine.Tell();
        });
    });
    m_effects = std::make_shared<SampleVoice>(FluidSynthSequencer::SampleRate);
    std::vector<SoundOutput::Stream> streams{
        {"音楽", "music", 200, 2000, [song = m_song](float* left, float* right, int frames) { song->Render(left, right, frames); },
            [song = m_song] { return song->IsSounding(); }},
        {"効果音", "game", 40, 1000,
            [effects = m_effects](float* left, float* right, int frames) { effects->Render(left, right, frames); },
            [effects = m_effects] { return effects->IsSounding(); }},
    };
    m_audio = std::make_unique<SoundOutput>(FluidSynthSequencer::SampleRate, std::move(streams), [self](SoundOutput::State state) {
        PostTo(self, [state](FluidSynthEngine& engine) {
            engine.m_output = state;
            engine.Tell();
        });
    });
    m_song->SetWake(m_audio->Waker());
    m_effects->SetWake(m_audio->Waker());
}

FluidSynthEngine::~FluidSynthEngine() = default;

void FluidSynthEngine::Tell()
{
    const QString music = m_loaded && !m_withSoundFont
        ? QStringLiteral("音楽に使う音色ファイル（General MIDI の SoundFont）が見つからないため、音楽は鳴りません。")
        : Problem(m_output, QStringLiteral("音楽"));
    if (m_status.Set(music, Problem(m_output, QStringLiteral("効果音"))) && m_report)
        m_report(m_status.Word(), m_status.Details());
}
