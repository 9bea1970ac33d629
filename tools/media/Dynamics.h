// SPDX-License-Identifier: GPL-3.0-or-later
// The song's dynamics: how loud the tune sings in each pass, and how loud the band plays under it,
// section by section, where the tune sings and where it rests.
#pragma once

#include "Arrangement.h"

namespace media::song {

// Scales every note's velocity for the level, in tenths of a decibel, that levelAt gives the tick
// it is struck at.
void applyLevels(Part& part, const auto& levelAt);

// The tune's level, in tenths of a decibel against what its parts write.
int tuneLevelOf(int pass);
// The band's, which rises as far as the tune leaves the half bar either side of the tick silent,
// from its level under the singing tune to its level where the tune rests.
int bandLevelAt(const Arrangement& arrangement, std::uint32_t tick);

// A velocity played so many tenths of a decibel louder (or softer), within 1 to 127.
int louder(int velocity, int tenthsOfDecibel);

void applyLevels(Part& part, const auto& levelAt)
{
    for (ScoreNote& note : part.notes)
        note.velocity = louder(note.velocity, levelAt(note.start));
}

} // namespace media::song
