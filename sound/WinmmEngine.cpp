// SPDX-License-Identifier: GPL-3.0-or-later
// The sound engine module on Windows: the song on the system's MIDI output, the effects on its
// wave output (winmm), made by the module's entry point.
#include <QtGlobal>

#include <memory>
#include <optional>
#include <utility>

#include "EventLoopPost.h"
#include "MidiOutSequencer.h"
#include "OwnerLink.h"
#include "SoundEngine.h"
#include "SoundThread.h"
#include "WaveOutVoice.h"

namespace {

// Made and used on the window's thread; the outputs open on threads of their own, and what they
// find comes back through the event loop.
class WinmmEngine final : public SoundEngine {
public:
    explicit WinmmEngine(Report report) : SoundEngine(std::move(report)), m_link(*this, PostToEventLoop)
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
    ~WinmmEngine() override
    {
        m_song->Stop();
        m_effects->Stop();
    }

    SongSynth& Song() override { return *m_song; }
    EffectVoice& Effects() override { return *m_effects; }

private:
    void Tell()
    {
        const QString music = m_midiOut == false ? QStringLiteral("MIDI の出力先がないため、音楽は鳴りません。") : QString();
        const QString effects = m_waveOut == false ? QStringLiteral("音声の出力先がないため、効果音は鳴りません。") : QString();
        TellSilence(music, effects, m_midiOut.has_value() && m_waveOut.has_value());
    }

    std::optional<bool> m_midiOut; // whether the MIDI output opened; none until it was tried
    std::optional<bool> m_waveOut; // the same for the wave output
    std::shared_ptr<MidiOutSequencer> m_song;
    std::shared_ptr<WaveOutVoice> m_effects;
    OwnerLink<WinmmEngine> m_link;
};

} // namespace

extern "C" Q_DECL_EXPORT SoundEngine* ZamirokaCreateSoundEngine(const SoundEngine::Report& report)
{
    return new WinmmEngine(report);
}

extern "C" Q_DECL_EXPORT bool ZamirokaSoundThreadsAbandoned()
{
    return SoundThread::Abandoned();
}
