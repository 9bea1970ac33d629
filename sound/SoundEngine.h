// SPDX-License-Identifier: GPL-3.0-or-later
// What the sound engine module hands the game: the platform's song sequencer and effect voice,
// and word of what keeps them silent.
#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "EffectVoice.h"
#include "SongSequencer.h"

// Made by the module's entry point, owned by the game's SoundEngineModule; both live on the
// window's thread.
class SoundEngine {
public:
    // What keeps the game silent: a short word and the reasons (both empty when all sounds);
    // called on the window's thread.
    using Report = std::function<void(const QString& word, const QString& details)>;

    virtual ~SoundEngine() = default;
    virtual SongSequencer& Song() = 0;
    virtual EffectVoice& Effects() = 0;
};

// The platform's engine, for programs that link it rather than load it (tests, benchmarks).
std::unique_ptr<SoundEngine> CreateSoundEngine(SoundEngine::Report report);

// The module's entry points, looked up by these names.
using CreateSoundEngineFunction = SoundEngine* (*)(const SoundEngine::Report* report);
inline constexpr const char* CreateSoundEngineName = "ZamirokaCreateSoundEngine";
// Whether a sound thread stuck on a sound server that stopped answering was left behind; asked
// after the engine is gone.
using SoundThreadsAbandonedFunction = bool (*)();
inline constexpr const char* SoundThreadsAbandonedName = "ZamirokaSoundThreadsAbandoned";
