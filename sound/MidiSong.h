// SPDX-License-Identifier: GPL-3.0-or-later
// A MIDI song read into memory and checked to be playable, so the music device can start it
// afresh at any time without going back to the disk.
#pragma once

#include <string>
#include <vector>

class MidiSong {
public:
    // Reads and checks the file by letting a FluidSynth player load it. Throws MediaDeviceError
    // naming the file when it is missing, is no standard MIDI file or holds no events to play.
    static MidiSong Read(const std::string& path);

    std::vector<char> Bytes;
    int TotalTicks = 0; // tick of the last event of the longest track: the end of the song
};
