// SPDX-License-Identifier: GPL-3.0-or-later
// Chord symbols as a lead sheet writes them ("Fmaj7", "Ebm9", "C9sus4") and the tones they name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace media {

struct ChordSymbol {
    std::string name;
    int root = 0;                   // pitch class, 0 = C
    std::vector<int> tones;         // pitch classes, the root's first
    std::vector<int> guideTones;    // the third (or the suspended fourth) and the seventh (or sixth)
    bool contains(int pitch) const; // any octave
};

// Throws std::invalid_argument for a name it does not know.
ChordSymbol chordNamed(std::string_view name);

// 0 for any C, 1 for any C# or Db, and so on.
int pitchClass(int pitch);

// "C4" is middle C (MIDI 60); a sharp or flat follows the letter: "F#3", "Bb4".
int pitchNamed(std::string_view name);

} // namespace media
