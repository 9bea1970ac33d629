// SPDX-License-Identifier: GPL-3.0-or-later
// What the sound engine settles for the whole process.
#include "SoundProcess.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include "ProgramInfo.h"

namespace {

std::atomic<bool> abandoned{false};

} // namespace

void NameSoundStreams()
{
    static std::once_flag named;
    std::call_once(named, [] {
#ifndef _WIN32
        // The client library takes PULSE_PROP_OVERRIDE over the name the program gives its
        // connection (Qt's is "QtPulseAudio:<pid>"), and PULSE_PROP where the stream says
        // nothing itself: the effects are a game's sounds, the song says it is music.
        const std::string names = std::string("application.name='") + ProgramTitle + "' application.icon_name='"
            + ProgramExecutableName + "'";
        // Written only while unset: the program names its streams first thing, before any thread
        // exists, and the environment must never change under a thread that reads it.
        if (!getenv("PULSE_PROP_OVERRIDE"))
            setenv("PULSE_PROP_OVERRIDE", names.c_str(), 0);
        if (!getenv("PULSE_PROP"))
            setenv("PULSE_PROP", "media.role='game'", 0);
#endif
    });
}

void AbandonSoundThread()
{
    abandoned = true;
}

bool SoundThreadsAbandoned()
{
    return abandoned;
}
