// SPDX-License-Identifier: GPL-3.0-or-later
// The parts that hold the harmony: the keys' bossa comping, stabs and arpeggios, a soft pad under
// the song, and strings on a slow line of the chords' thirds and sevenths.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <map>

#include "Arrangement.h"
#include "FixedRandom.h"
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
const Figure rocking = {0, 3, 5, 8, 11, 14};

// Plays the voicing at each stroke, low note first, a little behind the beat as a relaxed player
// does; each chord rings until the next stroke or the next chord.
void comp(Part& part, const Arrangement& arrangement, int bar, const Figure& figure, int velocity, FixedRandom& random)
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
        // The bar's first stroke leads, the strokes off the beat lean a little.
        const int accent = (stroke == 0 ? 6 : stroke % 2 == 1 ? 3 : 0) + random.between(-4, 4);
        std::uint32_t offset = static_cast<std::uint32_t>(random.between(6, 22));
        for (const int pitch : arrangement.voicings[span]) {
            addNote(part, tick + offset, gate(until - tick - offset, 85), pitch, velocity + accent + random.between(-2, 2));
            offset += strumSpread;
        }
    }
}

// Flowing eighths up and down the voicing; each note rings until it is played again or the
// chord changes.
void arpeggiate(Part& part, const Arrangement& arrangement, int bar, int velocity, FixedRandom& random)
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
        const int accent = (eighth == 0 ? 8 : eighth == 4 ? 4 : eighth % 2 == 1 ? -4 : 0) + random.between(-3, 3);
        const auto late = static_cast<std::uint32_t>(random.between(2, 14));
        addNote(part, tick + late, until - tick - late, voicing[course(eighth)], velocity + accent);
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

// A layer of two held notes: its register, which of the chord's tones it holds and how far
// apart its two notes lie.
struct Layer {
    int lowest = 0;
    int highest = 0;
    int narrowest = 3;
    int widest = 10;
    bool guideTones = true; // the third and seventh first; else the root, fifth and seventh first
};

// Two notes of each span's chord in the layer's register, moving as little as they can from the
// last two, on no pitch another layer holds there (others, by span) and rubbing against none of
// them, nor against the tune, nor a half step or a tritone from a tune note outside the chord;
// one where no such pair exists, none where no note fits at all.
std::vector<std::vector<int>> heldLine(const Arrangement& arrangement, const Layer& layer,
                                       const std::vector<std::vector<int>>& others)
{
    std::vector<std::vector<int>> line;
    std::vector<int> previous;
    for (std::size_t index = 0; index < arrangement.spans.size(); ++index) {
        const ChordSpan& span = arrangement.spans[index];
        const ChordSymbol& chord = span.chord;
        const std::vector<int>& held = others[index];
        std::vector<TuneNote> over;
        for (const TuneNote& note : arrangement.tune) {
            if (note.start < span.end && note.start + note.length > span.start)
                over.push_back(note);
        }
        const auto usable = [&](int pitch) {
            if (!chord.contains(pitch) || std::find(held.begin(), held.end(), pitch) != held.end()
                || std::any_of(held.begin(), held.end(), [pitch](int other) { return rub(pitch, other); }))
                return false;
            return std::none_of(over.begin(), over.end(), [&](const TuneNote& note) {
                const int apart = pitchClass(pitch - note.pitch);
                return rub(pitch, note.pitch) || pitch == note.pitch
                    || (!chord.contains(note.pitch) && (apart == 1 || apart == 11 || apart == 6));
            });
        };
        // The guide tones carry a chord's colour from above; the root, fifth and seventh hold it up
        // from below.
        const auto fitting = [&](int pitch) {
            const int tone = pitchClass(pitch);
            const int interval = pitchClass(pitch - chord.root);
            return layer.guideTones ? tone == chord.guideTones.front() || tone == chord.guideTones.back()
                                    : interval == 0 || interval == 7 || interval == 10 || interval == 11;
        };
        std::vector<int> best;
        int bestCost = std::numeric_limits<int>::max();
        for (int low = layer.lowest; low <= layer.highest; ++low) {
            for (int high = low + layer.narrowest; high <= std::min(layer.highest, low + layer.widest); ++high) {
                if (pitchClass(low) == pitchClass(high) || rub(low, high) || !usable(low) || !usable(high))
                    continue;
                int cost = 0;
                for (const TuneNote& note : over) {
                    for (const int pitch : {low, high})
                        cost += pitch > note.pitch ? 12 : 0; // above the tune, it would blur it
                }
                for (const int pitch : {low, high})
                    cost += fitting(pitch) ? 0 : 6;
                cost += previous.empty() ? std::abs(low - (layer.lowest + layer.highest) / 2)
                                         : std::abs(low - previous.front()) + std::abs(high - previous.back());
                if (cost < bestCost) {
                    bestCost = cost;
                    best = {low, high};
                }
            }
        }
        // Where no two notes fit, one does: the layer thins rather than falls silent.
        for (int pitch = layer.lowest; best.empty() && pitch <= layer.highest; ++pitch) {
            if (usable(pitch) && fitting(pitch))
                best = {pitch};
        }
        line.push_back(best);
        if (best.size() == 2)
            previous = best;
    }
    return line;
}

