// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the sound engine as a module at run time, off the window's thread.
#include "SoundEngineModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include <utility>

#include "EventLoopPost.h"

namespace {

SoundThreadsAbandonedFunction abandonedThreads = nullptr; // found when the module loads

} // namespace

SoundEngineModule::SoundEngineModule(SongPlayer& music, EffectPlayer& effects, SoundEngine::Report report)
    : m_music(music), m_effects(effects), m_report(std::move(report)), m_link(*this, PostToEventLoop)
{
}

// The module itself stays loaded until the program ends. One still loading at the end holds
// the dynamic loader and the libraries' start-up code: it is left behind like a stuck thread.
SoundEngineModule::~SoundEngineModule()
{
    m_music.Attach(nullptr);
    m_effects.Attach(nullptr);
    m_engine.reset();
    m_loader.Join();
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
    m_loader = SoundThread([post = m_link.Poster(), path = ModulePath()] {
        QLibrary library(path);
        const auto create = reinterpret_cast<CreateSoundEngineFunction>(library.resolve(CreateSoundEngineName));
        const auto abandoned = reinterpret_cast<SoundThreadsAbandonedFunction>(library.resolve(SoundThreadsAbandonedName));
        post([create, abandoned, error = library.errorString()](SoundEngineModule& module) {
            module.OnLoaded(create, abandoned, error);
        });
    });
}

void SoundEngineModule::OnLoaded(CreateSoundEngineFunction create, SoundThreadsAbandonedFunction abandoned, const QString& error)
{
    if (!create) {
        m_report(QString(), QStringLiteral("サウンド機能（%1）を読み込めないため、音楽も効果音も鳴りません。%2")
                                .arg(QFileInfo(ModulePath()).fileName(), error));
        return;
    }
    abandonedThreads = abandoned;
    m_engine.reset(create(m_report));
    m_music.Attach(&m_engine->Song());
    m_effects.Attach(&m_engine->Effects());
}

bool SoundEngineModule::ThreadsAbandoned()
{
    return SoundThread::Abandoned() || (abandonedThreads && abandonedThreads());
}
