// SPDX-License-Identifier: GPL-3.0-or-later
// The parts that hold the harmony: the nylon guitar's bossa comping and arpeggios, a soft pad
// under the whole song, and strings where the song opens up.
#include <algorithm>
#include <array>
#include <map>

#include "Arrangement.h"

namespace media::song {

namespace {

constexpr std::uint32_t strumSpread = 8; // ticks between two strings of a strum, about 11 ms

// The strokes of a two-bar comping figure, in eighths from the first bar line.
using Figure = std::vector<int>;
const Figure bossa = {0, 3, 6, 10, 13};
const Figure lilting = {0, 2, 5, 8, 11, 13};

// Strums the voicing at each stroke, low string first; each chord rings until the next stroke
// or the next chord.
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

// Flowing eighths up and down the voicing; each string rings until it is picked again or the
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

// Holds every voicing at the velocity given for its span (0 = silent there). A pitch that the
// next voicing shares is tied over rather than struck again, so a slow pad or string section
// does not swell anew at every change.
void holdChords(Part& part, const Arrangement& arrangement, const auto& velocityOf)
{
    struct Held {
        std::uint32_t start = 0;
        int velocity = 0;
    };
    std::map<int, Held> held; // by pitch
    const auto release = [&](std::uint32_t tick, const std::vector<int>& keep) {
        for (auto note = held.begin(); note != held.end();) {
            if (std::find(keep.begin(), keep.end(), note->first) != keep.end()) {
                ++note;
                continue;
            }
            addNote(part, note->second.start, tick - note->second.start, note->first, note->second.velocity);
            note = held.erase(note);
        }
    };
    for (std::size_t index = 0; index < arrangement.spans.size(); ++index) {
        const ChordSpan& span = arrangement.spans[index];
        const int velocity = velocityOf(static_cast<int>(span.start / ticksPerBar));
        const std::vector<int> voicing = velocity == 0 ? std::vector<int>{} : arrangement.voicings[index];
        release(span.start, voicing);
        for (const int pitch : voicing) {
            if (!held.contains(pitch))
                held[pitch] = {span.start, velocity};
        }
    }
    release(arrangement.spans.back().end, {});
}

} // namespace

Part composeGuitar(const Arrangement& arrangement)
{
    Part part = makePart("Guitar", 1, {24, 83, 44, 44, 0});
    for (int bar = 0; bar < barCount(); ++bar) {
        const Place place = placeOfBar(bar);
        switch (place.section) {
        case Section::Theme:
            comp(part, arrangement, bar, bossa, 58);
            break;
        case Section::SecondStrain:
            comp(part, arrangement, bar, lilting, 60);
            break;
        case Section::Interlude:
            arpeggiate(part, arrangement, bar, place.bar < 8 ? 42 : 46);
            break;
        case Section::WayBack:
            if (place.bar < 4)
                arpeggiate(part, arrangement, bar, 50);
            else
                comp(part, arrangement, bar, bossa, 54);
            break;
        case Section::Reprise:
        case Section::Coda:
            comp(part, arrangement, bar, bossa, 60);
            break;
        }
    }
    return part;
}

// A warm pad under everything, fuller where the band is thin.
Part composePad(const Arrangement& arrangement)
{
    Part part = makePart("Pad", 3, {89, 72, 64, 72, 40});
    holdChords(part, arrangement, [](int bar) {
        switch (placeOfBar(bar).section) {
        case Section::Theme:
            return 40;
        case Section::SecondStrain:
            return 42;
        case Section::Interlude:
            return 46;
        case Section::WayBack:
            return 48;
        case Section::Reprise:
            return 46;
        case Section::Coda:
            return 42;
        }
        return 0;
    });
    return part;
}

// Slow strings for the interlude's second half, the way back and the theme's return.
Part composeStrings(const Arrangement& arrangement)
{
    Part part = makePart("Strings", 4, {49, 75, 80, 72, 0});
    holdChords(part, arrangement, [](int bar) {
        const Place place = placeOfBar(bar);
        switch (place.section) {
        case Section::Theme:
        case Section::SecondStrain:
        case Section::Coda:
            return 0;
        case Section::Interlude:
            return place.bar < 8 ? 0 : 42;
        case Section::WayBack:
            return 46;
        case Section::Reprise:
            return 48;
        }
        return 0;
    });
    return part;
}

} // namespace media::song
