// SPDX-License-Identifier: GPL-3.0-or-later
// What every part of the song's band plays from: the chords, their voicings and the tune, with
// the helpers the parts write their notes with.
#include "Arrangement.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "FixedRandom.h"
#include "TuneVariation.h"
#include "Voicing.h"

namespace media::song {

// The order of steps matters: the tune is varied against the chord spans, and the chords are then
// voiced against that varied tune, not the one tuneNotes gives.
Arrangement Arrangement::ofLeadSheet()
{
    Arrangement arrangement;
    arrangement.spans = chordSpans();
    arrangement.tune = variedTune(tuneNotes(), arrangement.spans);
    arrangement.voicings = voiceChords(arrangement.spans, arrangement.tune);
    return arrangement;
}

std::size_t Arrangement::spanAt(std::uint32_t tick) const
{
    // Finds the first span that starts after the tick, so the one before it is sounding. With
    // starts 0, 480 and 960, tick 480 finds index 2 and returns 1. The spans must be sorted by
    // start.
    const auto after = std::upper_bound(spans.begin(), spans.end(), tick,
                                        [](std::uint32_t at, const ChordSpan& span) { return at < span.start; });
    // With no spans the first test already holds, so back() is not reached.
    if (after == spans.begin() || tick >= spans.back().end)
        throw std::logic_error("no chord at tick " + std::to_string(tick));
    return static_cast<std::size_t>(after - spans.begin() - 1);
}

Part makePart(std::string_view name, int channel, const Mix& mix)
{
    return {std::string(name), channel, mix, {}, {}};
}

void addNote(Part& part, std::uint32_t tick, std::uint32_t gateTicks, int pitch, int velocity)
{
    // A MIDI note-on with velocity 0 means note-off, hence the floor of 1.
    part.notes.push_back({tick, gateTicks, pitch, std::clamp(velocity, 1, 127)});
}

std::uint32_t gate(std::uint32_t lengthTicks, int percent)
{
    // 480 ticks at 90 percent give 432; a result rounded down to 0 becomes 1.
    return std::max<std::uint32_t>(1, lengthTicks * static_cast<std::uint32_t>(percent) / 100);
}

void loosen(Part& part, std::uint32_t seed, int latestTicks, int velocitySpread, bool keepDownbeats)
{
    FixedRandom random(seed);
    for (ScoreNote& note : part.notes) {
        // Both numbers are drawn before the downbeat test, so keepDownbeats does not shift the
        // draws of later notes.
        const int late = random.between(0, latestTicks);
        const int weight = random.between(-velocitySpread, velocitySpread);
        note.velocity = std::clamp(note.velocity + weight, 1, 127);
        if (keepDownbeats && note.start % ticksPerBar == 0)
            continue;
        // At most half the note is lost: 20 ticks drawn 15 late start 10 late and last 10.
        const auto delay = std::min<std::uint32_t>(static_cast<std::uint32_t>(late), note.length / 2);
        note.start += delay;
        note.length -= delay;
    }
}

} // namespace media::song
