// SPDX-License-Identifier: GPL-3.0-or-later
// A MIDI song read into memory and checked to be playable, so the music device can start it
// afresh at any time without going back to the disk.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class MidiSong {
public:
    // A song for a business game is a few tens of kilobytes; anything past this is no song.
    static constexpr std::size_t MaxBytes = 4 * 1024 * 1024;

    // Reads the file and checks its structure event by event, on a helper thread within
    // FileTimeLimit. Throws MediaDeviceError naming the file when it is missing, too large, no
    // standard MIDI file (or a damaged one), holds no events to play, or cannot be read in time.
    static MidiSong Read(const std::string& path);

    std::shared_ptr<const std::vector<char>> Bytes; // none for an empty song
    int TotalTicks = 0; // tick of the last event of the longest track: the end of the song
};
