// SPDX-License-Identifier: GPL-3.0-or-later
// The song's lead sheet: its form, the chord of every bar with its voicings, and the tune.
//
// A calm piece in F major that a player can leave on for an hour: a short introduction of guitar
// and pad; the theme on electric piano over a light brushed groove; a quieter interlude in D
// minor where the nylon guitar takes the tune and the drums rest for its first half; the theme
// again with strings and a ride cymbal, the fullest part; a coda that thins out to the
// introduction's level. The coda's last chord is C7sus4 (voiced as C9sus4), the dominant of the
// introduction's first chord (Fmaj7), and its bass steps up to E under it, so the end leads back
// into the start like one more bar.
#include "SongSheet.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace media::song {

Place placeOfBar(int bar)
{
    for (const SectionSpan& span : form) {
        if (bar < span.bars)
            return {span.section, bar, span.bars};
        bar -= span.bars;
    }
    throw std::logic_error("bar after the end of the song");
}

std::uint32_t tickOf(int bar, int eighth)
{
    return static_cast<std::uint32_t>(bar * ticksPerBar + eighth * ticksPerEighth);
}

namespace {

// One chord name per bar; two names share the bar half and half.
constexpr std::array<std::string_view, 4> introChords = {"Fmaj7", "Bbmaj7", "Gm7", "C7sus4"};
constexpr std::array<std::string_view, 16> themeChords = {
    "Fmaj7", "Am7", "Bbmaj7", "C7sus4 C7", "Fmaj7", "Dm7", "Gm7", "C7sus4", // a half close
    "Fmaj7", "Am7", "Bbmaj7", "Bbm6", "Am7", "Dm7", "Gm7 C7", "F6",         // the minor iv, a full close
};
constexpr std::array<std::string_view, 16> interludeChords = {
    "Dm9", "Bbmaj7", "Gm7", "A7sus4 A7", "Dm9", "Bbmaj7", "Gm7", "C7sus4",
    "Bbmaj7", "Am7", "Gm7", "Dm7", "Bbmaj7", "Am7", "Gm7", "C7sus4 C7", // C7 turns back to F major
};
constexpr std::array<std::string_view, 8> codaChords = {
    "Fmaj7", "Dm7", "Bbmaj7", "Bbm6", "Fmaj7", "Bbmaj7", "Gm7", "C7sus4",
};

std::string_view chordsOfBar(int bar)
{
    const Place place = placeOfBar(bar);
    const auto index = static_cast<std::size_t>(place.bar);
    switch (place.section) {
    case Section::Intro:
        return introChords[index];
    case Section::Theme:
    case Section::Reprise:
        return themeChords[index];
    case Section::Interlude:
        return interludeChords[index];
    case Section::Coda:
        return codaChords[index];
    }
    return {};
}

// It breathes: every phrase rests, and the introduction has no tune at all.
constexpr std::array<std::string_view, 4> themeTune = {
    "r:2 A4:1 C5:1 E5:4 | D5:3 C5:1 A4:4 | r:2 A4:1 C5:1 D5:4 | C5:4 r:4",
    "r:2 A4:1 C5:1 G5:4 | F5:3 E5:1 D5:4 | r:2 Bb4:1 D5:1 G5:4 | F5:4 r:4",
    "r:2 A4:1 C5:1 E5:4 | D5:3 C5:1 G5:4 | F5:3 D5:1 A5:4 | G5:2 F5:2 Db5:4",
    "C5:4 r:2 A4:1 C5:1 | F5:3 E5:1 D5:4 | r:2 Bb4:1 D5:1 E5:2 G5:2 | F5:4 r:4",
};
// The theme's return climbs to its highest note in the last phrase.
constexpr std::string_view repriseEnding = "C5:2 E5:1 G5:1 A5:4 | A5:3 G5:1 F5:4 | r:2 Bb4:1 D5:1 E5:2 G5:2 | F5:4 r:4";
// Call and answer: the guitar sings two bars, then leaves a bar or more to the band.
constexpr std::array<std::string_view, 4> interludeTune = {
    "r:2 A4:1 D5:1 E5:4 | D5:3 C5:1 A4:4 | r:8 | r:4 E5:2 C#5:2",
    "D5:4 r:2 C5:1 E5:1 | A5:3 G5:1 F5:4 | r:2 D5:1 F5:1 E5:3 D5:1 | C5:4 r:4",
    "r:4 D5:2 F5:2 | E5:6 r:2 | r:2 Bb4:1 D5:1 F5:4 | E5:2 D5:2 A4:4",
    "r:8 | r:2 C5:2 E5:2 G5:2 | F5:4 D5:4 | C5:4 r:4",
};
// The coda remembers the theme's opening, settles on the third of F and falls silent.
constexpr std::array<std::string_view, 2> codaTune = {
    "r:2 A4:1 C5:1 E5:4 | D5:3 C5:1 A4:4 | r:2 A4:1 C5:1 D5:4 | Db5:4 C5:4",
    "A4:6 r:2 | r:8 | r:8 | r:8",
};

constexpr std::array<Chord, 12> chordTable = {{
    {"Fmaj7", 41, {53, 60, 64, 69}, {53, 57, 60, 64}},
    {"F6", 41, {53, 57, 62, 65}, {53, 57, 60, 62}},
    {"Am7", 33, {57, 60, 64, 67}, {55, 57, 60, 64}},
    {"Bbmaj7", 34, {58, 62, 65, 69}, {57, 60, 62, 65}},
    {"C7sus4", 36, {48, 55, 58, 65}, {55, 58, 62, 65}},
    {"C7", 36, {48, 55, 58, 64}, {55, 58, 62, 64}},
    {"Dm7", 38, {50, 57, 60, 65}, {53, 57, 60, 62}},
    {"Dm9", 38, {50, 53, 60, 64}, {53, 57, 60, 64}},
    {"Gm7", 43, {55, 58, 62, 65}, {55, 58, 62, 65}},
    {"Bbm6", 34, {58, 61, 65, 67}, {55, 58, 61, 65}},
    {"A7sus4", 33, {45, 52, 55, 62}, {55, 57, 62, 64}},
    {"A7", 33, {45, 52, 55, 61}, {55, 57, 61, 64}},
}};

} // namespace

