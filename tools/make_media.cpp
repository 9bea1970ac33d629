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
#include <map>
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
constexpr int eighthsPerBar = 8;
constexpr int ticksPerBar = ticksPerEighth * eighthsPerBar;
constexpr int beatsPerMinute = 96; // a bar lasts two and a half seconds
constexpr std::uint32_t microsecondsPerQuarter = (60'000'000 + beatsPerMinute / 2) / beatsPerMinute;

// A calm piece in F major that a player can leave on for an hour: a short introduction of guitar
// and pad; the theme on electric piano over a light brushed groove; a quieter interlude in D
// minor where the nylon guitar takes the tune and the drums rest for its first half; the theme
// again with strings and a ride cymbal, the fullest part; a coda that thins out to the
// introduction's level. The coda's last chord is C7sus4 (voiced as C9sus4), the dominant of the
// introduction's first chord (Fmaj7), and its bass steps up to E under it, so the end leads back
// into the start like one more bar.
enum class Section { Intro, Theme, Interlude, Reprise, Coda };

struct SectionSpan {
    Section section = Section::Intro;
    std::string_view marker; // the name a MIDI marker gives it
    int bars = 0;
};

constexpr std::array<SectionSpan, 5> form = {{
    {Section::Intro, "Intro", 4},
    {Section::Theme, "Theme", 16},
    {Section::Interlude, "Interlude", 16},
    {Section::Reprise, "Theme again", 16},
    {Section::Coda, "Coda", 8},
}};

constexpr int barCount = [] {
    int bars = 0;
    for (const SectionSpan& span : form)
        bars += span.bars;
    return bars;
}();
constexpr std::uint32_t songTicks = ticksPerBar * barCount;

// Where a bar of the song lies in the form.
struct Place {
    Section section = Section::Intro;
    int bar = 0;  // within its section, from 0
    int bars = 0; // of its section
};

Place placeOfBar(int bar)
{
    for (const SectionSpan& span : form) {
        if (bar < span.bars)
            return {span.section, bar, span.bars};
        bar -= span.bars;
    }
    throw std::logic_error("bar after the end of the song");
}

std::uint32_t tickOf(int bar, int eighth)
{
    return static_cast<std::uint32_t>(bar * ticksPerBar + eighth * ticksPerEighth);
}

// One chord name per bar; two names share the bar half and half.
constexpr std::array<std::string_view, 4> introChords = {"Fmaj7", "Bbmaj7", "Gm7", "C7sus4"};
constexpr std::array<std::string_view, 16> themeChords = {
    "Fmaj7", "Am7", "Bbmaj7", "C7sus4 C7", "Fmaj7", "Dm7", "Gm7", "C7sus4", // a half close
    "Fmaj7", "Am7", "Bbmaj7", "Bbm6", "Am7", "Dm7", "Gm7 C7", "F6",         // the minor iv, a full close
};
constexpr std::array<std::string_view, 16> interludeChords = {
    "Dm9", "Bbmaj7", "Gm7", "A7sus4 A7", "Dm9", "Bbmaj7", "Gm7", "C7sus4",
    "Bbmaj7", "Am7", "Gm7", "Dm7", "Bbmaj7", "Am7", "Gm7", "C7sus4 C7", // C7 turns back to F major
};
constexpr std::array<std::string_view, 8> codaChords = {
    "Fmaj7", "Dm7", "Bbmaj7", "Bbm6", "Fmaj7", "Bbmaj7", "Gm7", "C7sus4",
};

std::string_view chordsOfBar(int bar)
{
    const Place place = placeOfBar(bar);
    const auto index = static_cast<std::size_t>(place.bar);
    switch (place.section) {
    case Section::Intro:
        return introChords[index];
    case Section::Theme:
    case Section::Reprise:
        return themeChords[index];
    case Section::Interlude:
        return interludeChords[index];
    case Section::Coda:
        return codaChords[index];
    }
    return {};
}

