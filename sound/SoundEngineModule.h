// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the sound engine as a module at run time, off the window's thread, and gives its real
// devices to the game's stand-ins.
#pragma once

#include <memory>

#include <QObject>
#include <QString>

#include "DeferredMediaPlayer.h"
#include "SoundEngine.h"

// The engine's libraries (FluidSynth with its own dependencies, Qt Multimedia, the sound
// server's client: some fifty shared libraries) are not linked into the program, so the window
// opens as fast as a bare one; Load brings them in after the window has painted itself.
class SoundEngineModule : public QObject {
    Q_OBJECT

public:
    // The stand-ins must outlive this object; their real devices go with them.
    SoundEngineModule(DeferredMediaPlayer& music, DeferredMediaPlayer& effects, SoundEngine::Report report,
        QObject* parent = nullptr);
    ~SoundEngineModule() override;

    // Starts loading the module on a helper thread; the devices are attached on the window's
    // thread once it is in. Without the module the game stays silent and says so through report.
    void Load();
    // A sound thread stuck on a sound server that stopped answering was left behind, or the
    // module is still loading (asked after the devices are gone).
    static bool ThreadsAbandoned();

    // The module beside the program, else where it is installed.
    static QString ModulePath();

private:
    void OnLoaded(bool loaded, const QString& error);

    DeferredMediaPlayer& m_music;
    DeferredMediaPlayer& m_effects;
    SoundEngine::Report m_report;
    std::unique_ptr<SoundEngine> m_engine;
};
