// SPDX-License-Identifier: GPL-3.0-or-later
// The game's looping background song: the lead sheet arranged for a small bossa band, three
// times over.
#include "Song.h"

#include <algorithm>
#include <string>
#include <utility>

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
    for (int pass = 0; pass < passCount; ++pass) {
        for (const SheetSection& section : leadSheet()) {
            score.sections.push_back({tickOf(bar, 0), std::to_string(pass + 1) + " " + std::string(section.marker)});
            bar += static_cast<int>(section.bars.size());
        }
    }
    for (const ChordSpan& span : arrangement.spans)
        score.chords.push_back({span.start, span.end, span.chord.name, span.chord.tones});
    Part lead = composeLead(arrangement);
    Part answer = composeAnswer(arrangement);
    std::vector<ScoreNote> tune = lead.notes;
    tune.insert(tune.end(), answer.notes.begin(), answer.notes.end());
    std::sort(tune.begin(), tune.end(), [](const ScoreNote& a, const ScoreNote& b) { return a.start < b.start; });
    Part bass = composeBass(arrangement, tune);
    score.parts = {std::move(lead),           std::move(answer),            composeKeys(arrangement),
                   composePad(arrangement),   composeStrings(arrangement),  std::move(bass),
                   composeDrums()};
    return score;
}

} // namespace media
