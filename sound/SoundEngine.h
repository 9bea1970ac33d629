// SPDX-License-Identifier: GPL-3.0-or-later
// What the sound engine module hands the game: its two real devices and word of what keeps them silent.
#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "MediaPlayer.h"

// Made by the module's entry point (SoundEngineEntry), owned by the game's SoundEngineModule.
class SoundEngine {
public:
    // What keeps the game silent: a short word and the reasons (both empty when all sounds);
    // called on the window's thread.
    using Report = std::function<void(const QString& word, const QString& details)>;

    virtual ~SoundEngine() = default;
    virtual std::unique_ptr<MediaPlayer> TakeMusic() = 0;
    virtual std::unique_ptr<MediaPlayer> TakeEffects() = 0;
};

// The module's entry points, looked up by these names.
using CreateSoundEngineFunction = SoundEngine* (*)(const SoundEngine::Report* report);
inline constexpr const char* CreateSoundEngineName = "ZamirokaCreateSoundEngine";
// Whether a sound thread stuck on a sound server that stopped answering was left behind; asked
// after the devices are gone.
using SoundThreadsAbandonedFunction = bool (*)();
inline constexpr const char* SoundThreadsAbandonedName = "ZamirokaSoundThreadsAbandoned";
