// SPDX-License-Identifier: GPL-3.0-or-later
// Voices the song's chords for the instruments that hold them, each chord moving smoothly to the next.
#pragma once

#include <vector>

#include "LeadSheet.h"

namespace media::song {

// True when two pitches lie a minor second apart, or a minor ninth or more by octaves: a rub
// the ear hears as a wrong note when the two are held together.
bool rub(int pitch, int other);

// One voicing per chord span, low to high, between G3 and C5: three or four tones of the chord,
// always its third (or fourth) and seventh (or sixth), none rubbing against another, against
// the tune held over it, or, where the tune steps outside the chord, a half step or a tritone
// from it. Each voicing keeps as close as it can to the one before, the first to the last, so
// the loop moves as smoothly as the rest. Throws std::logic_error for a chord it cannot voice.
std::vector<std::vector<int>> voiceChords(const std::vector<ChordSpan>& spans, const std::vector<TuneNote>& tune);

} // namespace media::song
