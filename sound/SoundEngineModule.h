// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the sound engine as a module at run time, off the window's thread, and attaches its
// synthesizer and voice to the game's two devices.
#pragma once

#include <memory>

#include <QString>

#include "EffectPlayer.h"
#include "OwnerLink.h"
#include "SongPlayer.h"
#include "SoundEngine.h"
#include "SoundThread.h"

// The engine's libraries (FluidSynth with its own dependencies and the sound server's client:
// some fifty shared libraries) are not linked into the program, so the window opens as fast as
// a bare one; Load brings them in after the window has painted itself. The devices keep what
// was asked of them meanwhile, and the engine takes it over.
class SoundEngineModule {
public:
    // The devices must outlive this object; report is required (the engine tells through it).
    SoundEngineModule(SongPlayer& music, EffectPlayer& effects, SoundEngine::Report report);
    SoundEngineModule(const SoundEngineModule&) = delete;
    SoundEngineModule& operator=(const SoundEngineModule&) = delete;
    // Detaches the devices, then ends the engine.
    ~SoundEngineModule();

    // Starts loading the module on a thread of its own; the engine is attached on the window's
    // thread once it is in. Without the module the game stays silent and says so through report.
    void Load();
    // A thread of the game or of its engine was left behind: stuck on a sound server that
    // stopped answering, or still inside the module's libraries (asked after the engine is gone).
    static bool ThreadsAbandoned();

    // The module beside the program, else where it is installed.
    static QString ModulePath();

private:
    void OnLoaded(CreateSoundEngineFunction create, SoundThreadsAbandonedFunction abandoned, const QString& error);

    SongPlayer& m_music;
    EffectPlayer& m_effects;
    SoundEngine::Report m_report;
    std::unique_ptr<SoundEngine> m_engine;
    SoundThread m_loader;
    OwnerLink<SoundEngineModule> m_link;
};