// The tune, one four-bar phrase per entry: a pitch name (or r for a rest) and its length in
// eighths; a note may hold over a bar line, and "|" marks a bar line the phrase must reach
// exactly. It breathes: every phrase rests, and the introduction has no tune at all.
constexpr std::array<std::string_view, 4> themeTune = {
    "r:2 A4:1 C5:1 E5:4 | D5:3 C5:1 A4:4 | r:2 A4:1 C5:1 D5:4 | C5:4 r:4",
    "r:2 A4:1 C5:1 G5:4 | F5:3 E5:1 D5:4 | r:2 Bb4:1 D5:1 G5:4 | F5:4 r:4",
    "r:2 A4:1 C5:1 E5:4 | D5:3 C5:1 G5:4 | F5:3 D5:1 A5:4 | G5:2 F5:2 Db5:4",
    "C5:4 r:2 A4:1 C5:1 | F5:3 E5:1 D5:4 | r:2 Bb4:1 D5:1 E5:2 G5:2 | F5:4 r:4",
};
// The theme's return climbs to its highest note in the last phrase.
constexpr std::string_view repriseEnding = "C5:2 E5:1 G5:1 A5:4 | A5:3 G5:1 F5:4 | r:2 Bb4:1 D5:1 E5:2 G5:2 | F5:4 r:4";
// Call and answer: the guitar sings two bars, then leaves a bar or more to the band.
constexpr std::array<std::string_view, 4> interludeTune = {
    "r:2 A4:1 D5:1 E5:4 | D5:3 C5:1 A4:4 | r:8 | r:4 E5:2 C#5:2",
    "D5:4 r:2 C5:1 E5:1 | A5:3 G5:1 F5:4 | r:2 D5:1 F5:1 E5:3 D5:1 | C5:4 r:4",
    "r:4 D5:2 F5:2 | E5:6 r:2 | r:2 Bb4:1 D5:1 F5:4 | E5:2 D5:2 A4:4",
    "r:8 | r:2 C5:2 E5:2 G5:2 | F5:4 D5:4 | C5:4 r:4",
};
// The coda remembers the theme's opening, settles on the third of F and falls silent.
constexpr std::array<std::string_view, 2> codaTune = {
    "r:2 A4:1 C5:1 E5:4 | D5:3 C5:1 A4:4 | r:2 A4:1 C5:1 D5:4 | Db5:4 C5:4",
    "A4:6 r:2 | r:8 | r:8 | r:8",
};

std::vector<std::string_view> tuneOf(Section section)
{
    switch (section) {
    case Section::Intro:
        return {};
    case Section::Theme:
        return {themeTune.begin(), themeTune.end()};
    case Section::Interlude:
        return {interludeTune.begin(), interludeTune.end()};
    case Section::Reprise:
        return {themeTune[0], themeTune[1], themeTune[2], repriseEnding};
    case Section::Coda:
        return {codaTune.begin(), codaTune.end()};
    }
    return {};
}

// Voicings for the guitar's arpeggio (low to high, F3..A4) and for the held chords of the
// keyboard, pad and strings (G3..F4, under the tune), with the bass's root (A1..G2).
struct Chord {
    std::string_view name;
    int bassRoot = 0;
    std::array<int, 4> guitar{};
    std::array<int, 4> voicing{};
};

constexpr std::array<Chord, 12> chordTable = {{
    {"Fmaj7", 41, {53, 60, 64, 69}, {53, 57, 60, 64}},
    {"F6", 41, {53, 57, 62, 65}, {53, 57, 60, 62}},
    {"Am7", 33, {57, 60, 64, 67}, {55, 57, 60, 64}},
    {"Bbmaj7", 34, {58, 62, 65, 69}, {57, 60, 62, 65}},
    {"C7sus4", 36, {48, 55, 58, 65}, {55, 58, 62, 65}},
    {"C7", 36, {48, 55, 58, 64}, {55, 58, 62, 64}},
    {"Dm7", 38, {50, 57, 60, 65}, {53, 57, 60, 62}},
    {"Dm9", 38, {50, 53, 60, 64}, {53, 57, 60, 64}},
    {"Gm7", 43, {55, 58, 62, 65}, {55, 58, 62, 65}},
    {"Bbm6", 34, {58, 61, 65, 67}, {55, 58, 61, 65}},
    {"A7sus4", 33, {45, 52, 55, 62}, {55, 57, 62, 64}},
    {"A7", 33, {45, 52, 55, 61}, {55, 57, 61, 64}},
}};

const Chord& chordAt(int bar, int eighth)
{
    const auto names = wordsOf(chordsOfBar(bar));
    const auto name = names.size() == 2 && eighth >= eighthsPerBar / 2 ? names[1] : names[0];
    for (const Chord& chord : chordTable) {
        if (chord.name == name)
            return chord;
    }
    throw std::invalid_argument("unknown chord " + std::string(name));
}

