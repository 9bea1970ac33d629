// SPDX-License-Identifier: GPL-3.0-or-later
// What the sound engine module hands the game: the platform's song synthesizer and effect voice,
// and word of what keeps them silent.
#pragma once

#include <functional>
#include <utility>

#include <QString>

#include "ChangeReport.h"
#include "EffectVoice.h"
#include "SongSynth.h"

// Made by the module's entry point, owned by the game's SoundEngineModule; both live on the
// window's thread.
class SoundEngine {
public:
    // Why the song and why the effects are silent, each a sentence for the player, empty while
    // it sounds; called on the window's thread. A reason is told as soon as it is known, and
    // that everything sounds (both empty) once every part has said so; after that, each change.
    using Report = std::function<void(const QString& music, const QString& effects)>;

    explicit SoundEngine(Report report)
        : m_status([report = std::move(report)](const std::pair<QString, QString>& silent) { report(silent.first, silent.second); })
    {
    }
    virtual ~SoundEngine() = default;

    virtual SongSynth& Song() = 0;
    virtual EffectVoice& Effects() = 0;

protected:
    // What the parts have said: `settled` once every one of them has.
    void TellSilence(const QString& music, const QString& effects, bool settled)
    {
        if (!music.isEmpty() || !effects.isEmpty() || settled)
            m_status.Set({music, effects});
    }

private:
    ChangeReport<std::pair<QString, QString>> m_status;
};

// The module's entry points, looked up by these names.
using CreateSoundEngineFunction = SoundEngine* (*)(const SoundEngine::Report& report);
inline constexpr const char* CreateSoundEngineName = "ZamirokaCreateSoundEngine";
// Whether a sound thread stuck on a sound server that stopped answering was left behind; asked
// after the engine is gone.
using SoundThreadsAbandonedFunction = bool (*)();
inline constexpr const char* SoundThreadsAbandonedName = "ZamirokaSoundThreadsAbandoned";
