// SPDX-License-Identifier: GPL-3.0-or-later
// The entry points of the sound engine module.
#include <QtGlobal>

#include "SoundEngine.h"
#include "SoundProcess.h"

extern "C" Q_DECL_EXPORT SoundEngine* ZamirokaCreateSoundEngine(const SoundEngine::Report* report)
{
    return CreateSoundEngine(report ? *report : SoundEngine::Report()).release();
}

extern "C" Q_DECL_EXPORT bool ZamirokaSoundThreadsAbandoned()
{
    return SoundThreadsAbandoned();
}
