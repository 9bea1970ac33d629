// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a score as a Standard MIDI File of format 1: a conductor track, then one track per part.
#include "MidiFileWriter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace media {

namespace {

// MIDI's variable-length quantity: seven bits a byte, most significant first, high bit = more.
void appendVariableLength(Bytes& out, std::uint32_t value)
{
    // Five groups of seven bits hold 35 bits, enough for any 32-bit value.
    std::array<std::uint8_t, 5> groups{};
    int count = 0;
    // The body runs before the test, so zero still yields one byte; a delta time of 0 must be
    // written as 0x00.
    do {
        groups[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(value & 0x7Fu);
        value >>= 7;
    } while (value != 0);
    // The groups were gathered lowest first, so they go out backwards, and the last byte alone
    // keeps its high bit clear. 480 splits into 0x60 and 0x03 and is written 0x83 0x60.
    while (count > 1)
        out.push_back(static_cast<std::uint8_t>(groups[static_cast<std::size_t>(--count)] | 0x80u));
    out.push_back(groups[0]);
}

// At one tick, set-up goes first and a note's end comes before the next note's start, so a
// repeated pitch is released and struck again rather than cut off.
enum class EventOrder { Setup = 0, NoteOff = 1, NoteOn = 2 };

struct MidiEvent {
    // Counted from the start of the song; chunkOf turns it into the distance from the event
    // before.
    std::uint32_t tick = 0;
    EventOrder order = EventOrder::Setup;
    Bytes data; // status byte onwards
};

// Collects one track's events in whatever order they are found; chunkOf sorts them later. Set the
// channel before adding controllers or programs, since it is merged into their status bytes at
// once.
struct MidiTrack {
    std::uint8_t channel = 0;
    std::vector<MidiEvent> events;

    void add(std::uint32_t tick, EventOrder order, Bytes data) { events.push_back({tick, order, std::move(data)}); }

    void addMeta(std::uint32_t tick, std::uint8_t type, const Bytes& payload)
    {
        Bytes data = {0xFF, type};
        appendVariableLength(data, static_cast<std::uint32_t>(payload.size()));
        data.insert(data.end(), payload.begin(), payload.end());
        add(tick, EventOrder::Setup, std::move(data));
    }

    void addText(std::uint32_t tick, std::uint8_t type, std::string_view text)
    {
        Bytes payload;
        appendText(payload, text);
        addMeta(tick, type, payload);
    }

    void addController(std::uint8_t controller, std::uint8_t value)
    {
        add(0, EventOrder::Setup, {static_cast<std::uint8_t>(0xB0 | channel), controller, value});
    }

    void addProgram(std::uint32_t tick, std::uint8_t program)
    {
        add(tick, EventOrder::Setup, {static_cast<std::uint8_t>(0xC0 | channel), program});
    }
};

constexpr std::uint8_t trackName = 0x03;
constexpr std::uint8_t marker = 0x06;

MidiTrack conductorOf(const Score& score)
{
    MidiTrack track;
    track.addText(0, trackName, score.title);
    // The meter's lower number is stored as a power of two, so 2 means quarters; then 24 MIDI
    // clocks to a click and 8 thirty-seconds to a quarter.
    track.addMeta(0, 0x58, {static_cast<std::uint8_t>(score.beatsPerBar), 2, 24, 8}); // quarter-note beats
    track.addMeta(0, 0x59, {static_cast<std::uint8_t>(score.keySharps), static_cast<std::uint8_t>(score.minorKey)});
    // Half the divisor is added first to round to the nearest microsecond: 92 beats a minute gives
    // 652174, where plain division would give 652173. The tempo must not be zero, and the result
    // has to fit three bytes.
    const auto microsecondsPerQuarter =
        static_cast<std::uint32_t>((60'000'000 + score.beatsPerMinute / 2) / score.beatsPerMinute);
    Bytes tempo;
    appendBigEndian(tempo, microsecondsPerQuarter, 3);
    track.addMeta(0, 0x51, tempo);
    for (const SectionMarker& section : score.sections)
        track.addText(section.tick, marker, section.name);
    return track;
}

MidiTrack trackOf(const Part& part, std::uint32_t endTick)
{
    MidiTrack track;
    track.channel = static_cast<std::uint8_t>(part.channel);
    track.addText(0, trackName, part.name);
    track.addController(121, 0); // reset controllers, so a looping player starts clean
    // The bank has to be chosen before the program change, which is what puts it into effect. All
    // of these share tick 0 and the same order, so they are written as added here.
    track.addController(0, 0);   // bank select: General MIDI bank
    track.addController(32, 0);
    track.addProgram(0, part.mix.program);
    track.addController(7, part.mix.volume);
    track.addController(10, part.mix.pan);
    track.addController(91, part.mix.reverb);
    track.addController(93, part.mix.chorus);
    for (const ProgramChange& change : part.programChanges)
        track.addProgram(change.tick, change.program);
    for (const ScoreNote& note : part.notes) {
        // A note may end exactly on endTick. An empty one would have its end sorted before its
        // start and keep sounding, and a note-on with velocity 0 means a release.
        if (note.length == 0 || note.start + note.length > endTick || note.pitch < 0 || note.pitch > 127
            || note.velocity < 1 || note.velocity > 127)
            throw std::logic_error("note of " + part.name + " outside the song");
        track.add(note.start, EventOrder::NoteOn,
                  {static_cast<std::uint8_t>(0x90 | track.channel), static_cast<std::uint8_t>(note.pitch),
                   static_cast<std::uint8_t>(note.velocity)});
        track.add(note.start + note.length, EventOrder::NoteOff,
                  {static_cast<std::uint8_t>(0x80 | track.channel), static_cast<std::uint8_t>(note.pitch), 64});
    }
    return track;
}

Bytes chunkOf(MidiTrack track, std::uint32_t endTick)
{
    // The sort must be stable: set-up events at one tick compare equal and depend on the order
    // they were added.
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
    // The end marker waits until endTick, even after a long rest. No event may lie later than
    // endTick, or this unsigned difference would wrap round.
    appendVariableLength(body, endTick - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});

    Bytes chunk;
    appendText(chunk, "MTrk");
    // The chunk's length counts only the body, so the body is finished before its header is
    // written.
    appendBigEndian(chunk, static_cast<std::uint32_t>(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

} // namespace

Bytes midiFileOf(const Score& score)
{
    std::vector<MidiTrack> tracks = {conductorOf(score)};
    for (const Part& part : score.parts)
        tracks.push_back(trackOf(part, score.endTick));
    Bytes file;
    appendText(file, "MThd");
    // The header's length: three fields of two bytes follow.
    appendBigEndian(file, 6, 4);
    appendBigEndian(file, 1, 2); // format 1: simultaneous tracks
    appendBigEndian(file, static_cast<std::uint32_t>(tracks.size()), 2);
    appendBigEndian(file, static_cast<std::uint32_t>(score.ticksPerQuarter), 2);
    for (MidiTrack& track : tracks) {
        // Each track is moved from and sorted in place, so it can't be used again after this.
        const Bytes chunk = chunkOf(std::move(track), score.endTick);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

} // namespace media
