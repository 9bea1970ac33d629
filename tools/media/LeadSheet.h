// SPDX-License-Identifier: GPL-3.0-or-later
// The song's lead sheet: its form, the chords of every bar and the tune, laid out in ticks.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ChordSymbol.h"

namespace media::song {

constexpr int ticksPerQuarter = 480;
constexpr int ticksPerEighth = ticksPerQuarter / 2;
constexpr int eighthsPerBar = 8;
constexpr std::uint32_t ticksPerBar = ticksPerEighth * eighthsPerBar;
constexpr int beatsPerMinute = 92; // an unhurried bossa: a bar lasts 2.6 seconds

enum class Section { Theme, SecondStrain, Interlude, WayBack, Reprise, Coda };

// The song plays the form three times, each pass arranged differently, before the file ends and
// the game starts it again: a player hears the same music note for note only every eleven minutes.
constexpr int passCount = 3;

// Who plays a bar's tune: the lead, or a second voice answering it.
enum class Voice { Lead, Answer };

// One bar: one chord, or two that share it half and half; the tune as pitch names (or r for a
// rest) with their lengths in eighths, filling the bar exactly.
struct SheetBar {
    std::string_view chords;
    std::string_view tune;
    Voice voice = Voice::Lead;
};

struct SheetSection {
    Section section = Section::Theme;
    std::string_view marker; // the name a MIDI marker gives it
    std::span<const SheetBar> bars;
};

std::span<const SheetSection> leadSheet();
int barsPerPass();
int barCount(); // of the whole song, every pass
std::uint32_t songTicks();

// Where a bar of the song lies in the form.
struct Place {
    int pass = 0; // from 0
    Section section = Section::Theme;
    int bar = 0;  // within its section, from 0
    int bars = 0; // of its section
};

// Where the tune rests and the band plays on alone, by pass.
bool tuneRestsIn(const Place& place);

Place placeOfBar(int bar);
std::uint32_t tickOf(int bar, int eighth);

struct ChordSpan {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    ChordSymbol chord;
};

struct TuneNote {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    int pitch = 0;
    Voice voice = Voice::Lead;
};

// Every chord of the song in order, back to back from the first tick to the last.
std::vector<ChordSpan> chordSpans();
// Every note of the tune in order, but where it rests. Throws std::logic_error for a bar its
// tune does not fill.
std::vector<TuneNote> tuneNotes();

} // namespace media::song