const Chord& chordAt(int bar, int eighth)
{
    const auto names = wordsOf(chordsOfBar(bar));
    const auto name = names.size() == 2 && eighth >= eighthsPerBar / 2 ? names[1] : names[0];
    for (const Chord& chord : chordTable) {
        if (chord.name == name)
            return chord;
    }
    throw std::invalid_argument("unknown chord " + std::string(name));
}

int chordEnd(int bar, int eighth)
{
    const bool split = wordsOf(chordsOfBar(bar)).size() == 2;
    return split && eighth < eighthsPerBar / 2 ? eighthsPerBar / 2 : eighthsPerBar;
}

std::vector<std::string_view> tuneOf(Section section)
{
    switch (section) {
    case Section::Intro:
        return {};
    case Section::Theme:
        return {themeTune.begin(), themeTune.end()};
    case Section::Interlude:
        return {interludeTune.begin(), interludeTune.end()};
    case Section::Reprise:
        return {themeTune[0], themeTune[1], themeTune[2], repriseEnding};
    case Section::Coda:
        return {codaTune.begin(), codaTune.end()};
    }
    return {};
}

int pitchNamed(std::string_view name)
{
    constexpr std::string_view letters = "C D EF G A B";
    const auto letter = letters.find(name.empty() ? '?' : name.front());
    if (letter == std::string_view::npos || name.front() == ' ')
        throw std::invalid_argument("bad pitch " + std::string(name));
    int pitch = static_cast<int>(letter);
    std::size_t next = 1;
    if (next < name.size() && name[next] == '#') {
        ++pitch;
        ++next;
    } else if (next < name.size() && name[next] == 'b') {
        --pitch;
        ++next;
    }
    if (next + 1 != name.size() || name[next] < '0' || name[next] > '8')
        throw std::invalid_argument("bad pitch " + std::string(name));
    return pitch + 12 * (name[next] - '0' + 1);
}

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

} // namespace media::song
