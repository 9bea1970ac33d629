// SPDX-License-Identifier: GPL-3.0-or-later
// The tune as each pass sings it: the first as written, the second with its rhythm loosened
// (pushed beats, dotted pairs, downbeats anticipated), the third ornamented (turns, passing notes
// and pick-ups into the next phrase), so that a player who leaves the song on never hears the
// same line twice in a row.
#pragma once

#include <vector>

#include "LeadSheet.h"

namespace media::song {

// The written tune, every pass, varied pass by pass. Every note it adds or moves is a tone of the
// chord under it (never a half step above its third or seventh) or a tone of the key a whole step
// or more from each of the chord's tones, so no variation can clash with the band.
std::vector<TuneNote> variedTune(const std::vector<TuneNote>& written, const std::vector<ChordSpan>& spans);

} // namespace media::song
