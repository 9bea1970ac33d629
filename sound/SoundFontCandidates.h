// SPDX-License-Identifier: GPL-3.0-or-later
// Where the song's General MIDI SoundFont is looked for.
#pragma once

#include <string>
#include <vector>

// Any .sf2 file in the game's "dat" folder (for systems without a shared one), then Debian's
// TimGM6mb and the distribution's default General MIDI font, in the order they are tried.
std::vector<std::string> SoundFontCandidates();
