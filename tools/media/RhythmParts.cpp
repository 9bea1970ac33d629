// SPDX-License-Identifier: GPL-3.0-or-later
// The rhythm section: a bass in the bossa's long-short figure, and brushes with a side stick on
// the clave and a shaker.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "Arrangement.h"
#include "Voicing.h"

namespace media::song {

namespace {

// The bass keeps between G1 and B2, below the chords: a root from G1 to F#2, its fifth above or
// below.
constexpr int highestBass = 47;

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
    const int sparse = place.pass == 2 && place.section != Section::Coda ? 6 : 0;
    switch (place.section) {
    case Section::Theme:
        return 80 - sparse;
    case Section::SecondStrain:
        return 82 - sparse;
    case Section::Interlude:
        return 64 - sparse;
    case Section::WayBack:
        return (place.bar < 4 ? 72 : 78) - sparse;
    case Section::Reprise:
        return 86 - sparse;
    case Section::Coda:
        return 82 - sparse;
    }
    return 0;
}

// A bass note before it is written, with what it may become if it moves in parallel with the tune.
struct BassNote {
    std::uint32_t tick = 0;
    std::uint32_t gateTicks = 0;
    int pitch = 0;
    int velocity = 0;
    std::size_t span = 0;
    bool arrival = false; // the root as its chord arrives: moved only when nothing else helps
};

// Root on one, the fifth on the and of two and again on three, a step into the next bar on the
// and of four; with two chords in the bar the second takes beat three.
void bossaBar(std::vector<BassNote>& notes, const Arrangement& arrangement, int bar, const ChordSymbol& next, int velocity)
{
    const std::size_t firstSpan = arrangement.spanAt(tickOf(bar, 0));
    const std::size_t secondSpan = arrangement.spanAt(tickOf(bar, 4));
    const bool split = secondSpan != firstSpan;
    const ChordSymbol& first = arrangement.spans[firstSpan].chord;
    const ChordSymbol& second = arrangement.spans[secondSpan].chord;
    const int lead = approachPitch(second, arrangement.voicings[secondSpan], rootPitch(next));
    notes.push_back({tickOf(bar, 0), gate(3 * ticksPerEighth, 92), rootPitch(first), velocity + 4, firstSpan, true});
    notes.push_back({tickOf(bar, 3), gate(ticksPerEighth, 88), fifthPitch(first), velocity - 6, firstSpan, false});
    notes.push_back({tickOf(bar, 4), gate(3 * ticksPerEighth, 92), split ? rootPitch(second) : fifthPitch(first), velocity,
                     secondSpan, split});
    notes.push_back({tickOf(bar, 7), gate(ticksPerEighth, 88), lead, velocity - 6, secondSpan, false});
}

// Half notes where the band lays back: the root, then the fifth (or the second chord's root).
void twoFeelBar(std::vector<BassNote>& notes, const Arrangement& arrangement, int bar, int velocity)
{
    const std::size_t firstSpan = arrangement.spanAt(tickOf(bar, 0));
    const std::size_t secondSpan = arrangement.spanAt(tickOf(bar, 4));
    const bool split = secondSpan != firstSpan;
    const ChordSymbol& first = arrangement.spans[firstSpan].chord;
    notes.push_back({tickOf(bar, 0), gate(4 * ticksPerEighth, 94), rootPitch(first), velocity + 4, firstSpan, true});
    notes.push_back({tickOf(bar, 4), gate(4 * ticksPerEighth, 94),
                     split ? rootPitch(arrangement.spans[secondSpan].chord) : fifthPitch(first), velocity, secondSpan, split});
}

// Long notes where the song floats: the root as the chord arrives, its fifth when the chord
// stays for a second bar, and a step into the next chord on beat four.
void longBar(std::vector<BassNote>& notes, const Arrangement& arrangement, int bar, const ChordSymbol& next, int velocity)
{
    const std::size_t span = arrangement.spanAt(tickOf(bar, 0));
    const ChordSymbol& chord = arrangement.spans[span].chord;
    const bool held = span > 0 && arrangement.spans[span - 1].chord.name == chord.name;
    const std::uint32_t end = std::min(arrangement.spans[span].end, tickOf(bar + 1, 0));
    const bool leads = end == tickOf(bar + 1, 0) && next.name != chord.name;
    const std::uint32_t until = leads ? tickOf(bar, 6) : end;
    notes.push_back({tickOf(bar, 0), gate(until - tickOf(bar, 0), 96), held ? fifthPitch(chord) : rootPitch(chord), velocity,
                     span, !held});
    if (leads)
        notes.push_back({tickOf(bar, 6), gate(2 * ticksPerEighth, 92),
                         approachPitch(chord, arrangement.voicings[span], rootPitch(next)), velocity - 6, span, false});
    if (end < tickOf(bar + 1, 0)) {
        const ChordSymbol& second = arrangement.spans[span + 1].chord;
        notes.push_back({end, gate(tickOf(bar + 1, 0) - end, 96), rootPitch(second), velocity, span + 1, true});
    }
}

// The pitch sounding at a tick among notes sorted by start, or none.
template <typename Note>
std::optional<int> soundingAt(const std::vector<Note>& notes, std::uint32_t tick, const auto& endOf)
{
    const auto after = std::upper_bound(notes.begin(), notes.end(), tick,
                                        [](std::uint32_t at, const Note& note) { return at < note.start; });
    if (after == notes.begin())
        return std::nullopt;
    const Note& note = *(after - 1);
    return tick < endOf(note) ? std::optional<int>(note.pitch) : std::nullopt;
}

struct Sounding {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    int pitch = 0;
};

// The ticks at which the bass and the tune arrive together on a fifth or an octave (or unison)
// from the same interval, both having moved the same way: from one moment either of them strikes
// a note to the next, both sounding at each.
std::vector<std::uint32_t> parallelsWithTheTune(const std::vector<ScoreNote>& tune, const std::vector<BassNote>& bass)
{
    std::vector<Sounding> upper;
    for (const ScoreNote& note : tune)
        upper.push_back({note.start, note.start + note.length, note.pitch});
    std::vector<Sounding> lower;
    for (const BassNote& note : bass)
        lower.push_back({note.tick, note.tick + note.gateTicks, note.pitch});
    std::vector<std::uint32_t> moments;
    for (const auto* notes : {&upper, &lower}) {
        for (const Sounding& note : *notes)
            moments.push_back(note.start);
    }
    std::sort(moments.begin(), moments.end());
    moments.erase(std::unique(moments.begin(), moments.end()), moments.end());
    const auto endOf = [](const Sounding& note) { return note.end; };
    std::vector<std::uint32_t> found;
    std::optional<int> lastUpper;
    std::optional<int> lastLower;
    for (const std::uint32_t moment : moments) {
        const auto high = soundingAt(upper, moment, endOf);
        const auto low = soundingAt(lower, moment, endOf);
        if (high && low && lastUpper && lastLower && *high != *lastUpper && *low != *lastLower
            && (*high > *lastUpper) == (*low > *lastLower)) {
            const int before = pitchClass(*lastUpper - *lastLower);
            const int now = pitchClass(*high - *low);
            if (before == now && (now == 0 || now == 7))
                found.push_back(moment);
        }
        lastUpper = high;
        lastLower = low;
    }
    return found;
}

// Moves bass notes off parallel fifths and octaves with the tune: another tone of the chord, as
// near as can be, that rubs against nothing held with it. Roots arriving with their chord move
// only when no other note can.
void avoidParallels(std::vector<BassNote>& bass, const Arrangement& arrangement, const std::vector<ScoreNote>& tune)
{
    const auto rubsAgainstTune = [&](const BassNote& note, int pitch) {
        return std::any_of(arrangement.tune.begin(), arrangement.tune.end(), [&](const TuneNote& tune) {
            return tune.start < note.tick + note.gateTicks && note.tick < tune.start + tune.length && rub(pitch, tune.pitch);
        });
    };
    for (int round = 0; round < 200; ++round) {
        const auto parallels = parallelsWithTheTune(tune, bass);
        if (parallels.empty())
            return;
        bool moved = false;
        for (const bool arrivals : {false, true}) {
            const std::uint32_t at = parallels.front();
            // The bass note struck at the parallel, and the one before it.
            const auto struck = std::find_if(bass.begin(), bass.end(), [at](const BassNote& note) { return note.tick >= at; });
            for (auto candidate : {struck, struck == bass.begin() ? bass.end() : struck - 1}) {
                if (candidate == bass.end() || candidate->arrival != arrivals || moved)
                    continue;
                BassNote& note = *candidate;
                const ChordSymbol& chord = arrangement.spans[note.span].chord;
                const auto& voicing = arrangement.voicings[note.span];
                const int original = note.pitch;
                std::vector<int> choices;
                for (int pitch = 31; pitch <= highestBass; ++pitch) {
                    if (pitch != original && chord.contains(pitch) && std::abs(pitch - original) <= 7)
                        choices.push_back(pitch);
                }
                std::sort(choices.begin(), choices.end(),
                          [original](int a, int b) { return std::abs(a - original) < std::abs(b - original); });
                for (const int pitch : choices) {
                    if (std::any_of(voicing.begin(), voicing.end(), [pitch](int held) { return rub(pitch, held); })
                        || rubsAgainstTune(note, pitch))
                        continue;
                    note.pitch = pitch;
                    if (parallelsWithTheTune(tune, bass).size() < parallels.size()) {
                        moved = true;
                        break;
                    }
                    note.pitch = original;
                }
            }
        }
        if (!moved)
            throw std::logic_error("the bass cannot leave a parallel with the tune at tick " + std::to_string(parallels.front()));
    }
}

} // namespace

