// SPDX-License-Identifier: GPL-3.0-or-later
// The General MIDI sound fonts the song may be played with, in the order they are tried.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Every *.sf2 file in the game's dat folder comes first, by name: a system without a shared
// sound font, or a player who prefers another, puts one there. Then the system's: TimGM6mb,
// which the song is balanced for, and the General MIDI fonts the system names as its default
// (on Debian every package that provides one links it there). The first that loads is used.
std::vector<std::string> SoundFontCandidates(const std::filesystem::path& datFolder);
