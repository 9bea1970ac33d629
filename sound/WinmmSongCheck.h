// SPDX-License-Identifier: GPL-3.0-or-later
// Checks that a file is a Standard MIDI File with something to play, before the system's
// sequencer gets it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class WinmmSongCheck {
public:
    // Reads the file (a UTF-8 path) and returns the tick of its last event. Throws
    // MediaDeviceError naming the file when it is missing, is no Standard MIDI File, is cut
    // short, or holds no tick to play (a song that ends as it starts would loop without pause).
    static int CheckSong(const std::string& path);

    // The tick of the last event of the longest track, or -1 when the bytes are no complete
    // Standard MIDI File.
    static int CountTicks(const std::vector<std::uint8_t>& bytes);
};
