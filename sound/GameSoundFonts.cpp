// SPDX-License-Identifier: GPL-3.0-or-later
// The sound fonts this game tries for its song.
#include "GameSoundFonts.h"

#include <filesystem>

#include "DataLocation.h"
#include "SoundFontCandidates.h"

std::vector<std::string> GameSoundFonts()
{
    // Through UTF-16, so a folder with Japanese in its name reads right on every system.
    return SoundFontCandidates(std::filesystem::path(DataLocation::ForThisProgram().DataDir().toStdU16String()));
}
