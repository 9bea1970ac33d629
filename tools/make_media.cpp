// SPDX-License-Identifier: GPL-3.0-or-later
// Composes the game's song and its three sound effects and writes them into a folder.
//
// Usage: make_media OUTDIR
// Writes music001.mid (the looping background song) and sound001.wav, sound002.wav,
// sound003.wav (purchase, sale, financing). Only integer arithmetic is used, so every run on
// every platform writes the same bytes: no clock, no library randomness, no floating point.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

/* ---- Byte writing ---- */

void appendBigEndian(Bytes& out, std::uint32_t value, int byteCount)
{
    for (int shift = 8 * (byteCount - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFFu));
}

void appendLittleEndian(Bytes& out, std::uint32_t value, int byteCount)
{
    for (int index = 0; index < byteCount; ++index)
        out.push_back(static_cast<std::uint8_t>((value >> (8 * index)) & 0xFFu));
}

void appendText(Bytes& out, std::string_view text)
{
    for (const char character : text)
        out.push_back(static_cast<std::uint8_t>(character));
}

// MIDI's variable-length quantity: seven bits a byte, most significant first, high bit = more.
void appendVariableLength(Bytes& out, std::uint32_t value)
{
    std::array<std::uint8_t, 5> groups{};
    int count = 0;
    do {
        groups[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(value & 0x7Fu);
        value >>= 7;
    } while (value != 0);
    while (count > 1)
        out.push_back(static_cast<std::uint8_t>(groups[static_cast<std::size_t>(--count)] | 0x80u));
    out.push_back(groups[0]);
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

/* ---- Pitch names ---- */

// "C4" is middle C (MIDI 60); a sharp or flat follows the letter: "F#3", "Bb4".
int pitchNamed(std::string_view name)
{
    constexpr std::string_view letters = "C D EF G A B";
    const auto letter = letters.find(name.empty() ? '?' : name.front());
    if (letter == std::string_view::npos || name.front() == ' ')
        throw std::invalid_argument("bad pitch " + std::string(name));
    int pitch = static_cast<int>(letter);
    std::size_t next = 1;
    if (next < name.size() && name[next] == '#') {
        ++pitch;
        ++next;
    } else if (next < name.size() && name[next] == 'b') {
        --pitch;
        ++next;
    }
    if (next + 1 != name.size() || name[next] < '0' || name[next] > '8')
        throw std::invalid_argument("bad pitch " + std::string(name));
    return pitch + 12 * (name[next] - '0' + 1);
}

std::vector<std::string_view> wordsOf(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = std::min(text.find(' ', start), text.size());
        if (end > start)
            words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

/* ---- The song: form, harmony and tune ---- */

constexpr int ticksPerQuarter = 480;
constexpr int ticksPerEighth = ticksPerQuarter / 2;
constexpr int ticksPerSixteenth = ticksPerQuarter / 4;
constexpr int eighthsPerBar = 8;
constexpr int ticksPerBar = ticksPerEighth * eighthsPerBar;
constexpr int barsPerSection = 8;
constexpr int barCount = 4 * barsPerSection;
constexpr std::uint32_t songTicks = ticksPerBar * barCount;
constexpr int beatsPerMinute = 124;
constexpr std::uint32_t microsecondsPerQuarter = (60'000'000 + beatsPerMinute / 2) / beatsPerMinute;

// Four eight-bar sections in C major: the theme; its answer, which adds a string pad; the
// bridge, with brass stabs and a ride cymbal; the theme again with the whole band. The last bar
// is a G7 whose final tune note steps up into the first, so the end of the file joins its start
// like one more bar.
enum class Section { Theme, Answer, Bridge, Reprise };

Section sectionOfBar(int bar)
{
    switch (bar / barsPerSection) {
    case 0:
        return Section::Theme;
    case 1:
        return Section::Answer;
    case 2:
        return Section::Bridge;
    default:
        return Section::Reprise;
    }
}

// One chord name per bar; two names share the bar half and half.
constexpr std::array<std::string_view, barCount> chordChart = {
    "C", "Am", "F", "G", "C", "Am", "Dm", "G7",       // theme: a half close on G7
    "C", "Am", "F", "G", "Em", "Am", "Dm G7", "C",    // answer: a full close on C
    "F", "G", "Em", "Am", "Dm7", "Em7", "F", "G7",    // bridge: climbing from the subdominant
    "C", "Am", "F", "G", "C", "Am", "Dm", "G7",       // reprise: G7 leads back to the top
};

// The tune, a bar per entry: pitch name (or r for a rest) and its length in eighths; each bar
// fills exactly eight eighths. The theme's hook climbs a C arpeggio and turns on the leading note.
constexpr std::array<std::string_view, barsPerSection> themeTune = {
    "E5:1 G5:1 C6:2 B5:1 C6:1 G5:2",
    "A5:3 G5:1 E5:2 r:2",
    "F5:1 A5:1 C6:2 D6:1 C6:1 A5:2",
    "B5:3 A5:1 G5:4",
    "E5:1 G5:1 C6:2 B5:1 C6:1 E6:2",
    "D6:1 C6:1 A5:2 E5:2 r:1 E5:1",
    "F5:1 A5:1 D6:2 C6:1 A5:1 F5:2",
    "B5:2 A5:1 G5:1 F5:2 D5:2",
};

// The answer repeats the theme's first phrase, then sequences the hook up a third and closes.
constexpr std::array<std::string_view, barsPerSection / 2> answerEnding = {
    "G5:1 B5:1 E6:2 D6:1 B5:1 G5:2",
    "A5:1 C6:1 E6:2 D6:1 C6:1 A5:2",
    "F5:1 A5:1 D6:1 C6:1 B5:1 G5:1 D6:2",
    "C6:4 r:2 A5:1 B5:1",
};

// The bridge swaps the running eighths for a 3+3+2 figure that the band plays with it.
constexpr std::array<std::string_view, barsPerSection> bridgeTune = {
    "C6:3 A5:3 F5:2",
    "D6:3 B5:3 G5:2",
    "E6:3 B5:3 G5:2",
    "E6:2 D6:1 C6:1 B5:2 A5:2",
    "A5:3 C6:3 D6:2",
    "B5:3 D6:3 E6:2",
    "F6:2 E6:1 D6:1 C6:2 A5:2",
    "B5:2 D6:1 B5:1 G5:2 r:1 D5:1",
};

std::string_view tuneOfBar(int bar)
{
    const auto inSection = static_cast<std::size_t>(bar % barsPerSection);
    switch (sectionOfBar(bar)) {
    case Section::Theme:
    case Section::Reprise:
        return themeTune[inSection];
    case Section::Answer:
        return inSection < answerEnding.size() ? themeTune[inSection]
                                               : answerEnding[inSection - answerEnding.size()];
    case Section::Bridge:
        return bridgeTune[inSection];
    }
    return {};
}

// Keyboard voicings stay between D4 and C5, under the tune (D5 and up) and over the bass.
struct Chord {
    std::string_view name;
    int bassRoot = 0;             // MIDI pitch, A1..G2
    std::array<int, 4> voicing{}; // MIDI pitches, lowest first; 0 = unused
};

constexpr std::array<Chord, 9> chordTable = {{
    {"C", 36, {64, 67, 72, 0}},
    {"Am", 33, {64, 69, 72, 0}},
    {"F", 41, {65, 69, 72, 0}},
    {"G", 43, {62, 67, 71, 0}},
    {"G7", 43, {62, 65, 67, 71}},
    {"Dm", 38, {62, 65, 69, 0}},
    {"Dm7", 38, {62, 65, 69, 72}},
    {"Em", 40, {64, 67, 71, 0}},
    {"Em7", 40, {62, 64, 67, 71}},
}};

const Chord& chordAt(int bar, int eighth)
{
    const auto names = wordsOf(chordChart[static_cast<std::size_t>(bar)]);
    const auto name = names.size() == 2 && eighth >= eighthsPerBar / 2 ? names[1] : names[0];
    for (const Chord& chord : chordTable) {
        if (chord.name == name)
            return chord;
    }
    throw std::invalid_argument("unknown chord " + std::string(name));
}

std::uint32_t tickOf(int bar, int eighth)
{
    return static_cast<std::uint32_t>(bar * ticksPerBar + eighth * ticksPerEighth);
}

/* ---- MIDI tracks ---- */

// At one tick, set-up goes first and a note's end comes before the next note's start, so a
// repeated pitch is released and struck again rather than cut off.
enum class EventOrder { Setup = 0, NoteOff = 1, NoteOn = 2 };

struct MidiEvent {
    std::uint32_t tick = 0;
    EventOrder order = EventOrder::Setup;
    Bytes data; // status byte onwards
};

struct MidiTrack {
    int channel = 0; // 0-based: 9 is General MIDI's percussion channel 10
    std::vector<MidiEvent> events;
};

void addEvent(MidiTrack& track, std::uint32_t tick, EventOrder order, Bytes data)
{
    track.events.push_back({tick, order, std::move(data)});
}

void addMeta(MidiTrack& track, std::uint8_t type, const Bytes& payload)
{
    Bytes data = {0xFF, type};
    appendVariableLength(data, static_cast<std::uint32_t>(payload.size()));
    data.insert(data.end(), payload.begin(), payload.end());
    addEvent(track, 0, EventOrder::Setup, std::move(data));
}

void addTrackName(MidiTrack& track, std::string_view name)
{
    Bytes payload;
    appendText(payload, name);
    addMeta(track, 0x03, payload);
}

void addController(MidiTrack& track, std::uint8_t controller, std::uint8_t value)
{
    addEvent(track, 0, EventOrder::Setup,
             {static_cast<std::uint8_t>(0xB0 | track.channel), controller, value});
}

struct Mix {
    std::uint8_t program = 0; // General MIDI program, 0-based
    std::uint8_t volume = 100;
    std::uint8_t pan = 64;    // 0 left, 64 centre, 127 right
    std::uint8_t reverb = 40;
    std::uint8_t chorus = 0;
};

MidiTrack makeInstrumentTrack(std::string_view name, int channel, const Mix& mix)
{
    MidiTrack track;
    track.channel = channel;
    addTrackName(track, name);
    addController(track, 121, 0); // reset controllers, so a looping player starts clean
    addController(track, 0, 0);   // bank select: General MIDI bank
    addController(track, 32, 0);
    addEvent(track, 0, EventOrder::Setup, {static_cast<std::uint8_t>(0xC0 | channel), mix.program});
    addController(track, 7, mix.volume);
    addController(track, 10, mix.pan);
    addController(track, 91, mix.reverb);
    addController(track, 93, mix.chorus);
    return track;
}

// The note sounds for gateTicks; callers pass less than the written length to articulate.
void addNote(MidiTrack& track, std::uint32_t tick, std::uint32_t gateTicks, int pitch, int velocity)
{
    if (gateTicks == 0 || tick + gateTicks > songTicks || pitch < 0 || pitch > 127 || velocity < 1
        || velocity > 127)
        throw std::logic_error("note outside the song");
    const auto channel = static_cast<std::uint8_t>(track.channel);
    addEvent(track, tick, EventOrder::NoteOn,
             {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(pitch),
              static_cast<std::uint8_t>(velocity)});
    addEvent(track, tick + gateTicks, EventOrder::NoteOff,
             {static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(pitch), 64});
}

std::uint32_t gate(int lengthTicks, int percent)
{
    return static_cast<std::uint32_t>(std::max(1, lengthTicks * percent / 100));
}

// Every track ends at the song's last bar line, so the player's end-of-song is the loop point.
Bytes encodeTrack(MidiTrack track)
{
    std::stable_sort(track.events.begin(), track.events.end(), [](const MidiEvent& a, const MidiEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    Bytes body;
    std::uint32_t now = 0;
    for (const MidiEvent& event : track.events) {
        appendVariableLength(body, event.tick - now);
        body.insert(body.end(), event.data.begin(), event.data.end());
        now = event.tick;
    }
    appendVariableLength(body, songTicks - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});

    Bytes chunk;
    appendText(chunk, "MTrk");
    appendBigEndian(chunk, static_cast<std::uint32_t>(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

/* ---- The parts ---- */

MidiTrack composeConductor()
{
    MidiTrack track;
    addTrackName(track, "Zamiroka - Market Opening");
    addMeta(track, 0x58, {4, 2, 24, 8});  // 4/4, metronome every quarter
    addMeta(track, 0x59, {0, 0});         // C major
    Bytes tempo;
    appendBigEndian(tempo, microsecondsPerQuarter, 3);
    addMeta(track, 0x51, tempo);
    return track;
}

int tuneVelocity(int eighth)
{
    if (eighth == 0)
        return 104;
    if (eighth == 4)
        return 98;
    return eighth % 2 == 0 ? 92 : 86;
}

MidiTrack composeTune()
{
    MidiTrack track = makeInstrumentTrack("Vibraphone", 0, {11, 120, 64, 48, 0});
    for (int bar = 0; bar < barCount; ++bar) {
        int eighth = 0;
        for (const auto word : wordsOf(tuneOfBar(bar))) {
            const auto colon = word.find(':');
            const int length = std::stoi(std::string(word.substr(colon + 1)));
            const auto name = word.substr(0, colon);
            if (name != "r")
                addNote(track, tickOf(bar, eighth), gate(length * ticksPerEighth, 92), pitchNamed(name),
                        tuneVelocity(eighth));
            eighth += length;
        }
        if (eighth != eighthsPerBar)
            throw std::logic_error("tune bar " + std::to_string(bar + 1) + " does not fill the bar");
    }
    return track;
}

struct Hit {
    int eighth = 0;
    int length = 1;   // in eighths
    int velocity = 64;
};

// The theme pushes with an anticipation on the "and" of two; the bridge follows its 3+3+2 figure.
constexpr std::array<Hit, 4> themeComping = {{{0, 2, 74}, {3, 1, 62}, {4, 2, 68}, {6, 2, 60}}};
constexpr std::array<Hit, 3> bridgeComping = {{{0, 3, 68}, {3, 3, 62}, {6, 2, 64}}};

void addChordHits(MidiTrack& track, int bar, const Hit* begin, const Hit* end, int gatePercent)
{
    for (const Hit* hit = begin; hit != end; ++hit) {
        for (const int pitch : chordAt(bar, hit->eighth).voicing) {
            if (pitch != 0)
                addNote(track, tickOf(bar, hit->eighth), gate(hit->length * ticksPerEighth, gatePercent), pitch,
                        hit->velocity);
        }
    }
}

MidiTrack composeKeys()
{
    MidiTrack track = makeInstrumentTrack("Electric Piano", 1, {4, 80, 40, 40, 30});
    for (int bar = 0; bar < barCount; ++bar) {
        if (sectionOfBar(bar) == Section::Bridge)
            addChordHits(track, bar, bridgeComping.begin(), bridgeComping.end(), 90);
        else
            addChordHits(track, bar, themeComping.begin(), themeComping.end(), 80);
    }
    return track;
}

// Held chords an octave under the keyboard, from the answer on.
MidiTrack composeStrings()
{
    MidiTrack track = makeInstrumentTrack("Strings", 2, {48, 50, 88, 64, 20});
    for (int bar = barsPerSection; bar < barCount; ++bar) {
        const int velocity = sectionOfBar(bar) == Section::Bridge ? 52 : 44;
        const bool split = wordsOf(chordChart[static_cast<std::size_t>(bar)]).size() == 2;
        const int halves = split ? 2 : 1;
        for (int half = 0; half < halves; ++half) {
            const int eighth = half * eighthsPerBar / 2;
            for (const int pitch : chordAt(bar, eighth).voicing) {
                if (pitch != 0)
                    addNote(track, tickOf(bar, eighth), gate(ticksPerBar / halves, 98), pitch - 12, velocity);
            }
        }
    }
    return track;
}

// The theme's bass pumps eighths with octave jumps; the bridge's follows the 3+3+2 figure.
MidiTrack composeBass()
{
    MidiTrack track = makeInstrumentTrack("Bass", 3, {33, 104, 64, 12, 0});
    constexpr std::array<int, eighthsPerBar> pumpingSteps = {0, 0, 12, 0, 0, 0, 12, 7};
    constexpr std::array<Hit, 4> bridgeSteps = {{{0, 3, 96}, {3, 3, 88}, {6, 1, 84}, {7, 1, 80}}};
    constexpr std::array<int, 4> bridgeIntervals = {0, 0, 12, 7};
    for (int bar = 0; bar < barCount; ++bar) {
        if (sectionOfBar(bar) == Section::Bridge) {
            for (std::size_t index = 0; index < bridgeSteps.size(); ++index) {
                const Hit& hit = bridgeSteps[index];
                addNote(track, tickOf(bar, hit.eighth), gate(hit.length * ticksPerEighth, 85),
                        chordAt(bar, hit.eighth).bassRoot + bridgeIntervals[index], hit.velocity);
            }
            continue;
        }
        for (int eighth = 0; eighth < eighthsPerBar; ++eighth) {
            const int velocity = eighth == 0 ? 100 : eighth % 2 == 0 ? 90 : 78;
            addNote(track, tickOf(bar, eighth), gate(ticksPerEighth, 65),
                    chordAt(bar, eighth).bassRoot + pumpingSteps[static_cast<std::size_t>(eighth)], velocity);
        }
    }
    return track;
}

// Brass answers the bridge's tune on its off-beat accents.
MidiTrack composeBrass()
{
    MidiTrack track = makeInstrumentTrack("Brass", 4, {61, 110, 80, 40, 0});
    constexpr std::array<Hit, 2> stabs = {{{3, 1, 100}, {6, 1, 96}}};
    for (int bar = 2 * barsPerSection; bar < 3 * barsPerSection; ++bar)
        addChordHits(track, bar, stabs.begin(), stabs.end(), 75);
    return track;
}

namespace drum {
constexpr int kick = 36;
constexpr int snare = 38;
constexpr int clap = 39;
constexpr int closedHat = 42;
constexpr int lowTom = 45;
constexpr int openHat = 46;
constexpr int lowMidTom = 47;
constexpr int highMidTom = 48;
constexpr int crash = 49;
constexpr int highTom = 50;
constexpr int ride = 51;
constexpr int tambourine = 54;
} // namespace drum

struct DrumStroke {
    int sixteenth = 0; // 0..15 within the bar
    int pitch = 0;
    int velocity = 64;
};

// A one-beat fill closes the theme and the bridge, a two-beat fill the answer and the reprise
// (the last one runs into the crash at the top of the loop).
constexpr std::array<DrumStroke, 4> shortFill = {{
    {12, drum::snare, 72}, {13, drum::snare, 64}, {14, drum::highTom, 80}, {15, drum::lowMidTom, 88},
}};
constexpr std::array<DrumStroke, 9> longFill = {{
    {8, drum::kick, 90}, {8, drum::snare, 66}, {9, drum::snare, 58}, {10, drum::snare, 72}, {11, drum::snare, 64},
    {12, drum::highTom, 80}, {13, drum::highMidTom, 76}, {14, drum::lowMidTom, 88}, {15, drum::lowTom, 94},
}};

MidiTrack composeDrums()
{
    MidiTrack track = makeInstrumentTrack("Drums", 9, {0, 100, 64, 36, 0});
    const auto strike = [&track](int bar, int sixteenth, int pitch, int velocity) {
        addNote(track, static_cast<std::uint32_t>(bar * ticksPerBar + sixteenth * ticksPerSixteenth),
                ticksPerSixteenth / 2, pitch, velocity);
    };
    for (int bar = 0; bar < barCount; ++bar) {
        const Section section = sectionOfBar(bar);
        const int inSection = bar % barsPerSection;
        const bool lastBar = inSection == barsPerSection - 1;
        const bool longFillBar = lastBar && (section == Section::Answer || section == Section::Reprise);
        const int fillStart = !lastBar ? 16 : longFillBar ? 8 : 12;

        if (inSection == 0)
            strike(bar, 0, drum::crash, 84);
        for (int eighth = 0; eighth < eighthsPerBar; ++eighth) {
            const int sixteenth = 2 * eighth;
            if (sixteenth >= fillStart)
                break;
            if (eighth == 0 || eighth == 3 || eighth == 4)
                strike(bar, sixteenth, drum::kick, eighth == 0 ? 96 : 84);
            if (eighth == 2 || eighth == 6) {
                strike(bar, sixteenth, drum::snare, 86);
                if (section == Section::Bridge)
                    strike(bar, sixteenth, drum::clap, 60);
                if (section == Section::Answer || section == Section::Reprise)
                    strike(bar, sixteenth, drum::tambourine, 52);
            }
            if (eighth == 0 && inSection == 0)
                continue; // the crash takes the cymbal's place
            const int cymbalVelocity = eighth % 2 == 0 ? 58 : 44;
            if (section == Section::Bridge)
                strike(bar, sixteenth, drum::ride, cymbalVelocity + 4);
            else if (section == Section::Reprise && eighth == 7 && inSection % 2 == 1)
                strike(bar, sixteenth, drum::openHat, 54);
            else
                strike(bar, sixteenth, drum::closedHat, cymbalVelocity);
        }
        if (lastBar) {
            const DrumStroke* begin = longFillBar ? longFill.data() : shortFill.data();
            const DrumStroke* end = begin + (longFillBar ? longFill.size() : shortFill.size());
            for (const DrumStroke* stroke = begin; stroke != end; ++stroke)
                strike(bar, stroke->sixteenth, stroke->pitch, stroke->velocity);
        }
    }
    return track;
}

Bytes composeSong()
{
    const std::vector<MidiTrack> tracks = {composeConductor(), composeTune(),  composeKeys(),
                                           composeStrings(),   composeBass(),  composeBrass(),
                                           composeDrums()};
    Bytes song;
    appendText(song, "MThd");
    appendBigEndian(song, 6, 4);
    appendBigEndian(song, 1, 2); // format 1: simultaneous tracks
    appendBigEndian(song, static_cast<std::uint32_t>(tracks.size()), 2);
    appendBigEndian(song, ticksPerQuarter, 2);
    for (const MidiTrack& track : tracks) {
        const Bytes chunk = encodeTrack(track);
        song.insert(song.end(), chunk.begin(), chunk.end());
    }
    return song;
}

/* ---- Effects: additive synthesis in fixed point ---- */

constexpr int sampleRate = 44100;
constexpr int sineTableBits = 12;
constexpr int sineTableSize = 1 << sineTableBits;
constexpr int phaseFractionBits = 32 - sineTableBits;
constexpr std::int64_t unitQ30 = std::int64_t{1} << 30;
constexpr std::int64_t halfPiQ30 = 1'686'629'713; // round(pi / 2 * 2^30)
constexpr std::int64_t effectPeak = 20'675;       // -4 dBFS of 16-bit full scale

std::int64_t multiplyQ30(std::int64_t a, std::int64_t b)
{
    return a * b >> 30;
}

// sin(x) for 0 <= x <= pi/2 in Q30 by its Taylor series; the terms stay positive.
std::int64_t quarterSineQ30(std::int64_t angleQ30)
{
    const std::int64_t squared = multiplyQ30(angleQ30, angleQ30);
    std::int64_t term = angleQ30;
    std::int64_t sum = angleQ30;
    for (int n = 1; n <= 9; ++n) {
        term = multiplyQ30(term, squared) / ((2 * n) * (2 * n + 1));
        sum += n % 2 == 1 ? -term : term;
    }
    return sum;
}

// One full wave in Q24, with a guard entry so interpolation never wraps.
std::vector<std::int64_t> makeSineTable()
{
    constexpr int quarter = sineTableSize / 4;
    std::vector<std::int64_t> quarterWave(quarter + 1);
    for (int step = 0; step <= quarter; ++step)
        quarterWave[static_cast<std::size_t>(step)] = (quarterSineQ30(halfPiQ30 * step / quarter) + 32) >> 6;
    std::vector<std::int64_t> table(sineTableSize + 1);
    for (int index = 0; index <= sineTableSize; ++index) {
        const int within = index % quarter;
        const auto rising = quarterWave[static_cast<std::size_t>(within)];
        const auto falling = quarterWave[static_cast<std::size_t>(quarter - within)];
        switch ((index / quarter) % 4) {
        case 0:
            table[static_cast<std::size_t>(index)] = rising;
            break;
        case 1:
            table[static_cast<std::size_t>(index)] = falling;
            break;
        case 2:
            table[static_cast<std::size_t>(index)] = -rising;
            break;
        default:
            table[static_cast<std::size_t>(index)] = -falling;
            break;
        }
    }
    return table;
}

const std::vector<std::int64_t>& sineTable()
{
    static const std::vector<std::int64_t> table = makeSineTable();
    return table;
}

std::int64_t sineQ24(std::uint32_t phase)
{
    const auto& table = sineTable();
    const std::size_t index = phase >> phaseFractionBits;
    const std::int64_t fraction = phase & ((std::uint32_t{1} << phaseFractionBits) - 1);
    const std::int64_t low = table[index];
    return low + ((table[index + 1] - low) * fraction >> phaseFractionBits);
}

// Equal temperament from A4 = 440 Hz, in millihertz.
std::int64_t milliHertzOfPitch(int pitch)
{
    constexpr std::array<std::int64_t, 12> octaveFourMicroHertz = {
        261'625'565, 277'182'631, 293'664'768, 311'126'984, 329'627'557, 349'228'231,
        369'994'423, 391'995'436, 415'304'698, 440'000'000, 466'163'762, 493'883'301,
    };
    const int octave = pitch / 12 - 1;
    std::int64_t microHertz = octaveFourMicroHertz[static_cast<std::size_t>(pitch % 12)];
    for (int step = octave; step > 4; --step)
        microHertz *= 2;
    for (int step = octave; step < 4; ++step)
        microHertz /= 2;
    return (microHertz + 500) / 1000;
}

struct Partial {
    int ratioPermille = 1000; // frequency against the struck note's
    int levelPermille = 1000;
    int decayPercent = 100;   // decay time against the struck note's: upper partials die sooner
};

struct Strike {
    int startMilliseconds = 0;
    int pitch = 60;
    int levelPermille = 1000;
    int decayMilliseconds = 200; // time for the level to fall to 1/e
};

struct EffectRecipe {
    int lengthMilliseconds = 500;
    int attackMilliseconds = 2;
    std::vector<Partial> partials;
    std::vector<Strike> strikes;
};

constexpr std::int64_t samplesOf(int milliseconds)
{
    return std::int64_t{milliseconds} * sampleRate / 1000;
}

// Adds one decaying sine to the mix: a linear attack, then exponential decay by a per-sample factor.
void addPartial(std::vector<std::int64_t>& mix, std::int64_t start, std::int64_t milliHertz,
                std::int64_t levelPermille, std::int64_t attackSamples, std::int64_t decaySamples)
{
    const auto phaseStep = static_cast<std::uint32_t>((milliHertz << 32) / (std::int64_t{sampleRate} * 1000));
    const std::int64_t decayFactor = unitQ30 - unitQ30 / decaySamples;
    std::int64_t envelope = unitQ30;
    std::uint32_t phase = 0;
    const auto length = static_cast<std::int64_t>(mix.size());
    for (std::int64_t sample = start; sample < length; ++sample) {
        const std::int64_t age = sample - start;
        const std::int64_t level = age < attackSamples ? envelope * age / attackSamples : envelope;
        mix[static_cast<std::size_t>(sample)] += multiplyQ30(sineQ24(phase), level) * levelPermille / 1000;
        phase += phaseStep;
        envelope = multiplyQ30(envelope, decayFactor);
    }
}

std::int64_t roundedDivision(std::int64_t numerator, std::int64_t denominator)
{
    return numerator >= 0 ? (numerator + denominator / 2) / denominator
                          : -((-numerator + denominator / 2) / denominator);
}

// Mono 16-bit PCM at 44.1 kHz, faded in and out to exact silence and scaled to effectPeak.
Bytes renderEffect(const EffectRecipe& recipe)
{
    std::vector<std::int64_t> mix(static_cast<std::size_t>(samplesOf(recipe.lengthMilliseconds)), 0);
    constexpr std::int64_t highestMilliHertz = 18'000'000;
    for (const Strike& strike : recipe.strikes) {
        const std::int64_t fundamental = milliHertzOfPitch(strike.pitch);
        for (const Partial& partial : recipe.partials) {
            const std::int64_t milliHertz = fundamental * partial.ratioPermille / 1000;
            if (milliHertz >= highestMilliHertz)
                continue;
            addPartial(mix, samplesOf(strike.startMilliseconds), milliHertz,
                       std::int64_t{strike.levelPermille} * partial.levelPermille / 1000,
                       samplesOf(recipe.attackMilliseconds),
                       samplesOf(strike.decayMilliseconds) * partial.decayPercent / 100);
        }
    }

    const auto length = static_cast<std::int64_t>(mix.size());
    const std::int64_t fadeIn = samplesOf(2);
    const std::int64_t fadeOut = samplesOf(100);
    for (std::int64_t sample = 0; sample < fadeIn; ++sample)
        mix[static_cast<std::size_t>(sample)] = mix[static_cast<std::size_t>(sample)] * sample / fadeIn;
    for (std::int64_t remaining = 0; remaining < fadeOut; ++remaining) {
        auto& value = mix[static_cast<std::size_t>(length - 1 - remaining)];
        value = value * remaining / fadeOut; // the last sample becomes exactly zero
    }

    std::int64_t peak = 1;
    for (const std::int64_t value : mix)
        peak = std::max(peak, value < 0 ? -value : value);

    const auto dataBytes = static_cast<std::uint32_t>(2 * length);
    Bytes wave;
    appendText(wave, "RIFF");
    appendLittleEndian(wave, 36 + dataBytes, 4);
    appendText(wave, "WAVEfmt ");
    appendLittleEndian(wave, 16, 4);
    appendLittleEndian(wave, 1, 2); // PCM
    appendLittleEndian(wave, 1, 2); // mono
    appendLittleEndian(wave, sampleRate, 4);
    appendLittleEndian(wave, sampleRate * 2, 4);
    appendLittleEndian(wave, 2, 2);
    appendLittleEndian(wave, 16, 2);
    appendText(wave, "data");
    appendLittleEndian(wave, dataBytes, 4);
    for (const std::int64_t value : mix) {
        const auto sample = static_cast<std::int16_t>(roundedDivision(value * effectPeak, peak));
        appendLittleEndian(wave, static_cast<std::uint16_t>(sample), 2);
    }
    return wave;
}

// Purchase: a coin-bright leap up a fourth, B5 to E6, harmonic partials with a slow beat (the
// slightly detuned twin) for shimmer.
EffectRecipe purchaseRecipe()
{
    return {600,
            2,
            {{1000, 1000, 100}, {1004, 450, 100}, {2000, 420, 60}, {2007, 150, 60}, {3000, 220, 40},
             {4000, 110, 30}, {5000, 50, 22}},
            {{0, 83, 700, 80}, {75, 88, 1000, 230}}};
}

// Sale: a softer fall of a fifth, G5 to C5, mellow and nearly pure, with a gentler attack.
EffectRecipe saleRecipe()
{
    return {550, 7, {{1000, 1000, 100}, {2000, 260, 55}, {3000, 80, 35}, {4000, 25, 25}},
            {{0, 79, 850, 150}, {140, 72, 1000, 220}}};
}

// Financing: a quick upward sparkle over two octaves of C major, glockenspiel-like partials.
EffectRecipe financingRecipe()
{
    return {750,
            2,
            {{1000, 1000, 100}, {1003, 400, 100}, {2756, 300, 35}, {5404, 110, 20}, {8933, 45, 12}},
            {{0, 84, 560, 110}, {45, 88, 640, 110}, {90, 91, 720, 120}, {135, 96, 820, 150}, {180, 100, 1000, 260}}};
}

} // namespace

#ifdef _WIN32
// Windows hands a narrow main its arguments in the system's code page, which cannot hold every
// folder name; the wide arguments can.
int wmain(int argc, wchar_t* argv[])
#else
int main(int argc, char* argv[])
#endif
{
    if (argc != 2) {
        std::cerr << "usage: make_media OUTDIR\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        writeFile(folder / "music001.mid", composeSong());
        writeFile(folder / "sound001.wav", renderEffect(purchaseRecipe()));
        writeFile(folder / "sound002.wav", renderEffect(saleRecipe()));
        writeFile(folder / "sound003.wav", renderEffect(financingRecipe()));
    } catch (const std::exception& error) {
        std::cerr << "make_media: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
