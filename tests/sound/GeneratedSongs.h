// SPDX-License-Identifier: GPL-3.0-or-later
// Songs made for the tests across the fields that decide how a MIDI file plays: the format, the
// time division, the number of tracks, the tempo, the length and the longest silence.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

struct SongShape {
    const char* Name;
    int Format = 1;
    std::uint16_t Division = 480; // as the header holds it: ticks a quarter note, or SMPTE frames
    int Tracks = 1;
    std::vector<std::uint32_t> Tempos = {}; // microseconds a quarter, spread evenly over the song; none: 120 bpm
    double Seconds = 2.0;              // where the song ends
    double Silence = 0.5;              // seconds from the first note to the second; then one every half second
    const char* Refused = nullptr;     // part of the reason given when the song is refused
    int TempoBytes = 3;                // the length of each tempo event
    bool EndOfTrack = true;            // the tracks end with their end-of-track event
    int Velocity = 100;
};

inline void PrintTo(const SongShape& shape, std::ostream* out)
{
    *out << shape.Name;
}

// The table the reader and the synthesizer are tried on.
inline const std::vector<SongShape>& GeneratedSongs()
{
    static const std::vector<SongShape> songs{
        // Format
        {.Name = "format1"},
        {.Name = "format0", .Format = 0},
        {.Name = "format0WithThreeTracksPlayedAsOne", .Format = 0, .Tracks = 3},
        {.Name = "format2", .Format = 2, .Tracks = 2, .Refused = "形式 2"},
        {.Name = "format3", .Format = 3, .Refused = "未知の形式"},
        // Division
        {.Name = "oneTickAQuarter", .Division = 1},
        {.Name = "ninetySixTicksAQuarter", .Division = 96},
        {.Name = "mostTicksAQuarter", .Division = 32767},
        {.Name = "noTicksAQuarter", .Division = 0, .Refused = "0 です"},
        {.Name = "smpte24FramesOfOneTick", .Division = 0xE801},
        {.Name = "smpte25FramesOf40Ticks", .Division = 0xE728},
        {.Name = "smpte29DropFramesOf4Ticks", .Division = 0xE304},
        {.Name = "smpte30FramesOf80Ticks", .Division = 0xE250},
        {.Name = "smpteOfAnUnknownRate", .Division = 0xE928, .Refused = "SMPTE"},
        {.Name = "smpteOfNoTicks", .Division = 0xE700, .Refused = "SMPTE"},
        // Tracks
        {.Name = "sixteenTracks", .Tracks = 16},
        {.Name = "seventeenTracks", .Tracks = 17},
        {.Name = "tracks129", .Tracks = 129},
        {.Name = "tracks1000", .Tracks = 1000},
        // Tempo
        {.Name = "fastestTempo", .Tempos = {1}},
        {.Name = "slowestTempo", .Tempos = {0xFFFFFF}},
        {.Name = "tempoChanges", .Tempos = {500000, 250000, 1000000, 60000}, .Seconds = 4.0},
        {.Name = "tempoZero", .Tempos = {0}, .Refused = "テンポが 0"},
        {.Name = "tempoCutShort", .Tempos = {500000}, .Refused = "テンポの指定", .TempoBytes = 2},
        // Length and silence
        {.Name = "halfASecond", .Seconds = 0.5, .Refused = "短すぎ"},
        {.Name = "oneSecond", .Seconds = 1.0},
        {.Name = "fortySeconds", .Seconds = 40.0},
        {.Name = "silentFor29Seconds", .Seconds = 30.0, .Silence = 29.0},
        {.Name = "silentFor31Seconds", .Seconds = 32.0, .Silence = 31.0, .Refused = "途切れ"},
        {.Name = "noteOnsOfVelocityZero", .Refused = "音符がひとつもありません", .Velocity = 0},
        {.Name = "tracksWithoutTheirEnd", .Tracks = 2, .EndOfTrack = false},
    };
    return songs;
}

