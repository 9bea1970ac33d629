// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's sound engine: the system's MIDI and wave output on Windows, FluidSynth on the
// game's own audio output elsewhere.
#include "SoundEngine.h"

#include <utility>

#ifdef _WIN32
#include "WinmmEngine.h"
#else
#include "FluidSynthEngine.h"
#include "GameSoundFonts.h"
#endif

std::unique_ptr<SoundEngine> CreateSoundEngine(SoundEngine::Report report)
{
#ifdef _WIN32
    return std::make_unique<WinmmEngine>(std::move(report));
#else
    return std::make_unique<FluidSynthEngine>(std::move(report), GameSoundFonts());
#endif
}
