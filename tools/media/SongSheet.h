// SPDX-License-Identifier: GPL-3.0-or-later
// The song's lead sheet: its form, the chord of every bar with its voicings, and the tune.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace media::song {

constexpr int ticksPerQuarter = 480;
constexpr int ticksPerEighth = ticksPerQuarter / 2;
constexpr int eighthsPerBar = 8;
constexpr int ticksPerBar = ticksPerEighth * eighthsPerBar;
constexpr int beatsPerMinute = 96; // a bar lasts two and a half seconds

enum class Section { Intro, Theme, Interlude, Reprise, Coda };

struct SectionSpan {
    Section section = Section::Intro;
    std::string_view marker; // the name a MIDI marker gives it
    int bars = 0;
};

inline constexpr std::array<SectionSpan, 5> form = {{
    {Section::Intro, "Intro", 4},
    {Section::Theme, "Theme", 16},
    {Section::Interlude, "Interlude", 16},
    {Section::Reprise, "Theme again", 16},
    {Section::Coda, "Coda", 8},
}};

constexpr int barCount = [] {
    int bars = 0;
    for (const SectionSpan& span : form)
        bars += span.bars;
    return bars;
}();
constexpr std::uint32_t songTicks = ticksPerBar * barCount;

// Where a bar of the song lies in the form.
struct Place {
    Section section = Section::Intro;
    int bar = 0;  // within its section, from 0
    int bars = 0; // of its section
};

Place placeOfBar(int bar);
std::uint32_t tickOf(int bar, int eighth);

// Voicings for the guitar's arpeggio (low to high, F3..A4) and for the held chords of the
// keyboard, pad and strings (G3..F4, under the tune), with the bass's root (A1..G2).
struct Chord {
    std::string_view name;
    int bassRoot = 0;
    std::array<int, 4> guitar{};
    std::array<int, 4> voicing{};
};

const Chord& chordAt(int bar, int eighth);
// The eighth at which the chord of this eighth gives way to the next (half bar or bar line).
int chordEnd(int bar, int eighth);

// The tune of a section, one four-bar phrase per entry: a pitch name (or r for a rest) and its
// length in eighths; "|" marks a bar line the phrase must reach exactly.
std::vector<std::string_view> tuneOf(Section section);

// "C4" is middle C (MIDI 60); a sharp or flat follows the letter: "F#3", "Bb4".
int pitchNamed(std::string_view name);
std::vector<std::string_view> wordsOf(std::string_view text);

} // namespace media::song
