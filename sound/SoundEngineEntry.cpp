// SPDX-License-Identifier: GPL-3.0-or-later
// The entry points of the sound engine module: the platform's engine is made here.
#include <QtGlobal>

#include "SoundThread.h"

#ifdef _WIN32
#include "WinmmEngine.h"
#else
#include <filesystem>

#include "DataLocation.h"
#include "FluidSynthEngine.h"
#include "SoundFontCandidates.h"
#endif

extern "C" Q_DECL_EXPORT SoundEngine* ZamirokaCreateSoundEngine(const SoundEngine::Report* report)
{
    SoundEngine::Report told = report ? *report : SoundEngine::Report();
#ifdef _WIN32
    return new WinmmEngine(std::move(told));
#else
    // The folder through UTF-16, so a name in Japanese reads right on every system.
    const std::filesystem::path dat(DataLocation::ForThisProgram().DataDir().toStdU16String());
    return new FluidSynthEngine(std::move(told), SoundFontCandidates(dat));
#endif
}

extern "C" Q_DECL_EXPORT bool ZamirokaSoundThreadsAbandoned()
{
    return SoundThread::Abandoned();
}
