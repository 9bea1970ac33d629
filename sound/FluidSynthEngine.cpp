// SPDX-License-Identifier: GPL-3.0-or-later
// The sound engine where FluidSynth plays the song.
#include "FluidSynthEngine.h"

#include <utility>

#include "EventLoopPost.h"

namespace {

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
    : SoundEngine(std::move(report)), m_link(*this, PostToEventLoop)
{
    // The song and the voice may outlive the engine on the output's thread: their news comes
    // through the engine's link.
    m_song = std::make_shared<FluidSynthSequencer>(std::move(soundFonts), [post = m_link.Poster()](bool withSoundFont) {
        post([withSoundFont](FluidSynthEngine& engine) {
            engine.m_withSoundFont = withSoundFont;
            engine.Tell();
        });
    });
    m_effects = std::make_shared<SampleVoice>(FluidSynthSequencer::SampleRate);
    std::vector<SoundOutput::Stream> streams{
        {"音楽", "music", 200, 2000, m_song},
        {"効果音", "game", 40, 1000, m_effects},
    };
    m_audio = std::make_unique<SoundOutput>(FluidSynthSequencer::SampleRate, std::move(streams),
        [post = m_link.Poster()](SoundOutput::State state) {
            post([state](FluidSynthEngine& engine) {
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
    const QString music = m_withSoundFont == false
        ? QStringLiteral("音楽に使う音色ファイル（General MIDI の SoundFont）が見つからないため、音楽は鳴りません。")
        : Problem(m_output, QStringLiteral("音楽"));
    TellSilence(music, Problem(m_output, QStringLiteral("効果音")), m_withSoundFont.has_value() && m_output.has_value());
}
