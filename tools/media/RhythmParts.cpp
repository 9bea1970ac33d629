// SPDX-License-Identifier: GPL-3.0-or-later
// The rhythm section: an upright bass in the bossa's long-short figure, and brushes with a side
// stick on the clave and a shaker.
#include <algorithm>
#include <array>

#include "Arrangement.h"
#include "Voicing.h"

namespace media::song {

namespace {

// The bass keeps between G1 and D3: a root from G1 to F#2, its fifth above or below.
int rootPitch(const ChordSymbol& chord)
{
    constexpr int lowestRoot = 31;
    return lowestRoot + pitchClass(chord.root - lowestRoot);
}

int fifthPitch(const ChordSymbol& chord)
{
    const int root = rootPitch(chord);
    return root + 7 <= 45 ? root + 7 : root - 5;
}

// A tone of the chord a step from the next root, which leads into it without leaving the
// harmony or rubbing against the voicing held over it; the fifth when no tone lies that close,
// or when the next chord stands on the same root.
int approachPitch(const ChordSymbol& chord, const std::vector<int>& voicing, int nextRoot)
{
    if (pitchClass(nextRoot) == chord.root)
        return fifthPitch(chord);
    for (const int step : {-1, 1, -2, 2}) {
        const int pitch = nextRoot + step;
        const bool rubs = std::any_of(voicing.begin(), voicing.end(), [&](int held) { return rub(pitch, held); });
        if (chord.contains(pitch) && !rubs)
            return pitch;
    }
    return fifthPitch(chord);
}

int bassVelocityOf(const Place& place)
{
    switch (place.section) {
    case Section::Theme:
        return 78;
    case Section::SecondStrain:
        return 80;
    case Section::Interlude:
        return 60;
    case Section::WayBack:
        return place.bar < 4 ? 70 : 76;
    case Section::Reprise:
        return 84;
    case Section::Coda:
        return 80;
    }
    return 0;
}

// Root on one, the fifth on the and of two and again on three, a step into the next bar on the
// and of four; with two chords in the bar the second takes beat three.
void bossaBar(Part& part, const Arrangement& arrangement, int bar, const ChordSymbol& next, int velocity)
{
    const std::size_t firstSpan = arrangement.spanAt(tickOf(bar, 0));
    const std::size_t secondSpan = arrangement.spanAt(tickOf(bar, 4));
    const bool split = secondSpan != firstSpan;
    const ChordSymbol& first = arrangement.spans[firstSpan].chord;
    const ChordSymbol& second = arrangement.spans[secondSpan].chord;
    const int lead = approachPitch(second, arrangement.voicings[secondSpan], rootPitch(next));
    addNote(part, tickOf(bar, 0), gate(3 * ticksPerEighth, 92), rootPitch(first), velocity + 4);
    addNote(part, tickOf(bar, 3), gate(ticksPerEighth, 88), fifthPitch(first), velocity - 6);
    addNote(part, tickOf(bar, 4), gate(3 * ticksPerEighth, 92), split ? rootPitch(second) : fifthPitch(first), velocity);
    addNote(part, tickOf(bar, 7), gate(ticksPerEighth, 88), lead, velocity - 6);
}

// Long notes where the song floats: the root as the chord arrives, its fifth when the chord
// stays for a second bar, and a step into the next chord on beat four.
void longBar(Part& part, const Arrangement& arrangement, int bar, const ChordSymbol& next, int velocity)
{
    const std::size_t span = arrangement.spanAt(tickOf(bar, 0));
    const ChordSymbol& chord = arrangement.spans[span].chord;
    const bool held = span > 0 && arrangement.spans[span - 1].chord.name == chord.name;
    const std::uint32_t end = std::min(arrangement.spans[span].end, tickOf(bar + 1, 0));
    const bool leads = end == tickOf(bar + 1, 0) && next.name != chord.name;
    const std::uint32_t until = leads ? tickOf(bar, 6) : end;
    addNote(part, tickOf(bar, 0), gate(until - tickOf(bar, 0), 96), held ? fifthPitch(chord) : rootPitch(chord), velocity);
    if (leads)
        addNote(part, tickOf(bar, 6), gate(2 * ticksPerEighth, 92),
                approachPitch(chord, arrangement.voicings[span], rootPitch(next)), velocity - 6);
    if (end < tickOf(bar + 1, 0)) {
        const ChordSymbol& second = arrangement.spans[span + 1].chord;
        addNote(part, end, gate(tickOf(bar + 1, 0) - end, 96), rootPitch(second), velocity);
    }
}

} // namespace

Part composeBass(const Arrangement& arrangement)
{
    Part part = makePart("Bass", 5, {32, 94, 58, 24, 0});
    for (int bar = 0; bar < barCount(); ++bar) {
        const Place place = placeOfBar(bar);
        const ChordSymbol& next = arrangement.spans[arrangement.spanAt(tickOf((bar + 1) % barCount(), 0))].chord;
        const int velocity = bassVelocityOf(place);
        const bool floating = place.section == Section::Interlude || (place.section == Section::WayBack && place.bar < 4);
        if (floating)
            longBar(part, arrangement, bar, next, velocity);
        else
            bossaBar(part, arrangement, bar, next, velocity);
    }
    return part;
}

namespace {

namespace drum { // the brush kit's keys
constexpr int kick = 36;
constexpr int sideStick = 37;
constexpr int tap = 38;
constexpr int pedalHat = 44;
constexpr int ride = 51;
constexpr int cabasa = 69;
constexpr int maracas = 70;
} // namespace drum

struct Stroke {
    int eighth = 0;
    int pitch = 0;
    int velocity = 64;
};

// The bossa's heartbeat: a soft kick on one and three with its pick-ups, the pedal hi-hat on
// two and four.
constexpr std::array<Stroke, 6> heartbeat = {{
    {0, drum::kick, 58}, {3, drum::kick, 36}, {4, drum::kick, 50}, {7, drum::kick, 36},
    {2, drum::pedalHat, 36}, {6, drum::pedalHat, 36},
}};
// The side stick on a two-bar clave: three strokes, then two.
constexpr std::array<Stroke, 5> clave = {{
    {0, drum::sideStick, 62}, {3, drum::sideStick, 56}, {6, drum::sideStick, 58},
    {8 + 2, drum::sideStick, 58}, {8 + 4, drum::sideStick, 56},
}};
// The theme's return rides a cymbal on the beats.
constexpr std::array<Stroke, 4> ridePattern = {{
    {0, drum::ride, 46}, {2, drum::ride, 36}, {4, drum::ride, 44}, {6, drum::ride, 36},
}};

enum class Kit { Silent, Shaker, Clave, Heartbeat, Groove, Ride };

Kit kitOf(const Place& place)
{
    switch (place.section) {
    case Section::Theme:
    case Section::SecondStrain:
    case Section::Coda:
        return Kit::Groove;
    case Section::Interlude:
        return place.bar < 8 ? Kit::Silent : Kit::Shaker;
    case Section::WayBack: // the band comes back in, a layer every two bars
        return std::array{Kit::Shaker, Kit::Clave, Kit::Heartbeat, Kit::Groove}[static_cast<std::size_t>(place.bar / 2)];
    case Section::Reprise:
        return Kit::Ride;
    }
    return Kit::Silent;
}

} // namespace

Part composeDrums()
{
    constexpr std::uint8_t brushKit = 40;
    Part part = makePart("Brushes", 9, {brushKit, 115, 64, 40, 0});
    const auto play = [&part](int bar, int eighth, int pitch, int velocity) {
        addNote(part, tickOf(bar, eighth), ticksPerEighth / 2, pitch, velocity);
    };
    for (int bar = 0; bar < barCount(); ++bar) {
        const Place place = placeOfBar(bar);
        const Kit kit = kitOf(place);
        const bool lastBar = place.bar == place.bars - 1;
        if (kit == Kit::Silent)
            continue;
        // A shaker on every eighth, leaning on the off-beats; the brighter cabasa, played
        // lighter, in the second strain.
        const int shaker = place.section == Section::SecondStrain ? drum::cabasa : drum::maracas;
        const int softer = place.section == Section::Interlude || place.section == Section::WayBack ? 8 : 0;
        const int lighter = shaker == drum::cabasa ? 10 : 0;
        for (int eighth = 0; eighth < eighthsPerBar; ++eighth)
            play(bar, eighth, shaker, (eighth % 2 == 1 ? 40 : 30) - softer - lighter);
        if (kit == Kit::Shaker)
            continue;
        const bool fill = place.section == Section::WayBack && lastBar;
        for (const Stroke& stroke : clave) {
            const int eighth = stroke.eighth - 8 * (bar % 2);
            if (eighth >= 0 && eighth < eighthsPerBar && !(fill && eighth >= 4))
                play(bar, eighth, stroke.pitch, stroke.velocity - softer);
        }
        if (kit == Kit::Clave)
            continue;
        for (const Stroke& stroke : heartbeat)
            play(bar, stroke.eighth, stroke.pitch, stroke.velocity - softer);
        if (kit == Kit::Ride) {
            for (const Stroke& stroke : ridePattern)
                play(bar, stroke.eighth, stroke.pitch, stroke.velocity);
        }
        // Brush taps lead into the next section: a crescendo of four into the theme's return,
        // a lighter pick-up elsewhere.
        if (fill) {
            for (int eighth = 4; eighth < eighthsPerBar; ++eighth)
                play(bar, eighth, drum::tap, 40 + 8 * (eighth - 4));
        } else if (lastBar && (place.section == Section::Theme || place.section == Section::Coda)) {
            for (int eighth = 5; eighth < eighthsPerBar; ++eighth)
                play(bar, eighth, drum::tap, 36 + 8 * (eighth - 5));
        }
    }
    return part;
}

} // namespace media::song