// The eighth at which the chord of this eighth gives way to the next (half bar or bar line).
int chordEnd(int bar, int eighth)
{
    const bool split = wordsOf(chordsOfBar(bar)).size() == 2;
    return split && eighth < eighthsPerBar / 2 ? eighthsPerBar / 2 : eighthsPerBar;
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

void addMeta(MidiTrack& track, std::uint32_t tick, std::uint8_t type, const Bytes& payload)
{
    Bytes data = {0xFF, type};
    appendVariableLength(data, static_cast<std::uint32_t>(payload.size()));
    data.insert(data.end(), payload.begin(), payload.end());
    addEvent(track, tick, EventOrder::Setup, std::move(data));
}

void addText(MidiTrack& track, std::uint32_t tick, std::uint8_t type, std::string_view text)
{
    Bytes payload;
    appendText(payload, text);
    addMeta(track, tick, type, payload);
}

void addController(MidiTrack& track, std::uint32_t tick, std::uint8_t controller, std::uint8_t value)
{
    addEvent(track, tick, EventOrder::Setup, {static_cast<std::uint8_t>(0xB0 | track.channel), controller, value});
}

void addProgram(MidiTrack& track, std::uint32_t tick, std::uint8_t program)
{
    addEvent(track, tick, EventOrder::Setup, {static_cast<std::uint8_t>(0xC0 | track.channel), program});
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
    addText(track, 0, 0x03, name);
    addController(track, 0, 121, 0); // reset controllers, so a looping player starts clean
    addController(track, 0, 0, 0);   // bank select: General MIDI bank
    addController(track, 0, 32, 0);
    addProgram(track, 0, mix.program);
    addController(track, 0, 7, mix.volume);
    addController(track, 0, 10, mix.pan);
    addController(track, 0, 91, mix.reverb);
    addController(track, 0, 93, mix.chorus);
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
    addText(track, 0, 0x03, "Zamiroka - Quiet Ledger");
    addMeta(track, 0, 0x58, {4, 2, 24, 8}); // 4/4, metronome every quarter
    addMeta(track, 0, 0x59, {0xFF, 0});     // F major: one flat
    Bytes tempo;
    appendBigEndian(tempo, microsecondsPerQuarter, 3);
    addMeta(track, 0, 0x51, tempo);
    int bar = 0;
    for (const SectionSpan& span : form) {
        addText(track, tickOf(bar, 0), 0x06, span.marker);
        bar += span.bars;
    }
    return track;
}

// Electric piano for the theme, nylon guitar for the interlude's answer.
MidiTrack composeLead()
{
    constexpr std::uint8_t electricPiano = 4;
    constexpr std::uint8_t nylonGuitar = 24;
    MidiTrack track = makeInstrumentTrack("Lead", 0, {electricPiano, 100, 64, 52, 20});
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
            addProgram(track, tickOf(sectionStart, 0), span.section == Section::Interlude ? nylonGuitar : electricPiano);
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
                    addNote(track, tickOf(sectionStart, eighth), gate(length * ticksPerEighth, 94), pitchNamed(name),
                            base + accent);
                }
                eighth += length;
            }
        }
        if (eighth != (span.section == Section::Intro ? 0 : span.bars * eighthsPerBar))
            throw std::logic_error("tune of " + std::string(span.marker) + " does not fill its section");
        sectionStart += span.bars;
    }
    return track;
}

// The nylon guitar picks each chord in flowing eighths (low, middle, higher, top, back down);
// under the theme's return, where the strings fill in, it leaves gaps in a lighter figure. Every
// string rings until it is picked again or the chord changes. In the coda's last four bars it
// slows to quarters that ring to the bar line.
MidiTrack composeGuitar()
{
    MidiTrack track = makeInstrumentTrack("Guitar", 1, {24, 96, 46, 48, 0});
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
                addNote(track, tickOf(bar, eighth), static_cast<std::uint32_t>((eighthsPerBar - eighth) * ticksPerEighth),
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
            addNote(track, tickOf(bar, eighth), static_cast<std::uint32_t>((until - eighth) * ticksPerEighth),
                    chordAt(bar, eighth).guitar[static_cast<std::size_t>(course)], velocity + accent);
        }
    }
    return track;
}

// Plays the voicing of the chord at each eighth in hits, each held for its length (cut at a
// change of chord), with or without an offset.
struct Hit {
    int eighth = 0;
    int length = 1; // in eighths
    int velocity = 64;
};

void addChordHit(MidiTrack& track, int bar, const Hit& hit, int transpose, int gatePercent)
{
    const int length = std::min(hit.length, chordEnd(bar, hit.eighth) - hit.eighth);
    for (const int pitch : chordAt(bar, hit.eighth).voicing)
        addNote(track, tickOf(bar, hit.eighth), gate(length * ticksPerEighth, gatePercent), pitch + transpose, hit.velocity);
}

// Electric piano chords under the guitar's tune in the interlude: a long one on the bar line and
// a lighter push on the "and" of three.
MidiTrack composeKeys()
{
    MidiTrack track = makeInstrumentTrack("Electric Piano", 2, {4, 88, 84, 56, 30});
    for (int bar = 0; bar < barCount; ++bar) {
        if (placeOfBar(bar).section != Section::Interlude)
            continue;
        addChordHit(track, bar, {0, 5, 46}, 0, 96);
        if (chordEnd(bar, 0) == eighthsPerBar / 2)
            addChordHit(track, bar, {4, 1, 40}, 0, 100);
        addChordHit(track, bar, {5, 3, 38}, 0, 96);
    }
    return track;
}