Part composeBass(const Arrangement& arrangement, const std::vector<ScoreNote>& tune)
{
    // Fingered bass: TimGM6mb's fullest bass in the upper partials, heard on small speakers too.
    Part part = makePart("Bass", 5, {33, 84, 58, 24, 0});
    std::vector<BassNote> notes;
    for (int bar = 0; bar < barCount(); ++bar) {
        const Place place = placeOfBar(bar);
        const ChordSymbol& next = arrangement.spans[arrangement.spanAt(tickOf((bar + 1) % barCount(), 0))].chord;
        const int velocity = bassVelocityOf(place);
        const bool floating = place.section == Section::Interlude || (place.section == Section::WayBack && place.bar < 4);
        if (floating)
            longBar(notes, arrangement, bar, next, velocity);
        else if (place.section == Section::SecondStrain)
            twoFeelBar(notes, arrangement, bar, velocity);
        else
            bossaBar(notes, arrangement, bar, next, velocity);
    }
    avoidParallels(notes, arrangement, tune);
    for (const BassNote& note : notes)
        addNote(part, note.tick, note.gateTicks, note.pitch, note.velocity);
    return part;
}

namespace {

namespace drum { // the brush kit's keys
constexpr int kick = 36;
constexpr int sideStick = 37;
constexpr int tap = 38;
constexpr int pedalHat = 44;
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

enum class Kit { Silent, Shaker, Clave, LaidBack, Heartbeat, Groove };

// The sparse third pass keeps the kit light until its coda.
Kit kitOf(const Place& place)
{
    const bool sparse = place.pass == 2;
    switch (place.section) {
    case Section::Theme:
        return sparse ? Kit::Clave : Kit::Groove;
    case Section::SecondStrain:
        return Kit::LaidBack;
    case Section::Coda:
        return Kit::Groove;
    case Section::Interlude:
        return place.bar < 8 ? Kit::Silent : Kit::Shaker;
    case Section::WayBack: // the band comes back in, a layer every two bars
        return std::array{Kit::Shaker, Kit::Clave, Kit::Heartbeat, Kit::Groove}[static_cast<std::size_t>(place.bar / 2)];
    case Section::Reprise:
        return sparse ? Kit::Heartbeat : Kit::Groove;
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
        // A shaker on every eighth, leaning on the off-beats; none where the band lays back,
        // keeping only the clave, the kick on one and three and the pedal hi-hat on two and four.
        const int softer = place.section == Section::Interlude || place.section == Section::WayBack ? 8 : 0;
        if (kit != Kit::LaidBack) {
            for (int eighth = 0; eighth < eighthsPerBar; ++eighth)
                play(bar, eighth, drum::maracas, (eighth % 2 == 1 ? 40 : 30) - softer);
        }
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
        for (const Stroke& stroke : heartbeat) {
            if (kit != Kit::LaidBack || stroke.eighth % 2 == 0)
                play(bar, stroke.eighth, stroke.pitch, stroke.velocity - softer);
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
