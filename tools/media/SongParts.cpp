// SPDX-License-Identifier: GPL-3.0-or-later
// The game's looping background song, arranged for its band: each part played from the lead sheet.
#include "Song.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "SongSheet.h"

namespace media {

namespace {

using namespace song;

Part makePart(std::string_view name, int channel, const Mix& mix)
{
    return {std::string(name), channel, mix, {}, {}};
}

// The note sounds for gateTicks; callers pass less than the written length to articulate.
void addNote(Part& part, std::uint32_t tick, std::uint32_t gateTicks, int pitch, int velocity)
{
    part.notes.push_back({tick, gateTicks, pitch, velocity});
}

std::uint32_t gate(int lengthTicks, int percent)
{
    return static_cast<std::uint32_t>(std::max(1, lengthTicks * percent / 100));
}

// Electric piano for the theme, nylon guitar for the interlude's answer.
Part composeLead()
{
    constexpr std::uint8_t electricPiano = 4;
    constexpr std::uint8_t nylonGuitar = 24;
    Part part = makePart("Lead", 0, {electricPiano, 100, 64, 52, 20});
    int sectionStart = 0;
    for (const SectionSpan& span : form) {
        int base = 0;
        switch (span.section) {
        case Section::Intro:
            break;
        case Section::Theme:
            base = 74;
            break;
        case Section::Interlude:
            base = 78;
            break;
        case Section::Reprise:
            base = 82;
            break;
        case Section::Coda:
            base = 66;
            break;
        }
        if (span.section == Section::Interlude || span.section == Section::Reprise)
            part.programChanges.push_back(
                {tickOf(sectionStart, 0), span.section == Section::Interlude ? nylonGuitar : electricPiano});
        int eighth = 0; // from the start of the section
        for (const std::string_view phrase : tuneOf(span.section)) {
            for (const auto word : wordsOf(phrase)) {
                if (word == "|") {
                    if (eighth % eighthsPerBar != 0)
                        throw std::logic_error("tune of " + std::string(span.marker) + " misses a bar line");
                    continue;
                }
                const auto colon = word.find(':');
                const int length = std::stoi(std::string(word.substr(colon + 1)));
                const auto name = word.substr(0, colon);
                if (name != "r") {
                    const int inBar = eighth % eighthsPerBar;
                    const int accent = inBar == 0 ? 6 : inBar == 4 ? 3 : inBar % 2 == 1 ? -5 : 0;
                    addNote(part, tickOf(sectionStart, eighth), gate(length * ticksPerEighth, 94), pitchNamed(name),
                            base + accent);
                }
                eighth += length;
            }
        }
        if (eighth != (span.section == Section::Intro ? 0 : span.bars * eighthsPerBar))
            throw std::logic_error("tune of " + std::string(span.marker) + " does not fill its section");
        sectionStart += span.bars;
    }
    return part;
}

// The nylon guitar picks each chord in flowing eighths (low, middle, higher, top, back down);
// under the theme's return, where the strings fill in, it leaves gaps in a lighter figure. Every
// string rings until it is picked again or the chord changes. In the coda's last four bars it
// slows to quarters that ring to the bar line.
Part composeGuitar()
{
    Part part = makePart("Guitar", 1, {24, 96, 46, 48, 0});
    constexpr int rest = -1;
    constexpr std::array<int, eighthsPerBar> flowing = {0, 1, 2, 3, 2, 1, 2, 1};
    constexpr std::array<int, eighthsPerBar> lighter = {0, rest, 2, 3, rest, 1, 2, rest};
    for (int bar = 0; bar < barCount; ++bar) {
        const Place place = placeOfBar(bar);
        int velocity = 0;
        switch (place.section) {
        case Section::Intro:
            velocity = 46;
            break;
        case Section::Theme:
            velocity = 50;
            break;
        case Section::Interlude:
            continue; // the guitar has the tune
        case Section::Reprise:
            velocity = 54;
            break;
        case Section::Coda:
            velocity = place.bar < 4 ? 46 : 42;
            break;
        }
        if (place.section == Section::Coda && place.bar >= 4) {
            for (int step = 0; step < 4; ++step) {
                const int eighth = 2 * step;
                addNote(part, tickOf(bar, eighth), static_cast<std::uint32_t>((eighthsPerBar - eighth) * ticksPerEighth),
                        chordAt(bar, eighth).guitar[static_cast<std::size_t>(step)], velocity + (step == 0 ? 6 : 0));
            }
            continue;
        }
        const auto& courses = place.section == Section::Reprise ? lighter : flowing;
        for (int eighth = 0; eighth < eighthsPerBar; ++eighth) {
            const int course = courses[static_cast<std::size_t>(eighth)];
            if (course == rest)
                continue;
            int until = chordEnd(bar, eighth);
            for (int later = eighth + 1; later < until; ++later) {
                if (courses[static_cast<std::size_t>(later)] == course)
                    until = later;
            }
            const int accent = eighth == 0 ? 8 : eighth == 4 ? 4 : eighth % 2 == 1 ? -4 : 0;
            addNote(part, tickOf(bar, eighth), static_cast<std::uint32_t>((until - eighth) * ticksPerEighth),
                    chordAt(bar, eighth).guitar[static_cast<std::size_t>(course)], velocity + accent);
        }
    }
    return part;
}

// Plays the voicing of the chord at each eighth in hits, each held for its length (cut at a
// change of chord), with or without an offset.
struct Hit {
    int eighth = 0;
    int length = 1; // in eighths
    int velocity = 64;
};

void addChordHit(Part& part, int bar, const Hit& hit, int transpose, int gatePercent)
{
    const int length = std::min(hit.length, chordEnd(bar, hit.eighth) - hit.eighth);
    for (const int pitch : chordAt(bar, hit.eighth).voicing)
        addNote(part, tickOf(bar, hit.eighth), gate(length * ticksPerEighth, gatePercent), pitch + transpose, hit.velocity);
}

// Electric piano chords under the guitar's tune in the interlude: a long one on the bar line and
// a lighter push on the "and" of three.
Part composeKeys()
{
    Part part = makePart("Electric Piano", 2, {4, 88, 84, 56, 30});
    for (int bar = 0; bar < barCount; ++bar) {
        if (placeOfBar(bar).section != Section::Interlude)
            continue;
        addChordHit(part, bar, {0, 5, 46}, 0, 96);
        if (chordEnd(bar, 0) == eighthsPerBar / 2)
            addChordHit(part, bar, {4, 1, 40}, 0, 100);
        addChordHit(part, bar, {5, 3, 38}, 0, 96);
    }
    return part;
}

// Holds the voicing of every chord in the bars given a velocity (0 = silent there). A pitch that
// the next chord shares is tied over rather than struck again, so a slow pad or string section
// does not swell anew at every bar line.
template <typename VelocityOfBar>
void addHeldChords(Part& part, VelocityOfBar velocityOf)
{
    struct Held {
        std::uint32_t start = 0;
        int velocity = 0;
    };
    std::map<int, Held> held; // by pitch
    const auto release = [&](std::uint32_t tick, const std::array<int, 4>& keep) {
        for (auto note = held.begin(); note != held.end();) {
            if (std::find(keep.begin(), keep.end(), note->first) != keep.end()) {
                ++note;
                continue;
            }
            addNote(part, note->second.start, tick - note->second.start, note->first, note->second.velocity);
            note = held.erase(note);
        }
    };
    for (int bar = 0; bar < barCount; ++bar) {
        const int velocity = velocityOf(bar);
        for (int eighth = 0; eighth < eighthsPerBar; eighth = chordEnd(bar, eighth)) {
            const std::array<int, 4> voicing = velocity == 0 ? std::array<int, 4>{} : chordAt(bar, eighth).voicing;
            release(tickOf(bar, eighth), voicing);
            for (const int pitch : voicing) {
                if (velocity != 0 && !held.contains(pitch))
                    held[pitch] = {tickOf(bar, eighth), velocity};
            }
        }
    }
    release(songTicks, {});
}

// A soft pad holds every chord, a little louder where the band is thinner.
Part composePad()
{
    Part part = makePart("Pad", 3, {89, 76, 64, 72, 40});
    addHeldChords(part, [](int bar) {
        switch (placeOfBar(bar).section) {
        case Section::Intro:
            return 48;
        case Section::Theme:
            return 40;
        case Section::Interlude:
            return 42;
        case Section::Reprise:
            return 48;
        case Section::Coda:
            return 46;
        }
        return 0;
    });
    return part;
}

// Slow strings join for the theme's return and the first half of the coda.
Part composeStrings()
{
    Part part = makePart("Strings", 4, {49, 80, 80, 72, 0});
    addHeldChords(part, [](int bar) {
        const Place place = placeOfBar(bar);
        if (place.section == Section::Reprise)
            return 50;
        return place.section == Section::Coda && place.bar < 4 ? 42 : 0;
    });
    return part;
}

// An upright bass: whole notes where the song is still, root and fifth where it walks. The last
// bar of every four-bar phrase ends on a note a semitone under the next bar's root, leading into
// it; the song's last bar so leads back to the first.
Part composeBass()
{
    Part part = makePart("Bass", 5, {32, 104, 58, 24, 0});
    for (int bar = 0; bar < barCount; ++bar) {
        const Place place = placeOfBar(bar);
        bool walking = false;
        int velocity = 0;
        switch (place.section) {
        case Section::Intro:
            velocity = 62;
            break;
        case Section::Theme:
            walking = true;
            velocity = 76;
            break;
        case Section::Interlude:
            walking = place.bar >= 8;
            velocity = 66;
            break;
        case Section::Reprise:
            walking = true;
            velocity = 82;
            break;
        case Section::Coda:
            walking = place.bar < 4;
            velocity = 68;
            break;
        }
        const bool split = chordEnd(bar, 0) == eighthsPerBar / 2;
        const bool leading = place.bar % 4 == 3;
        const int approachEighth = leading ? 6 : eighthsPerBar; // where the leading note starts
        const Chord& first = chordAt(bar, 0);
        if (!walking && !split) {
            addNote(part, tickOf(bar, 0), gate(approachEighth * ticksPerEighth, 96), first.bassRoot, velocity);
        } else {
            const int secondPitch = split ? chordAt(bar, eighthsPerBar / 2).bassRoot : first.bassRoot + 7;
            addNote(part, tickOf(bar, 0), gate(4 * ticksPerEighth, 92), first.bassRoot, velocity + 4);
            addNote(part, tickOf(bar, 4), gate((approachEighth - 4) * ticksPerEighth, 88), secondPitch, velocity - 4);
        }
        if (leading) {
            const int next = chordAt((bar + 1) % barCount, 0).bassRoot;
            addNote(part, tickOf(bar, approachEighth), gate(2 * ticksPerEighth, 88), next - 1, velocity - 2);
        }
    }
    return part;
}

namespace drum { // the brush kit's keys
constexpr int kick = 36;
constexpr int tap = 38;
constexpr int swirl = 40;
constexpr int pedalHat = 44;
constexpr int ride = 51;
} // namespace drum

struct DrumStroke {
    int eighth = 0;
    int pitch = 0;
    int velocity = 64;
    int length = 1; // in eighths
};

// The theme's groove: a soft kick and a swirl on one and three, brush taps and the pedal hi-hat
// on two and four. The theme's first half plays only the swirls and taps.
constexpr std::array<DrumStroke, 8> brushGroove = {{
    {0, drum::kick, 64, 1}, {0, drum::swirl, 58, 2}, {2, drum::tap, 80, 1}, {2, drum::pedalHat, 44, 1},
    {4, drum::kick, 54, 1}, {4, drum::swirl, 50, 2}, {6, drum::tap, 80, 1}, {6, drum::pedalHat, 44, 1},
}};
// The theme's return adds a soft ride cymbal on every beat.
constexpr std::array<DrumStroke, 4> ridePattern = {{
    {0, drum::ride, 46, 2}, {2, drum::ride, 38, 2}, {4, drum::ride, 46, 2}, {6, drum::ride, 38, 2},
}};
// The interlude's second half only breathes: swirls and a whisper of ride.
constexpr std::array<DrumStroke, 3> interludeBrushes = {{
    {0, drum::swirl, 48, 2}, {0, drum::ride, 38, 2}, {4, drum::swirl, 42, 2},
}};
// Three rising taps lead into the next section.
constexpr std::array<DrumStroke, 3> pickup = {{{5, drum::tap, 52, 1}, {6, drum::tap, 62, 1}, {7, drum::tap, 74, 1}}};

Part composeDrums()
{
    constexpr std::uint8_t brushKit = 40;
    Part part = makePart("Brushes", 9, {brushKit, 104, 64, 40, 0});
    const auto play = [&part](int bar, const DrumStroke& stroke, int softer) {
        addNote(part, tickOf(bar, stroke.eighth), static_cast<std::uint32_t>(stroke.length * ticksPerEighth / 2),
                stroke.pitch, stroke.velocity - softer);
    };
    for (int bar = 0; bar < barCount; ++bar) {
        const Place place = placeOfBar(bar);
        const bool lastBar = place.bar == place.bars - 1;
        switch (place.section) {
        case Section::Intro:
            break;
        case Section::Theme:
        case Section::Reprise:
            for (const DrumStroke& stroke : brushGroove) {
                const bool light = stroke.pitch == drum::swirl || stroke.pitch == drum::tap;
                const bool sparse = place.section == Section::Theme && place.bar < place.bars / 2;
                if ((light || !sparse) && !(lastBar && stroke.eighth == 6 && stroke.pitch == drum::tap))
                    play(bar, stroke, 0);
            }
            if (place.section == Section::Reprise) {
                for (const DrumStroke& stroke : ridePattern)
                    play(bar, stroke, 0);
            }
            break;
        case Section::Interlude:
            if (place.bar >= 8) {
                for (const DrumStroke& stroke : interludeBrushes)
                    play(bar, stroke, 0);
            }
            break;
        case Section::Coda:
            if (place.bar < 4) {
                for (const DrumStroke& stroke : brushGroove)
                    play(bar, stroke, 10);
            }
            break;
        }
        if (lastBar && (place.section == Section::Theme || place.section == Section::Interlude)) {
            for (const DrumStroke& stroke : pickup)
                play(bar, stroke, 0);
        }
    }
    return part;
}

} // namespace

Score composeSong()
{
    Score score;
    score.title = "Zamiroka - Quiet Ledger";
    score.ticksPerQuarter = ticksPerQuarter;
    score.beatsPerMinute = beatsPerMinute;
    score.beatsPerBar = eighthsPerBar / 2;
    score.keySharps = -1; // F major: one flat
    score.endTick = songTicks;
    int bar = 0;
    for (const SectionSpan& span : form) {
        score.sections.push_back({tickOf(bar, 0), std::string(span.marker)});
        bar += span.bars;
    }
    score.parts = {composeLead(), composeGuitar(), composeKeys(), composePad(), composeStrings(), composeBass(),
                   composeDrums()};
    return score;
}

} // namespace media
