// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a score as a Standard MIDI File of format 1: a conductor track, then one track per part.
#pragma once

#include "Bytes.h"
#include "Score.h"

namespace media {

// Every track ends at the score's end tick, so a player's end of song is the loop point. Throws
// std::logic_error for a note that is empty, out of range or sounds past the end.
Bytes midiFileOf(const Score& score);

} // namespace media
