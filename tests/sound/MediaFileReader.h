// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the game's wave effects and its standard MIDI song strictly, for the tests that check them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Turns the bytes of a RIFF WAVE or standard MIDI file into plain structs, throwing
// std::runtime_error as soon as the structure does not add up. ReadWave and ReadSong load a whole
// file through ReadBytes and pass it to ParseWave and ParseSong, which need only the bytes and so
// also work on data built in memory. Both parsers move one offset forward through nested lengths,
// taking fields through Tag, Integer and VariableLength, which check their bounds before reading.
// Nothing is kept between calls; the returned Song can then turn ticks into seconds from the tempo
// map it collected.
class MediaFileReader {
public:
    using Bytes = std::vector<std::uint8_t>;

    struct Wave {
        int format = 0;
        int channels = 0;
        int sampleRate = 0;
        int bitsPerSample = 0;
        std::vector<std::int16_t> samples; // interleaved
    };

    struct Note {
        std::size_t track = 0;
        int channel = 0;
        int pitch = 0;
        std::uint32_t start = 0; // ticks
        std::uint32_t end = 0;
        int velocity = 0;
    };

    struct Marker {
        std::uint32_t tick = 0;
        std::string name;
    };

    struct Song {
        int format = -1;
        int trackCount = 0;
        std::uint32_t division = 0;      // ticks per quarter note
        std::vector<std::string> trackNames; // one per track, empty when unnamed
        std::set<int> noteChannels;      // 0-based: 9 is percussion
        std::vector<Note> notes;         // every note released, in order of release
        int unpairedNotes = 0;           // note-ons never released plus note-offs of no sounding note
        // Stays at UINT32_MAX when no note is struck, so check for that before turning it into
        // seconds.
        std::uint32_t firstNoteTick = UINT32_MAX;
        std::uint32_t endTick = 0;       // the latest end-of-track
        // Zero until a time signature is met; with several, the one read last wins.
        std::uint32_t ticksPerBar = 0;
        // The entry at tick 0 gives SecondsAt a tempo to start from. It holds the MIDI default of
        // 120 bpm until a tempo event at tick 0 overwrites it.
        std::map<std::uint32_t, std::uint32_t> tempoAt = {{0, 500'000}}; // microseconds per quarter
        std::vector<Marker> markers;

        // Seconds from the start of the song to tick, following every tempo change.
        double SecondsAt(std::uint32_t tick) const
        {
            double seconds = 0;
            // Adds up one stretch per tempo, each reaching to the next change or to the asked
            // tick. With division 480, 500000 from tick 0 and 250000 from tick 960, tick 1440
            // gives 960 ticks for 1.0 s plus 480 ticks for 0.25 s, so 1.25 s.
            for (auto change = tempoAt.begin(); change != tempoAt.end() && change->first < tick; ++change) {
                const auto next = std::next(change);
                const std::uint32_t until = next == tempoAt.end() ? tick : std::min(next->first, tick);
                seconds += static_cast<double>(until - change->first) * change->second / division / 1e6;
            }
            return seconds;
        }
        // Measured to the latest end-of-track, so silence after the last note counts.
        double Seconds() const { return SecondsAt(endTick); }
    };

    static Bytes ReadBytes(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            throw std::runtime_error("cannot open " + path.string());
        // Stream buffer iterators take the bytes raw; istream_iterator would skip those that look
        // like white space.
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    static Wave ReadWave(const std::filesystem::path& path) { return ParseWave(ReadBytes(path)); }
    static Song ReadSong(const std::filesystem::path& path) { return ParseSong(ReadBytes(path)); }

    static Wave ParseWave(const Bytes& bytes)
    {
        if (Tag(bytes, 0) != "RIFF" || Tag(bytes, 8) != "WAVE")
            throw std::runtime_error("not a RIFF WAVE file");
        // The RIFF size leaves out its own tag and size field, hence the 8: a file of 144 bytes
        // must state 136.
        if (Integer(bytes, 4, 4, false) + 8 != bytes.size())
            throw std::runtime_error("RIFF size does not match the file");
        Wave wave;
        bool haveFormat = false;
        bool haveData = false;
        std::size_t offset = 12;
        while (offset < bytes.size()) {
            const std::string tag = Tag(bytes, offset);
            const std::size_t size = Integer(bytes, offset + 4, 4, false);
            const std::size_t body = offset + 8;
            if (body + size > bytes.size())
                throw std::runtime_error("chunk " + tag + " runs past the end");
            if (tag == "fmt ") {
                wave.format = static_cast<int>(Integer(bytes, body, 2, false));
                wave.channels = static_cast<int>(Integer(bytes, body + 2, 2, false));
                wave.sampleRate = static_cast<int>(Integer(bytes, body + 4, 4, false));
                wave.bitsPerSample = static_cast<int>(Integer(bytes, body + 14, 2, false));
                haveFormat = true;
            } else if (tag == "data") {
                // Samples are taken as 16-bit little-endian whatever bitsPerSample says, so
                // callers must check the format fields before trusting them. An odd last byte is
                // left out, and a second data chunk would append to the first.
                for (std::size_t at = body; at + 1 < body + size; at += 2)
                    wave.samples.push_back(static_cast<std::int16_t>(Integer(bytes, at, 2, false)));
                haveData = true;
            }
            // RIFF chunks start on even offsets: a chunk of 5 bytes is followed by one padding
            // byte that its size does not count.
            offset = body + size + size % 2;
        }
        if (!haveFormat || !haveData)
            throw std::runtime_error("missing fmt or data chunk");
        return wave;
    }

    // Walks every chunk and event; throws unless each track ends exactly with its end-of-track event.
    static Song ParseSong(const Bytes& bytes)
    {
        // The header length must be exactly 6, because the track chunks are looked for from the
        // fixed offset 14.
        if (Tag(bytes, 0) != "MThd" || Integer(bytes, 4, 4, true) != 6)
            throw std::runtime_error("no MIDI header");
        Song song;
        song.format = static_cast<int>(Integer(bytes, 8, 2, true));
        song.trackCount = static_cast<int>(Integer(bytes, 10, 2, true));
        song.division = Integer(bytes, 12, 2, true);
        // The top bit marks SMPTE time, which SecondsAt cannot convert, and a zero would make it
        // divide by zero.
        if (song.division == 0 || (song.division & 0x8000u) != 0)
            throw std::runtime_error("division is not in ticks per quarter note");

        // Lives outside the track loop, so a note left sounding by one track can be released by a
        // later one. Tracks are read one after another, not merged by time.
        std::map<std::pair<int, int>, std::vector<Note>> sounding; // (channel, pitch) -> struck, oldest first
        std::size_t offset = 14;
        for (std::size_t track = 0; track < static_cast<std::size_t>(song.trackCount); ++track) {
            if (Tag(bytes, offset) != "MTrk")
                throw std::runtime_error("missing track chunk");
            const std::size_t end = offset + 8 + Integer(bytes, offset + 4, 4, true);
            if (end > bytes.size())
                throw std::runtime_error("track runs past the end of the file");
            offset += 8;
            // Added before any event is read, so that trackNames[track] exists even for a track
            // without a name.
            song.trackNames.emplace_back();
            std::uint32_t tick = 0;
            std::uint8_t status = 0;
            bool ended = false;
            while (offset < end) {
                if (ended)
                    throw std::runtime_error("events after end of track");
                // Delta times add up within one track; each track starts again from tick 0.
                tick += VariableLength(bytes, offset, end);
                if (offset >= end)
                    throw std::runtime_error("track ends before an event");
                // A byte below 0x80 is already data, so the previous status stays in force and the
                // offset does not move. Meta and system exclusive events reset status to 0, so
                // running status cannot continue across them.
                if ((bytes[offset] & 0x80u) != 0)
                    status = bytes[offset++];
                else if (status == 0 || status >= 0xF0)
                    throw std::runtime_error("running status without a status");
                if (status == 0xFF) {
                    if (offset >= end)
                        throw std::runtime_error("meta event without a type");
                    const std::uint8_t type = bytes[offset++];
                    const std::uint32_t length = VariableLength(bytes, offset, end);
                    if (offset + length > end)
                        throw std::runtime_error("meta event runs past its track");
                    const std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                        bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
                    if (type == 0x03 && song.trackNames[track].empty())
                        song.trackNames[track] = text;
                    if (type == 0x06)
                        song.markers.push_back({tick, text});
                    // Tempo events from all tracks go into one map keyed by tick; a later one at
                    // the same tick replaces the earlier.
                    if (type == 0x51 && length == 3)
                        song.tempoAt[tick] = Integer(bytes, offset, 3, true);
                    // The second byte is the power of two of the beat unit. For 6/8 at division
                    // 480 the bytes are 6 and 3, giving 480 * 4 * 6 >> 3 = 1440 ticks.
                    if (type == 0x58 && length == 4)
                        song.ticksPerBar = song.division * 4 * bytes[offset] >> bytes[offset + 1];
                    if (type == 0x2F) {
                        ended = true;
                        song.endTick = std::max(song.endTick, tick);
                    }
                    // Skips the whole stated length, including types not handled above.
                    offset += length;
                    status = 0;
                    continue;
                }
                if (status == 0xF0 || status == 0xF7) {
                    // A length reaching past the track is not refused here: it ends the loop
                    // without an end-of-track, and the check after the loop throws.
                    offset += VariableLength(bytes, offset, end);
                    status = 0;
                    continue;
                }
                // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other
                // channel messages two.
                const int dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
                if (offset + static_cast<std::size_t>(dataBytes) > end)
                    throw std::runtime_error("channel event runs past its track");
                const int kind = status & 0xF0;
                const int channel = status & 0x0F;
                const int pitch = bytes[offset];
                const int velocity = dataBytes == 2 ? bytes[offset + 1] : 0;
                offset += static_cast<std::size_t>(dataBytes);
                auto& struck = sounding[{channel, pitch}];
                if (kind == 0x90 && velocity > 0) {
                    song.noteChannels.insert(channel);
                    song.firstNoteTick = std::min(song.firstNoteTick, tick);
                    // The end is set to the start for now and filled in on release; only then does
                    // the note enter song.notes.
                    struck.push_back({track, channel, pitch, tick, tick, velocity});
                } else if (kind == 0x80 || kind == 0x90) {
                    if (struck.empty()) {
                        ++song.unpairedNotes;
                    } else {
                        // When the same pitch is struck twice on a channel, the first release ends
                        // the older note.
                        Note note = struck.front();
                        struck.erase(struck.begin());
                        note.end = tick;
                        song.notes.push_back(note);
                    }
                }
            }
            if (!ended || offset != end)
                throw std::runtime_error("track does not end with end-of-track at its stated length");
        }
        if (offset != bytes.size())
            throw std::runtime_error("bytes after the last track");
        // Whatever still sounds after the last track was never released; it is counted here and is
        // absent from song.notes.
        for (const auto& [key, struck] : sounding)
            song.unpairedNotes += static_cast<int>(struck.size());
        return song;
    }

private:
    // Reads count bytes at offset, refusing to run past the end.
    static std::uint32_t Integer(const Bytes& bytes, std::size_t offset, int count, bool bigEndian)
    {
        if (offset + static_cast<std::size_t>(count) > bytes.size())
            throw std::runtime_error("file ends inside a field");
        std::uint32_t value = 0;
        for (int index = 0; index < count; ++index) {
            // Big-endian reads forward and little-endian backward, so the most significant byte
            // always enters first: 01 E0 and E0 01 both give 480. The result holds 32 bits, so
            // count must not exceed 4.
            const int position = bigEndian ? index : count - 1 - index;
            value = value << 8 | bytes[offset + static_cast<std::size_t>(position)];
        }
        return value;
    }

    static std::string Tag(const Bytes& bytes, std::size_t offset)
    {
        if (offset + 4 > bytes.size())
            throw std::runtime_error("file ends inside a chunk tag");
        return {bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.begin() + static_cast<std::ptrdiff_t>(offset + 4)};
    }

    // Reads a MIDI variable-length number, seven bits a byte with the top bit meaning more follow,
    // and moves offset past it. 81 48 gives 1 * 128 + 72 = 200. The caller must pass an end within
    // bytes, since only end is checked.
    static std::uint32_t VariableLength(const Bytes& bytes, std::size_t& offset, std::size_t end)
    {
        std::uint32_t value = 0;
        for (int count = 0; count < 4; ++count) {
            if (offset >= end)
                throw std::runtime_error("track ends inside a number");
            const std::uint8_t byte = bytes[offset++];
            value = value << 7 | (byte & 0x7Fu);
            if ((byte & 0x80u) == 0)
                return value;
        }
        throw std::runtime_error("number longer than four bytes");
    }
};
