// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the sound engine as a module at run time, off the window's thread, and attaches its
// sequencer and voice to the game's two devices.
#pragma once

#include <memory>

#include <QObject>
#include <QString>

#include "EffectPlayer.h"
#include "SongPlayer.h"
#include "SoundEngine.h"

// The engine's libraries (FluidSynth with its own dependencies and the sound server's client:
// some fifty shared libraries) are not linked into the program, so the window opens as fast as
// a bare one; Load brings them in after the window has painted itself. The devices keep what
// was asked of them meanwhile, and the engine takes it over.
class SoundEngineModule : public QObject {
    Q_OBJECT

public:
    // The devices must outlive this object.
    SoundEngineModule(SongPlayer& music, EffectPlayer& effects, SoundEngine::Report report, QObject* parent = nullptr);
    // Detaches the devices, then ends the engine.
    ~SoundEngineModule() override;

    // Starts loading the module on a helper thread; the engine is attached on the window's
    // thread once it is in. Without the module the game stays silent and says so through report.
    void Load();
    // The engine is in and attached.
    bool IsLoaded() const { return m_engine != nullptr; }
    // A sound thread stuck on a sound server that stopped answering was left behind, or the
    // module is still loading (asked after the engine is gone).
    static bool ThreadsAbandoned();

    // The module beside the program, else where it is installed.
    static QString ModulePath();

private:
    void OnLoaded(bool loaded, const QString& error);

    SongPlayer& m_music;
    EffectPlayer& m_effects;
    SoundEngine::Report m_report;
    std::unique_ptr<SoundEngine> m_engine;
};
