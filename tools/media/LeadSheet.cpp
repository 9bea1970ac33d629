// SPDX-License-Identifier: GPL-3.0-or-later
// The song's lead sheet: its form, the chords of every bar and the tune, laid out in ticks.
//
// "Quiet Ledger", a bossa in F major for a player who leaves the music on for an hour. The theme
// states a sixteen-bar period; a second strain on the IV chord lets one voice call and another
// answer while the band lays back; the interlude slips down to D flat major, long notes over the
// keys' arpeggios with no drums but a late shaker, the quiet heart of the form; the way back brings
// the theme's opening in D flat, then slides from D flat to C7 home to F; the theme returns varied,
// higher and fuller, and puts off its last cadence twice before the coda, a vamp at full band that
// turns on C7 back into the first bar, so every seam passes like any bar line. The song plays this
// form three times, each pass with its own voices and its own phrases left to the band. The table
// is long because it is the tune: a line a bar.
#include "LeadSheet.h"

#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>
#include <string>

namespace media::song {

namespace {

constexpr SheetBar theme[] = {
    {"Fmaj7", "r:1 C5:1 A5:3 G5:3"},
    {"Dm9", "E5:3 F5:1 D5:2 r:2"},
    {"Gm9", "r:1 D5:1 Bb5:3 A5:3"},
    {"C9", "G5:2 E5:2 r:4"},
    {"Am7", "C6:3 A5:1 G5:2 E5:2"},
    {"D9", "F#5:3 E5:1 D5:2 C5:2"},
    {"Gm9", "Bb5:3 A5:1 G5:2 F5:2"},
    {"C9sus4 C9", "G5:4 E5:2 r:2"}, // a half close
    {"Fmaj7", "r:1 C5:1 A5:3 G5:3"},
    {"F9", "F5:3 Eb5:1 C5:2 r:2"},
    {"Bbmaj9", "r:1 D5:1 F5:1 A5:1 C6:4"},
    {"Eb9", "Bb5:3 G5:1 F5:2 Db5:2"}, // the minor iv's colour, falling into iii
    {"Am7", "C5:4 r:2 E5:1 G5:1"},
    {"D9", "A5:3 F#5:1 E5:2 D5:2"},
    {"Gm7 C9", "Bb4:2 D5:2 E5:2 G5:2"},
    {"F69", "F5:4 r:4"},
};

constexpr SheetBar secondStrain[] = {
    {"Bbmaj7", "D5:2 F5:1 A5:2 G5:1 F5:2"},
    {"Am7", "E5:4 r:4"},
    {"Dm9", "r:2 A4:1 C5:1 E5:2 D5:2", Voice::Answer},
    {"Cm7 F9", "Eb5:2 G5:2 F5:2 r:2", Voice::Answer},
    {"Bbmaj7", "r:1 F5:1 A5:2 C6:2 A5:2"},
    {"Am7 D9", "G5:2 E5:2 F#5:2 A5:2"},
    {"Gm9", "r:2 D5:1 F5:1 A5:2 G5:2", Voice::Answer},
    {"C9sus4 C9", "F5:4 E5:2 r:2", Voice::Answer},
    {"Bbmaj7", "D5:2 F5:1 A5:2 G5:1 F5:2"},
    {"Am7", "E5:3 G5:1 C6:2 r:2"},
    {"Dm9", "r:2 F5:1 A5:1 C6:2 A5:2", Voice::Answer},
    {"G9", "B5:3 A5:1 F5:2 r:2", Voice::Answer},
    {"Gm9", "Bb5:4 A5:2 F5:2"},
    {"C9sus4 C9", "G5:3 F5:1 E5:2 D5:2"},
    {"Ebm9", "r:2 Gb5:1 F5:1 Db5:2 Bb4:2", Voice::Answer}, // ii-V of D flat
    {"Ab9sus4", "Eb5:4 r:4", Voice::Answer},
};

constexpr SheetBar interlude[] = {
    {"Dbmaj9", "r:2 Ab5:2 F5:4"},
    {"Dbmaj9", "Eb5:6 r:2"},
    {"Gbmaj9", "r:2 Db5:1 Eb5:1 F5:4"},
    {"Gbmaj9", "Ab5:4 r:4"},
    {"Ebm9", "Gb5:3 F5:1 Db5:4"},
    {"Ebm9", "Bb4:6 r:2"},
    {"Ab9sus4", "r:2 Eb5:1 Gb5:1 Bb5:4"},
    {"Ab9", "Ab5:3 Gb5:1 Eb5:2 r:2"},
    {"Dbmaj9", "r:2 F5:2 Ab5:2 C6:2"},
    {"Bbm9", "Db6:4 C6:2 Ab5:2"},
    {"Gbmaj9", "Bb5:6 r:2"},
    {"Gbm6", "A5:3 Gb5:1 Eb5:4"}, // the minor iv of D flat
    {"Fm7", "r:2 C5:1 Eb5:1 Ab5:4"},
    {"Bbm7", "F5:4 Db5:2 Bb4:2"},
    {"Ebm9", "r:2 Bb4:1 Db5:1 F5:4"},
    {"Ab9sus4 Ab9", "Eb5:4 r:4"},
};

constexpr SheetBar wayBack[] = {
    {"Dbmaj9", "r:1 Ab4:1 F5:3 Eb5:3"}, // the theme's opening, in D flat
    {"Bbm9", "Db5:3 C5:1 Bb4:2 r:2"},
    {"Gbmaj9", "r:1 Db5:1 Bb5:3 Ab5:3"},
    {"Ebm9 Ab9", "Gb5:2 F5:2 Eb5:2 C5:2"},
    {"Dbmaj7", "F5:4 r:4"},
    {"Db69", "r:8"},
    {"C9sus4", "r:2 C5:1 D5:1 F5:2 G5:2"}, // D flat slides down to the dominant of F
    {"C9", "Bb5:3 G5:1 E5:4"},
};

constexpr SheetBar reprise[] = {
    {"Fmaj7", "r:1 C5:1 A5:2 C6:2 G5:2"},
    {"Dm9", "F5:2 E5:1 D5:1 F5:2 A5:2"},
    {"Gm9", "r:1 D5:1 Bb5:2 D6:2 A5:2"},
    {"C9", "G5:2 E5:1 D5:1 C5:2 r:2"},
    {"Am7", "C6:2 A5:1 G5:1 E5:2 G5:2"},
    {"D9", "F#5:2 E5:1 D5:1 A5:2 C6:2"},
    {"Gm9", "Bb5:2 A5:1 G5:1 D6:4"},
    {"C9sus4 C9", "C6:3 Bb5:1 G5:2 r:2"},
    {"Fmaj7", "r:1 C5:1 A5:3 G5:1 E5:2"},
    {"F9", "F5:2 Eb5:1 F5:1 A5:2 C6:2"},
    {"Bbmaj9", "D6:4 C6:2 A5:2"},
    {"Eb9", "Bb5:2 G5:1 F5:1 Db5:2 r:2"},
    {"Am7", "C5:4 r:2 G5:1 C6:1"},
    {"D9", "A5:2 F#5:1 E5:1 D5:2 C5:2"},
    {"Gm7 C9", "Bb4:2 D5:2 E5:2 G5:2"},
    {"Am7 D9", "C6:4 r:2 F#5:1 A5:1"}, // the close is put off twice
    {"Gm9 C9", "Bb5:2 A5:1 G5:1 E5:2 G5:2"},
    {"Am7 D9", "C6:3 A5:1 F#5:2 D6:2"},
    {"Gm9", "D6:3 C6:1 Bb5:2 A5:2"},
    {"C9sus4 C9", "G5:4 E5:2 r:2"},
};

constexpr SheetBar coda[] = {
    {"Fmaj7", "r:2 C6:1 A5:1 G5:2 E5:2"},
    {"Bbmaj9", "F5:2 D5:2 r:4"},
    {"Fmaj7", "r:2 C6:1 A5:1 G5:2 A5:2"},
    {"Bbmaj9", "F5:2 D5:2 C5:2 r:2"},
    {"Am7", "E5:4 r:2 A5:2"},
    {"D9", "F#5:4 E5:2 r:2"},
    {"Gm9", "r:2 F5:2 A5:2 Bb5:2"},
    {"C9sus4 C9", "C6:3 Bb5:1 G5:2 r:2"}, // into the theme's first bar
};

constexpr std::array<SheetSection, 6> sections = {{
    {Section::Theme, "Theme", theme},
    {Section::SecondStrain, "Second strain", secondStrain},
    {Section::Interlude, "Interlude", interlude},
    {Section::WayBack, "Way back", wayBack},
    {Section::Reprise, "Theme again", reprise},
    {Section::Coda, "Coda", coda},
}};

// The phrases each pass leaves to the band: the first lets it introduce the interlude, close the
// way back and the theme's return and play the coda alone; the second hands it a phrase of the
// theme, the second strain and the interlude, the whole way back and the return's last bars, and
// sings the coda's first half; the third, the sparse one, starts with the band alone and lets the interlude's
// second half and the coda float without a tune.
struct TuneRest {
    int pass = 0;
    Section section = Section::Theme;
    int firstBar = 0;
    int bars = 0;
};

constexpr TuneRest tuneRests[] = {
    {0, Section::SecondStrain, 8, 4},
    {0, Section::Interlude, 0, 4},
    {0, Section::WayBack, 4, 4},
    {0, Section::Reprise, 16, 4},
    {0, Section::Coda, 0, 8},
    {1, Section::Theme, 8, 4},
    {1, Section::SecondStrain, 12, 4},
    {1, Section::Interlude, 12, 4},
    {1, Section::WayBack, 0, 8},
    {1, Section::Reprise, 16, 4},
    {1, Section::Coda, 4, 4},
    {2, Section::Theme, 0, 8},
    {2, Section::SecondStrain, 12, 4},
    {2, Section::Interlude, 8, 8},
    {2, Section::Coda, 0, 8},
};

std::vector<std::string_view> wordsOf(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = std::min(text.find(' ', start), text.size());
        if (end > start)
            words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// Every bar of the song in playing order, pass after pass.
std::vector<std::reference_wrapper<const SheetBar>> sheetBars()
{
    std::vector<std::reference_wrapper<const SheetBar>> bars;
    for (int pass = 0; pass < passCount; ++pass) {
        for (const SheetSection& section : sections)
            bars.insert(bars.end(), section.bars.begin(), section.bars.end());
    }
    return bars;
}

} // namespace

std::span<const SheetSection> leadSheet()
{
    return sections;
}

int barsPerPass()
{
    int bars = 0;
    for (const SheetSection& section : sections)
        bars += static_cast<int>(section.bars.size());
    return bars;
}

int barCount()
{
    return passCount * barsPerPass();
}

std::uint32_t songTicks()
{
    return ticksPerBar * static_cast<std::uint32_t>(barCount());
}

Place placeOfBar(int bar)
{
    if (bar < 0 || bar >= barCount())
        throw std::logic_error("bar after the end of the song");
    const int pass = bar / barsPerPass();
    bar %= barsPerPass();
    for (const SheetSection& section : sections) {
        const int bars = static_cast<int>(section.bars.size());
        if (bar < bars)
            return {pass, section.section, bar, bars};
        bar -= bars;
    }
    throw std::logic_error("bar after the end of the song");
}

bool tuneRestsIn(const Place& place)
{
    return std::any_of(std::begin(tuneRests), std::end(tuneRests), [&place](const TuneRest& rest) {
        return rest.pass == place.pass && rest.section == place.section && place.bar >= rest.firstBar
            && place.bar < rest.firstBar + rest.bars;
    });
}

std::uint32_t tickOf(int bar, int eighth)
{
    return static_cast<std::uint32_t>(bar) * ticksPerBar + static_cast<std::uint32_t>(eighth * ticksPerEighth);
}

std::vector<ChordSpan> chordSpans()
{
    std::vector<ChordSpan> spans;
    const auto bars = sheetBars();
    for (int bar = 0; bar < static_cast<int>(bars.size()); ++bar) {
        const auto names = wordsOf(bars[static_cast<std::size_t>(bar)].get().chords);
        if (names.empty() || names.size() > 2)
            throw std::logic_error("bar " + std::to_string(bar + 1) + " needs one or two chords");
        const int eighthsEach = eighthsPerBar / static_cast<int>(names.size());
        for (std::size_t index = 0; index < names.size(); ++index) {
            const int eighth = static_cast<int>(index) * eighthsEach;
            spans.push_back({tickOf(bar, eighth), tickOf(bar, eighth + eighthsEach), chordNamed(names[index])});
        }
    }
    return spans;
}

std::vector<TuneNote> tuneNotes()
{
    std::vector<TuneNote> notes;
    const auto bars = sheetBars();
    for (int bar = 0; bar < static_cast<int>(bars.size()); ++bar) {
        const SheetBar& sheet = bars[static_cast<std::size_t>(bar)];
        const bool rests = tuneRestsIn(placeOfBar(bar));
        int eighth = 0;
        for (const auto word : wordsOf(sheet.tune)) {
            const auto colon = word.find(':');
            if (colon == std::string_view::npos)
                throw std::logic_error("bar " + std::to_string(bar + 1) + ": no length in " + std::string(word));
            const int length = std::stoi(std::string(word.substr(colon + 1)));
            const auto name = word.substr(0, colon);
            if (name != "r" && !rests) {
                notes.push_back({tickOf(bar, eighth), static_cast<std::uint32_t>(length * ticksPerEighth),
                                 pitchNamed(name), sheet.voice});
            }
            eighth += length;
        }
        if (eighth != eighthsPerBar)
            throw std::logic_error("the tune of bar " + std::to_string(bar + 1) + " does not fill it");
    }
    return notes;
}

} // namespace media::song
