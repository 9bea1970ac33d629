// SPDX-License-Identifier: GPL-3.0-or-later
// A Standard MIDI File read once into the timed events every platform plays, or refused with
// the reason the player can put right.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// What is accepted is what plays audibly to its end and loops: format 0 or 1, ticks per quarter
// note or SMPTE frames, any number of tracks, any tempo but 0, a song of at least a second with
// no half minute without a new note. Tracks without their end-of-track event play to their last
// event. Everything else is refused with its reason, before anything plays.
class MidiSong {
public:
    // A song for a business game is a few tens of kilobytes; anything past this is no song.
    static constexpr std::size_t MaxBytes = 4 * 1024 * 1024;
    // How the file is told and named (MediaFile).
    static constexpr std::string_view Signature = "MThd";
    static constexpr std::string_view Kind = "MIDI";
    static constexpr std::string_view Limit = "4 MB";
    // A shorter song would make the window restart it more than once a second.
    static constexpr std::int64_t ShortestLength = 1'000'000; // microseconds
    // Longer without a new note, a song sounds broken (or has not begun) to the player.
    static constexpr std::int64_t LongestSilence = 30'000'000;

    struct Event {
        std::int64_t Time = 0; // microseconds from the start of the song
        std::uint8_t Status = 0; // a channel message's status byte, or 0xF0: system exclusive
        std::uint8_t Data1 = 0;
        std::uint8_t Data2 = 0;
        std::uint32_t SysexAt = 0; // system exclusive: its bytes (F0 ... F7) in Sysex
        std::uint32_t SysexLength = 0;
    };

    // Reads the song from a file's bytes; throws std::invalid_argument with the reason, in a
    // sentence. MediaFile reads the file and names it.
    static MidiSong Parse(const std::vector<char>& bytes);

    std::vector<Event> Events;        // in the order they are played
    std::vector<std::uint8_t> Sysex;  // the bytes of the system-exclusive messages
    std::int64_t Length = 0;          // microseconds: the end of the song, where it loops
};
