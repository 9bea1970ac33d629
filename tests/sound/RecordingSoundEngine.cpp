// SPDX-License-Identifier: GPL-3.0-or-later
// A sound engine module for the test of the module loader: what reaches its song synthesizer
// and its effect voice is told through the engine's report, so the test sees what the game's
// devices hand it.
#include <QtGlobal>

#include <memory>
#include <utility>

#include "SoundEngine.h"

namespace {

class RecordingSynth final : public SongSynth {
public:
    explicit RecordingSynth(const SoundEngine::Report& report) : m_report(report) {}
    void Follow(std::shared_ptr<SongTimeline>) override {}
    void Wake() override { m_report(QStringLiteral("the song moves"), QString()); }
    void Send(std::uint8_t, std::uint8_t, std::uint8_t) override {}
    void SendSysex(const std::uint8_t*, std::size_t) override {}

private:
    const SoundEngine::Report& m_report;
};

class RecordingVoice final : public EffectVoice {
public:
    explicit RecordingVoice(const SoundEngine::Report& report) : m_report(report) {}
    void Play(std::shared_ptr<const WaveSound> sound) override
    {
        m_report(QString(), QStringLiteral("an effect of %1 frames").arg(sound->Frames()));
    }

private:
    const SoundEngine::Report& m_report;
};

class RecordingEngine final : public SoundEngine {
public:
    explicit RecordingEngine(Report report) : SoundEngine(report), m_report(std::move(report)) {}
    SongSynth& Song() override { return m_song; }
    EffectVoice& Effects() override { return m_effects; }

private:
    Report m_report;
    RecordingSynth m_song{m_report};
    RecordingVoice m_effects{m_report};
};

} // namespace

extern "C" Q_DECL_EXPORT SoundEngine* ZamirokaCreateSoundEngine(const SoundEngine::Report& report)
{
    return new RecordingEngine(report);
}