// The pitches of two layers together, span by span.
std::vector<std::vector<int>> together(const std::vector<std::vector<int>>& first, const std::vector<std::vector<int>>& second)
{
    std::vector<std::vector<int>> both = first;
    for (std::size_t index = 0; index < both.size(); ++index)
        both[index].insert(both[index].end(), second[index].begin(), second[index].end());
    return both;
}

// The pad: under the keys, an open shell of the chord from C3 to D4, clear of the bass below.
std::vector<std::vector<int>> padLine(const Arrangement& arrangement)
{
    return heldLine(arrangement, {48, 62, 5, 12, false}, arrangement.voicings);
}

// The strings: the chord's third and seventh among the keys' notes, under the tune and mostly
// below its range, so that they warm the band without veiling the tune.
std::vector<std::vector<int>> stringLine(const Arrangement& arrangement)
{
    return heldLine(arrangement, {57, 76, 3, 10, true}, together(arrangement.voicings, padLine(arrangement)));
}

} // namespace

// The keys: electric piano in the first and third pass, the acoustic piano in the second.
Part composeKeys(const Arrangement& arrangement)
{
    constexpr std::uint8_t electricPiano = 5;
    constexpr std::uint8_t acousticPiano = 0;
    Part part = makePart("Keys", 1, {electricPiano, 80, 44, 44, 10});
    part.programChanges = {{tickOf(barsPerPass(), 0), acousticPiano}, {tickOf(2 * barsPerPass(), 0), electricPiano}};
    FixedRandom random(1001);
    for (int bar = 0; bar < barCount(); ++bar) {
        const Place place = placeOfBar(bar);
        // The piano sounds fuller than the electric piano; the sparse pass plays softer, but where
        // the keys open it alone and in its coda.
        const bool sparse = place.pass == 2 && place.section != Section::Coda && place.section != Section::Theme;
        const int softer = sparse ? 8 : place.pass == 1 ? 4 : 0;
        switch (place.section) {
        case Section::Theme:
            comp(part, arrangement, bar, bossa, 58 - softer, random);
            break;
        case Section::SecondStrain:
            comp(part, arrangement, bar, place.pass == 2 ? downbeats : stabs, 62 - softer, random);
            break;
        case Section::Interlude:
            arpeggiate(part, arrangement, bar, (place.bar < 8 ? 44 : 48) - softer, random);
            break;
        case Section::WayBack:
            if (place.bar < 4)
                arpeggiate(part, arrangement, bar, 50 - softer, random);
            else
                comp(part, arrangement, bar, bossa, 54 - softer, random);
            break;
        case Section::Reprise:
            comp(part, arrangement, bar, place.pass == 2 ? lilting : bossa, 60 - softer, random);
            break;
        case Section::Coda: // each pass rounds off with its own figure
            comp(part, arrangement, bar, std::array{lilting, bossa, rocking}[static_cast<std::size_t>(place.pass)], 60 - softer, random);
            break;
        }
    }
    return part;
}

// A warm pad under the keys, on tones of the chord they do not play.
Part composePad(const Arrangement& arrangement)
{
    Part part = makePart("Pad", 3, {89, 72, 64, 72, 40});
    const auto line = padLine(arrangement);
    holdChords(part, arrangement, [&](std::size_t index) {
        const int velocity = padVelocityOf(placeOfSpan(arrangement, index));
        return velocity == 0 ? Held{} : Held{line[index], velocity};
    });
    return part;
}

// Slow strings on the chords' guide tones.
Part composeStrings(const Arrangement& arrangement)
{
    Part part = makePart("Strings", 4, {49, 80, 80, 72, 0});
    const auto line = stringLine(arrangement);
    holdChords(part, arrangement, [&](std::size_t index) {
        const int velocity = stringsVelocityOf(placeOfSpan(arrangement, index));
        return velocity == 0 ? Held{} : Held{line[index], velocity};
    });
    return part;
}

} // namespace media::song