// Holds the voicing of every chord in the bars given a velocity (0 = silent there). A pitch that
// the next chord shares is tied over rather than struck again, so a slow pad or string section
// does not swell anew at every bar line.
template <typename VelocityOfBar>
void addHeldChords(MidiTrack& track, VelocityOfBar velocityOf)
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
            addNote(track, note->second.start, tick - note->second.start, note->first, note->second.velocity);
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
MidiTrack composePad()
{
    MidiTrack track = makeInstrumentTrack("Pad", 3, {89, 76, 64, 72, 40});
    addHeldChords(track, [](int bar) {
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
    return track;
}

// Slow strings join for the theme's return and the first half of the coda.
MidiTrack composeStrings()
{
    MidiTrack track = makeInstrumentTrack("Strings", 4, {49, 80, 80, 72, 0});
    addHeldChords(track, [](int bar) {
        const Place place = placeOfBar(bar);
        if (place.section == Section::Reprise)
            return 50;
        return place.section == Section::Coda && place.bar < 4 ? 42 : 0;
    });
    return track;
}

// An upright bass: whole notes where the song is still, root and fifth where it walks. The last
// bar of every four-bar phrase ends on a note a semitone under the next bar's root, leading into
// it; the song's last bar so leads back to the first.
MidiTrack composeBass()
{
    MidiTrack track = makeInstrumentTrack("Bass", 5, {32, 104, 58, 24, 0});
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
            addNote(track, tickOf(bar, 0), gate(approachEighth * ticksPerEighth, 96), first.bassRoot, velocity);
        } else {
            const int secondPitch = split ? chordAt(bar, eighthsPerBar / 2).bassRoot : first.bassRoot + 7;
            addNote(track, tickOf(bar, 0), gate(4 * ticksPerEighth, 92), first.bassRoot, velocity + 4);
            addNote(track, tickOf(bar, 4), gate((approachEighth - 4) * ticksPerEighth, 88), secondPitch, velocity - 4);
        }
        if (leading) {
            const int next = chordAt((bar + 1) % barCount, 0).bassRoot;
            addNote(track, tickOf(bar, approachEighth), gate(2 * ticksPerEighth, 88), next - 1, velocity - 2);
        }
    }
    return track;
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

MidiTrack composeDrums()
{
    constexpr std::uint8_t brushKit = 40;
    MidiTrack track = makeInstrumentTrack("Brushes", 9, {brushKit, 104, 64, 40, 0});
    const auto play = [&track](int bar, const DrumStroke& stroke, int softer) {
        addNote(track, tickOf(bar, stroke.eighth), static_cast<std::uint32_t>(stroke.length * ticksPerEighth / 2),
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
    return track;
}

Bytes composeSong()
{
    const std::vector<MidiTrack> tracks = {composeConductor(), composeLead(), composeGuitar(), composeKeys(),
                                           composePad(),       composeStrings(), composeBass(), composeDrums()};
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
    int peak = 16'384; // the loudest sample, of 16-bit full scale (32767)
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

// Mono 16-bit PCM at 44.1 kHz, faded in and out to exact silence and scaled to the recipe's peak.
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
        const auto sample = static_cast<std::int16_t>(roundedDivision(value * recipe.peak, peak));
        appendLittleEndian(wave, static_cast<std::uint16_t>(sample), 2);
    }
    return wave;
}

// Each effect is scaled so that, played as the game plays it (the mono file on both speakers),
// it stands 3 to 4 LU above the song's -20 LUFS: clear over the music without jumping out of it.
// The pitches belong to the song's key, F major.

// Purchase: a coin-bright leap up a fourth, C6 to F6, harmonic partials with a slow beat (the
// slightly detuned twin) for shimmer.
EffectRecipe purchaseRecipe()
{
    return {600,
            2,
            16'000,
            {{1000, 1000, 100}, {1004, 450, 100}, {2000, 420, 60}, {2007, 150, 60}, {3000, 220, 40},
             {4000, 110, 30}, {5000, 50, 22}},
            {{0, 84, 700, 80}, {75, 89, 1000, 230}}};
}

// Sale: a softer fall of a fifth, G5 to C5, mellow and nearly pure, with a gentler attack; the
// quietest of the three.
EffectRecipe saleRecipe()
{
    return {550, 7, 9'800, {{1000, 1000, 100}, {2000, 260, 55}, {3000, 80, 35}, {4000, 25, 25}},
            {{0, 79, 850, 150}, {140, 72, 1000, 220}}};
}

// Financing: a quick upward sparkle over two octaves of C major, glockenspiel-like partials.
EffectRecipe financingRecipe()
{
    return {750,
            2,
            12'700,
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
