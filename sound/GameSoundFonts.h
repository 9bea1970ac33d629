// SPDX-License-Identifier: GPL-3.0-or-later
// The sound fonts this game tries for its song: its own dat folder's first, then the system's.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> GameSoundFonts();
