// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the sound engine as a module at run time, off the window's thread.
#include "SoundEngineModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <thread>
#include <utility>

namespace {

SoundThreadsAbandonedFunction abandonedThreads = nullptr; // found when the module loads
std::atomic<bool> loading{false}; // the helper thread is still inside the module's libraries

} // namespace

SoundEngineModule::SoundEngineModule(SongPlayer& music, EffectPlayer& effects, SoundEngine::Report report, QObject* parent)
    : QObject(parent), m_music(music), m_effects(effects), m_report(std::move(report))
{
}

// The module itself stays loaded until the program ends.
SoundEngineModule::~SoundEngineModule()
{
    m_music.Attach(nullptr);
    m_effects.Attach(nullptr);
    m_engine.reset();
}

QString SoundEngineModule::ModulePath()
{
    const QString folder = QCoreApplication::applicationDirPath();
    const QString beside = folder + QStringLiteral("/") + QStringLiteral(ZAMIROKA_SOUND_ENGINE_FILE);
    if (QFileInfo::exists(beside))
        return beside;
    return folder + QStringLiteral("/") + QStringLiteral(ZAMIROKA_SOUND_ENGINE_INSTALLED);
}

void SoundEngineModule::Load()
{
    // Loading fifty libraries takes a while: the window's thread never waits for it.
    loading = true;
    std::thread([module = QPointer(this), path = ModulePath()] {
        QLibrary library(path);
        const bool loaded = library.load();
        const QString error = loaded ? QString() : library.errorString();
        // Posted to the application, which outlives the module object: the object may be gone
        // by the time the news arrives (a game closed while it loaded).
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [module, loaded, error] {
                if (module)
                    module->OnLoaded(loaded, error);
            },
            Qt::QueuedConnection);
        loading = false;
    }).detach();
}

void SoundEngineModule::OnLoaded(bool loaded, const QString& error)
{
    QLibrary library(ModulePath()); // loaded already: this only finds it
    auto create = loaded && library.load() ? reinterpret_cast<CreateSoundEngineFunction>(library.resolve(CreateSoundEngineName)) : nullptr;
    if (!create) {
        if (m_report)
            m_report(QStringLiteral("音なし"),
                QStringLiteral("サウンド機能（%1）を読み込めないため、音楽も効果音も鳴りません。%2")
                    .arg(QFileInfo(ModulePath()).fileName(), error));
        return;
    }
    abandonedThreads = reinterpret_cast<SoundThreadsAbandonedFunction>(library.resolve(SoundThreadsAbandonedName));
    m_engine.reset(create(&m_report));
    m_music.Attach(&m_engine->Song());
    m_effects.Attach(&m_engine->Effects());
}

bool SoundEngineModule::ThreadsAbandoned()
{
    // A module still loading at the end holds the dynamic loader and the libraries' start-up
    // code: they must not be torn down under it either.
    return loading || (abandonedThreads && abandonedThreads());
}