// Writes the song: every note on the church organ (it holds its level, so silence and sound are
// easy to tell apart), each sounding until the next begins.
inline void WriteGeneratedSong(const std::string& path, const SongShape& shape)
{
    using Bytes = std::vector<std::uint8_t>;
    const bool smpte = (shape.Division & 0x8000) != 0;
    const int framesPerSecond = -static_cast<std::int8_t>(shape.Division >> 8);
    const double smpteTicksPerSecond = (framesPerSecond == 29 ? 30000.0 / 1001.0 : framesPerSecond) * (shape.Division & 0xFF);
    const auto tempoAt = [&shape](std::size_t index) { return shape.Tempos[index] == 0 ? 500000.0 : shape.Tempos[index]; };
    // The tick at a time, following the tempo changes (which lie on whole ticks themselves).
    const auto tick = [&](double seconds) {
        if (smpte)
            return static_cast<std::uint64_t>(std::llround(seconds * smpteTicksPerSecond));
        const double division = std::max<int>(shape.Division, 1);
        if (shape.Tempos.empty())
            return static_cast<std::uint64_t>(std::llround(seconds * division * 1e6 / 500000.0));
        double ticks = 0;
        const double part = shape.Seconds / static_cast<double>(shape.Tempos.size());
        for (std::size_t index = 0; index < shape.Tempos.size() && seconds > index * part; ++index)
            ticks += std::min(seconds - index * part, part) * division * 1e6 / tempoAt(index);
        return static_cast<std::uint64_t>(std::llround(ticks));
    };

    // (tick, order, track, bytes): at one tick the setup goes first, then note-offs, then note-ons.
    std::vector<std::tuple<std::uint64_t, int, int, Bytes>> events;
    for (int channel = 0; channel < 16; ++channel)
        events.emplace_back(0, 0, 0, Bytes{static_cast<std::uint8_t>(0xC0 | channel), 19});
    for (std::size_t index = 0; index < shape.Tempos.size(); ++index) {
        const std::uint32_t tempo = shape.Tempos[index];
        Bytes meta{0xFF, 0x51, static_cast<std::uint8_t>(shape.TempoBytes)};
        for (int byte = 3 - shape.TempoBytes; byte < 3; ++byte)
            meta.push_back(static_cast<std::uint8_t>(tempo >> (8 * (2 - byte))));
        events.emplace_back(tick(shape.Seconds * index / shape.Tempos.size()), 0, 0, meta);
    }
    int note = 0;
    for (double start = 0; start < shape.Seconds - 1e-9; start += note == 0 ? shape.Silence : 0.5, ++note) {
        const int track = note % shape.Tracks;
        const int channel = track % 15 < 9 ? track % 15 : track % 15 + 1; // never the drums
        const auto key = static_cast<std::uint8_t>(55 + note % 12);
        const double end = std::min(start + 0.5, shape.Seconds);
        events.emplace_back(tick(start), 2, track, Bytes{static_cast<std::uint8_t>(0x90 | channel), key, static_cast<std::uint8_t>(shape.Velocity)});
        events.emplace_back(tick(end), 1, track, Bytes{static_cast<std::uint8_t>(0x80 | channel), key, 0});
    }
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });

    const auto big = [](Bytes& out, std::uint32_t value, int count) {
        for (int shift = 8 * (count - 1); shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(value >> shift));
    };
    const auto variable = [](Bytes& out, std::uint32_t value) {
        Bytes groups;
        do {
            groups.push_back(value & 0x7F);
            value >>= 7;
        } while (value != 0);
        for (std::size_t i = groups.size(); i-- > 1;)
            out.push_back(groups[i] | 0x80);
        out.push_back(groups[0]);
    };
    Bytes file{'M', 'T', 'h', 'd', 0, 0, 0, 6};
    big(file, static_cast<std::uint32_t>(shape.Format), 2);
    big(file, static_cast<std::uint32_t>(shape.Tracks), 2);
    big(file, shape.Division, 2);
    const std::uint64_t endTick = tick(shape.Seconds);
    for (int track = 0; track < shape.Tracks; ++track) {
        Bytes body;
        std::uint64_t at = 0;
        // A wait longer than one number can hold is made of empty text events.
        const auto wait = [&](std::uint64_t until) {
            for (; until - at > 0x0FFFFFFF; at += 0x0FFFFFFF) {
                variable(body, 0x0FFFFFFF);
                body.insert(body.end(), {0xFF, 0x01, 0x00});
            }
            variable(body, static_cast<std::uint32_t>(until - at));
            at = until;
        };
        for (const auto& [when, order, owner, bytes] : events) {
            if (owner != track)
                continue;
            wait(when);
            body.insert(body.end(), bytes.begin(), bytes.end());
        }
        if (shape.EndOfTrack) {
            wait(std::max(endTick, at));
            body.insert(body.end(), {0xFF, 0x2F, 0x00});
        }
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        big(file, static_cast<std::uint32_t>(body.size()), 4);
        file.insert(file.end(), body.begin(), body.end());
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}
