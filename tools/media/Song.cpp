// SPDX-License-Identifier: GPL-3.0-or-later
// The game's looping background song: the lead sheet arranged for a small bossa band.
#include "Song.h"

#include <string>

#include "Arrangement.h"

namespace media {

Score composeSong()
{
    using namespace song;
    const Arrangement arrangement = Arrangement::ofLeadSheet();
    Score score;
    score.title = "Zamiroka - Quiet Ledger";
    score.ticksPerQuarter = ticksPerQuarter;
    score.beatsPerMinute = beatsPerMinute;
    score.beatsPerBar = eighthsPerBar / 2;
    score.keySharps = -1; // F major: one flat
    score.endTick = songTicks();
    int bar = 0;
    for (const SheetSection& section : leadSheet()) {
        score.sections.push_back({tickOf(bar, 0), std::string(section.marker)});
        bar += static_cast<int>(section.bars.size());
    }
    for (const ChordSpan& span : arrangement.spans)
        score.chords.push_back({span.start, span.end, span.chord.name, span.chord.tones});
    score.parts = {composeLead(arrangement),    composeAnswer(arrangement), composeGuitar(arrangement),
                   composePad(arrangement),     composeStrings(arrangement), composeBass(arrangement),
                   composeDrums()};
    return score;
}

} // namespace media
