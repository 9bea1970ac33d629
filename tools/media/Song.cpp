// SPDX-License-Identifier: GPL-3.0-or-later
// The game's looping background song: the lead sheet arranged for a small bossa band, three
// times over.
#include "Song.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Arrangement.h"
#include "Dynamics.h"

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
    Part keys = composeKeys(arrangement);
    Part pad = composePad(arrangement);
    Part strings = composeStrings(arrangement);
    Part drums = composeDrums();
    const auto tuneLevel = [](std::uint32_t tick) { return tuneLevelOf(placeOfBar(static_cast<int>(tick / ticksPerBar)).pass); };
    const auto bandLevel = [&arrangement](std::uint32_t tick) { return bandLevelAt(arrangement, tick); };
    applyLevels(lead, tuneLevel);
    applyLevels(answer, tuneLevel);
    for (Part* part : {&keys, &pad, &strings, &bass, &drums})
        applyLevels(*part, bandLevel);
    // The players take their liberties with what is written: the tune sung a little behind the
    // beat, the held chords settling in late, the bass and the kit keeping the bar's first beat
    // where it is. (The keys lay back as they comp.)
    loosen(lead, 1006, 14, 4, false);
    loosen(answer, 1007, 14, 4, false);
    loosen(pad, 1002, 30, 6, false);
    loosen(strings, 1003, 30, 6, false);
    loosen(bass, 1004, 8, 5, true);
    loosen(drums, 1005, 10, 5, true);
    score.parts = {std::move(lead),    std::move(answer), std::move(keys), std::move(pad),
                   std::move(strings), std::move(bass),   std::move(drums)};
    return score;
}

} // namespace media
