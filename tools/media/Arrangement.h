// SPDX-License-Identifier: GPL-3.0-or-later
// What every part of the song's band plays from: the chords, their voicings and the tune, with
// the helpers the parts write their notes with.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "LeadSheet.h"
#include "Score.h"

namespace media::song {

struct Arrangement {
    std::vector<ChordSpan> spans;
    std::vector<std::vector<int>> voicings; // one per span
    std::vector<TuneNote> tune;

    static Arrangement ofLeadSheet();

    // The chord span sounding at a tick, by index into spans and voicings.
    std::size_t spanAt(std::uint32_t tick) const;
};

Part makePart(std::string_view name, int channel, const Mix& mix);
// The note sounds for gateTicks; callers pass less than the written length to articulate.
void addNote(Part& part, std::uint32_t tick, std::uint32_t gateTicks, int pitch, int velocity);
std::uint32_t gate(std::uint32_t lengthTicks, int percent);
// The players' small liberties: each note struck up to latestTicks late (its end kept, so it never
// runs into the next chord) and up to velocitySpread softer or stronger, drawn from the seed. A
// note on a bar's first beat stays on it where keepDownbeats, so the band keeps its pulse.
void loosen(Part& part, std::uint32_t seed, int latestTicks, int velocitySpread, bool keepDownbeats);

// The band, part by part.
Part composeLead(const Arrangement& arrangement);
Part composeAnswer(const Arrangement& arrangement);
Part composeKeys(const Arrangement& arrangement);
Part composePad(const Arrangement& arrangement);
Part composeStrings(const Arrangement& arrangement);
// The tune as its parts play it, by start: the bass keeps clear of parallels with it.
Part composeBass(const Arrangement& arrangement, const std::vector<ScoreNote>& tune);
Part composeDrums();

} // namespace media::song
