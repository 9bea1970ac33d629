// SPDX-License-Identifier: GPL-3.0-or-later
// The sound engine module where FluidSynth plays the song: the song and the effects on the
// game's own audio output, made by the module's entry point.
#include <QtGlobal>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DataLocation.h"
#include "EventLoopPost.h"
#include "FluidSynthSequencer.h"
#include "OwnerLink.h"
#include "SampleVoice.h"
#include "SoundEngine.h"
#include "SoundFontCandidates.h"
#include "SoundOutput.h"
#include "SoundThread.h"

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

// Made and used on the window's thread; the SoundFont loads and the output connects on threads
// of their own, and what they find comes back through the event loop.
class FluidSynthEngine final : public SoundEngine {
public:
    FluidSynthEngine(Report report, std::vector<std::string> soundFonts)
        : SoundEngine(std::move(report)), m_link(*this, PostToEventLoop)
    {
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
    }

    SongSynth& Song() override { return *m_song; }
    EffectVoice& Effects() override { return *m_effects; }

private:
    void Tell()
    {
        const QString music = m_withSoundFont == false
            ? QStringLiteral("音楽に使う音色ファイル（General MIDI の SoundFont）が見つからないため、音楽は鳴りません。")
            : Problem(m_output, QStringLiteral("音楽"));
        TellSilence(music, Problem(m_output, QStringLiteral("効果音")), m_withSoundFont.has_value() && m_output.has_value());
    }

    std::optional<bool> m_withSoundFont;        // none until loading has finished
    std::optional<SoundOutput::State> m_output; // none until the output has said
    // Shared with the output's thread, which may outlive the engine on a stalled server.
    std::shared_ptr<FluidSynthSequencer> m_song;
    std::shared_ptr<SampleVoice> m_effects;
    std::unique_ptr<SoundOutput> m_audio;
    OwnerLink<FluidSynthEngine> m_link;
};

} // namespace

extern "C" Q_DECL_EXPORT SoundEngine* ZamirokaCreateSoundEngine(const SoundEngine::Report& report)
{
    // The folder through UTF-16, so a name in Japanese reads right on every system.
    const std::filesystem::path dat(DataLocation::ForThisProgram().DataDir().toStdU16String());
    return new FluidSynthEngine(report, SoundFontCandidates(dat));
}

extern "C" Q_DECL_EXPORT bool ZamirokaSoundThreadsAbandoned()
{
    return SoundThread::Abandoned();
}
