// SPDX-License-Identifier: GPL-3.0-or-later
// A song as plain data: its tempo, sections and parts with their notes in ticks, which the MIDI
// file writer turns into bytes and the tests read as music.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace media {

// How a part is set up on its channel at the start of the song.
struct Mix {
    std::uint8_t program = 0; // General MIDI program, 0-based
    std::uint8_t volume = 100;
    std::uint8_t pan = 64;    // 0 left, 64 centre, 127 right
    std::uint8_t reverb = 40;
    std::uint8_t chorus = 0;
};

struct ScoreNote {
    std::uint32_t start = 0;  // ticks from the start of the song
    std::uint32_t length = 0; // how long it sounds, in ticks
    int pitch = 0;
    int velocity = 0;
};

// An instrument changing during the song.
struct ProgramChange {
    std::uint32_t tick = 0;
    std::uint8_t program = 0;
};

struct Part {
    std::string name;
    int channel = 0; // 0-based: 9 is General MIDI's percussion channel 10
    Mix mix;
    std::vector<ProgramChange> programChanges;
    std::vector<ScoreNote> notes; // in the order they were written: notes at one tick keep it
};

struct SectionMarker {
    std::uint32_t tick = 0;
    std::string name;
};

// A chord the parts follow, with the pitch classes it holds (0 = C).
struct ScoreChord {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::string name;
    std::vector<int> pitchClasses;
};

struct Score {
    std::string title;
    int ticksPerQuarter = 480;
    int beatsPerMinute = 120;
    int beatsPerBar = 4;  // quarter notes
    int keySharps = 0;    // negative for flats
    bool minorKey = false;
    std::uint32_t endTick = 0; // the loop point: every track ends here
    std::vector<SectionMarker> sections;
    std::vector<Part> parts;
    std::vector<ScoreChord> chords; // back to back over the whole song; not written to the file
};

} // namespace media
