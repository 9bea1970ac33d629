// SPDX-License-Identifier: GPL-3.0-or-later
// The structure of a Standard MIDI File, checked event by event without a synthesizer.
#pragma once

#include <vector>

class StandardMidiFile {
public:
    // The tick of the last event of the longest track (the end of the song), or 0 when the bytes
    // are no playable song: no header, a chunk that runs past the end of the file, an event
    // that breaks off or makes no sense, no track, or no note or other channel event at all.
    static int SongTicks(const std::vector<char>& bytes);
};
