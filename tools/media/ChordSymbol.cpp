// SPDX-License-Identifier: GPL-3.0-or-later
// Chord symbols as a lead sheet writes them ("Fmaj7", "Ebm9", "C9sus4") and the tones they name.
#include "ChordSymbol.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace media {

namespace {

struct Quality {
    std::string_view suffix;
    std::vector<int> intervals; // above the root: the third (or fourth) second, the seventh (or sixth) fourth
};

// The chords of a calm, jazz-tinged song: no altered or diminished colours, whose half steps
// would rub against the tune.
const std::array<Quality, 11>& qualities()
{
    static const std::array<Quality, 11> table = {{
        {"maj7", {0, 4, 7, 11}},
        {"maj9", {0, 4, 7, 11, 2}},
        {"69", {0, 4, 7, 9, 2}},
        {"6", {0, 4, 7, 9}},
        {"m7", {0, 3, 7, 10}},
        {"m9", {0, 3, 7, 10, 2}},
        {"m6", {0, 3, 7, 9}},
        {"7", {0, 4, 7, 10}},
        {"9", {0, 4, 7, 10, 2}},
        {"7sus4", {0, 5, 7, 10}},
        {"9sus4", {0, 5, 7, 10, 2}},
    }};
    return table;
}

// The letter at the start of a name and the sharp or flat after it, in semitones above the C of
// its octave (-1 for Cb); next is set to where the rest of the name begins.
int spelledPitch(std::string_view name, std::size_t& next)
{
    constexpr std::string_view letters = "C D EF G A B";
    const auto letter = name.empty() || name.front() == ' ' ? std::string_view::npos : letters.find(name.front());
    if (letter == std::string_view::npos)
        throw std::invalid_argument("no note letter in " + std::string(name));
    int pitch = static_cast<int>(letter);
    next = 1;
    if (next < name.size() && (name[next] == '#' || name[next] == 'b'))
        pitch += name[next++] == '#' ? 1 : -1;
    return pitch;
}

} // namespace

int pitchClass(int pitch)
{
    return (pitch % 12 + 12) % 12;
}

bool ChordSymbol::contains(int pitch) const
{
    return std::find(tones.begin(), tones.end(), pitchClass(pitch)) != tones.end();
}

ChordSymbol chordNamed(std::string_view name)
{
    std::size_t next = 0;
    const int root = pitchClass(spelledPitch(name, next));
    const std::string_view suffix = name.substr(next);
    for (const Quality& quality : qualities()) {
        if (quality.suffix != suffix)
            continue;
        ChordSymbol chord{std::string(name), root, {}, {(root + quality.intervals[1]) % 12, (root + quality.intervals[3]) % 12}};
        for (const int interval : quality.intervals)
            chord.tones.push_back((root + interval) % 12);
        return chord;
    }
    throw std::invalid_argument("unknown chord " + std::string(name));
}

int pitchNamed(std::string_view name)
{
    std::size_t next = 0;
    const int pitch = spelledPitch(name, next);
    if (next + 1 != name.size() || name[next] < '0' || name[next] > '8')
        throw std::invalid_argument("bad pitch " + std::string(name));
    return pitch + 12 * (name[next] - '0' + 1);
}

} // namespace media
