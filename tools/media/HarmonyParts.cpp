// SPDX-License-Identifier: GPL-3.0-or-later
// The parts that hold the harmony: the keys' bossa comping, stabs and arpeggios, a soft pad under
// the song, and strings on a slow line of the chords' thirds and sevenths.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <map>

#include "Arrangement.h"
#include "Voicing.h"

namespace media::song {

namespace {

constexpr std::uint32_t strumSpread = 8; // ticks between two notes of a rolled chord, about 11 ms

// The strokes of a two-bar comping figure, in eighths from the first bar line.
using Figure = std::vector<int>;
const Figure bossa = {0, 3, 6, 10, 13};
const Figure lilting = {0, 2, 5, 8, 11, 13};
const Figure stabs = {0, 3, 8, 11}; // the second strain lays back: two chords a bar
const Figure downbeats = {0, 8};     // and the sparse pass lays back further

// Plays the voicing at each stroke, low note first; each chord rings until the next stroke or
// the next chord.
void comp(Part& part, const Arrangement& arrangement, int bar, const Figure& figure, int velocity)
{
    const int barInFigure = bar % 2;
    for (std::size_t index = 0; index < figure.size(); ++index) {
        const int stroke = figure[index] - 8 * barInFigure;
        if (stroke < 0 || stroke >= eighthsPerBar)
            continue;
        const std::uint32_t tick = tickOf(bar, stroke);
        const std::size_t span = arrangement.spanAt(tick);
        const std::uint32_t nextStroke =
            index + 1 < figure.size() ? tickOf(bar - barInFigure, figure[index + 1]) : tickOf(bar - barInFigure, 16);
        const std::uint32_t until = std::min(nextStroke, arrangement.spans[span].end);
        const int accent = stroke == 0 ? 6 : 0;
        std::uint32_t offset = 0;
        for (const int pitch : arrangement.voicings[span]) {
            addNote(part, tick + offset, gate(until - tick - offset, 85), pitch, velocity + accent);
            offset += strumSpread;
        }
    }
}

// Flowing eighths up and down the voicing; each note rings until it is played again or the
// chord changes.
void arpeggiate(Part& part, const Arrangement& arrangement, int bar, int velocity)
{
    constexpr std::array<int, eighthsPerBar> order = {0, 1, 2, 3, 2, 1, 2, 1};
    for (int eighth = 0; eighth < eighthsPerBar; ++eighth) {
        const std::uint32_t tick = tickOf(bar, eighth);
        const std::size_t span = arrangement.spanAt(tick);
        const auto& voicing = arrangement.voicings[span];
        const auto course = [&](int at) {
            return static_cast<std::size_t>(order[static_cast<std::size_t>(at)]) % voicing.size();
        };
        std::uint32_t until = arrangement.spans[span].end;
        for (int later = eighth + 1; later < eighthsPerBar; ++later) {
            if (course(later) == course(eighth)) {
                until = std::min(until, tickOf(bar, later));
                break;
            }
        }
        const int accent = eighth == 0 ? 8 : eighth == 4 ? 4 : eighth % 2 == 1 ? -4 : 0;
        addNote(part, tick, until - tick, voicing[course(eighth)], velocity + accent);
    }
}

// Holds, for each span, the pitches given with their velocity (none: silent there). A pitch that
// the next span keeps is tied over rather than struck again, so a slow pad or string section does
// not swell anew at every change.
struct Held {
    std::vector<int> pitches;
    int velocity = 0;
};

void holdChords(Part& part, const Arrangement& arrangement, const auto& heldAt)
{
    struct Sounding {
        std::uint32_t start = 0;
        int velocity = 0;
    };
    std::map<int, Sounding> sounding; // by pitch
    const auto release = [&](std::uint32_t tick, const std::vector<int>& keep) {
        for (auto note = sounding.begin(); note != sounding.end();) {
            if (std::find(keep.begin(), keep.end(), note->first) != keep.end()) {
                ++note;
                continue;
            }
            addNote(part, note->second.start, tick - note->second.start, note->first, note->second.velocity);
            note = sounding.erase(note);
        }
    };
    for (std::size_t index = 0; index < arrangement.spans.size(); ++index) {
        const ChordSpan& span = arrangement.spans[index];
        const Held held = heldAt(index);
        release(span.start, held.pitches);
        for (const int pitch : held.pitches) {
            if (!sounding.contains(pitch))
                sounding[pitch] = {span.start, held.velocity};
        }
    }
    release(arrangement.spans.back().end, {});
}

Place placeOfSpan(const Arrangement& arrangement, std::size_t index)
{
    return placeOfBar(static_cast<int>(arrangement.spans[index].start / ticksPerBar));
}

// Where the strings play, and how strongly: the second strain, where the pad gives way to them,
// the interlude's second half, the way back and, but in the sparse pass, the theme's return.
int stringsVelocityOf(const Place& place)
{
    switch (place.section) {
    case Section::Theme:
    case Section::Coda:
        return 0;
    case Section::SecondStrain:
        return 46;
    case Section::Interlude:
        return place.bar < 8 ? 0 : 44;
    case Section::WayBack:
        return 48;
    case Section::Reprise:
        return place.pass == 2 ? 0 : 50;
    }
    return 0;
}

// The pad, fuller where the band is thin; it leaves the second strain to the strings.
int padVelocityOf(const Place& place)
{
    switch (place.section) {
    case Section::Theme:
        return 40;
    case Section::SecondStrain:
        return 0;
    case Section::Interlude:
        return 48;
    case Section::WayBack:
        return 48;
    case Section::Reprise:
        return 44;
    case Section::Coda:
        return 42;
    }
    return 0;
}

// The guide tones of each span (its third and seventh) as two notes between D4 and G5, moving as
// little as they can from the last two, rubbing against neither the tune nor the voicing and not a
// half step or a tritone from a tune note outside the chord; none where no such pair exists.
std::vector<std::vector<int>> guideToneLine(const Arrangement& arrangement)
{
    constexpr int lowest = 62;
    constexpr int highest = 79;
    std::vector<std::vector<int>> line;
    std::vector<int> previous;
    for (const ChordSpan& span : arrangement.spans) {
        const ChordSymbol& chord = span.chord;
        std::vector<TuneNote> over;
        for (const TuneNote& note : arrangement.tune) {
            if (note.start < span.end && note.start + note.length > span.start)
                over.push_back(note);
        }
        std::vector<int> best;
        int bestCost = std::numeric_limits<int>::max();
        const auto placesOf = [&](int pitchClassWanted) {
            std::vector<int> places;
            for (int pitch = lowest; pitch <= highest; ++pitch) {
                if (pitchClass(pitch) == pitchClassWanted)
                    places.push_back(pitch);
            }
            return places;
        };
        for (const int third : placesOf(chord.guideTones.front())) {
            for (const int seventh : placesOf(chord.guideTones.back())) {
                const int low = std::min(third, seventh);
                const int high = std::max(third, seventh);
                const auto& voicing = arrangement.voicings[static_cast<std::size_t>(&span - arrangement.spans.data())];
                const bool rubsVoicing = std::any_of(voicing.begin(), voicing.end(), [&](int held) { return rub(low, held) || rub(high, held); });
                if (high - low < 3 || high - low > 10 || rub(low, high) || rubsVoicing)
                    continue;
                bool fits = true;
                int cost = 0;
                for (const TuneNote& note : over) {
                    for (const int pitch : {low, high}) {
                        const int apart = pitchClass(pitch - note.pitch);
                        fits = fits && !rub(pitch, note.pitch) && pitch != note.pitch
                            && (chord.contains(note.pitch) || (apart != 1 && apart != 11 && apart != 6));
                        if (pitch > note.pitch)
                            cost += 12; // above the tune, it would blur it
                    }
                }
                if (!fits)
                    continue;
                if (!previous.empty())
                    cost += std::abs(low - previous.front()) + std::abs(high - previous.back());
                else
                    cost += std::abs(low - 67);
                if (cost < bestCost) {
                    bestCost = cost;
                    best = {low, high};
                }
            }
        }
        line.push_back(best);
        if (!best.empty())
            previous = best;
    }
    return line;
}

} // namespace

// The keys: electric piano in the first and third pass, the acoustic piano in the second.
Part composeKeys(const Arrangement& arrangement)
{
    constexpr std::uint8_t electricPiano = 5;
    constexpr std::uint8_t acousticPiano = 0;
    Part part = makePart("Keys", 1, {electricPiano, 80, 44, 44, 10});
    part.programChanges = {{tickOf(barsPerPass(), 0), acousticPiano}, {tickOf(2 * barsPerPass(), 0), electricPiano}};
    for (int bar = 0; bar < barCount(); ++bar) {
        const Place place = placeOfBar(bar);
        // The piano sounds fuller than the electric piano; the sparse pass plays softer, but where
        // the keys open it alone and in its coda.
        const bool sparse = place.pass == 2 && place.section != Section::Coda && place.section != Section::Theme;
        const int softer = sparse ? 8 : place.pass == 1 ? 4 : 0;
        switch (place.section) {
        case Section::Theme:
            comp(part, arrangement, bar, bossa, 58 - softer);
            break;
        case Section::SecondStrain:
            comp(part, arrangement, bar, place.pass == 2 ? downbeats : stabs, 62 - softer);
            break;
        case Section::Interlude:
            arpeggiate(part, arrangement, bar, (place.bar < 8 ? 44 : 48) - softer);
            break;
        case Section::WayBack:
            if (place.bar < 4)
                arpeggiate(part, arrangement, bar, 50 - softer);
            else
                comp(part, arrangement, bar, bossa, 54 - softer);
            break;
        case Section::Reprise:
            comp(part, arrangement, bar, place.pass == 2 ? lilting : bossa, 60 - softer);
            break;
        case Section::Coda:
            comp(part, arrangement, bar, lilting, 60 - softer);
            break;
        }
    }
    return part;
}

// A warm pad under the keys' voicing without its top note; where the strings play, only the
// voicing's two lowest notes, so the chord's layers never double one voicing.
Part composePad(const Arrangement& arrangement)
{
    Part part = makePart("Pad", 3, {89, 72, 64, 72, 40});
    holdChords(part, arrangement, [&arrangement](std::size_t index) {
        const Place place = placeOfSpan(arrangement, index);
        const int velocity = padVelocityOf(place);
        if (velocity == 0)
            return Held{};
        std::vector<int> pitches = arrangement.voicings[index];
        pitches.pop_back();
        if (stringsVelocityOf(place) > 0 && pitches.size() > 2)
            pitches.resize(2);
        return Held{pitches, velocity};
    });
    return part;
}

// Slow strings on the chords' guide tones.
Part composeStrings(const Arrangement& arrangement)
{
    Part part = makePart("Strings", 4, {49, 80, 80, 72, 0});
    const auto line = guideToneLine(arrangement);
    holdChords(part, arrangement, [&](std::size_t index) {
        const int velocity = stringsVelocityOf(placeOfSpan(arrangement, index));
        return velocity == 0 ? Held{} : Held{line[index], velocity};
    });
    return part;
}

} // namespace media::song
