// SPDX-License-Identifier: GPL-3.0-or-later
// The song's notes as a player hears them, in figures: how often two parts sound the same pitch
// together, the longest stretch heard twice note for note, and how freely the players time and
// weigh their notes.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "MediaFileReader.h"

class SongMeasures {
public:
    using Song = MediaFileReader::Song;
    using Note = MediaFileReader::Note;

    static constexpr std::uint32_t GridTicks = 120; // a sixteenth note at 480 ticks a quarter

    static std::vector<Note> NotesOf(const Song& song, const std::set<std::string>& tracks)
    {
        std::vector<Note> found;
        for (const Note& note : song.notes) {
            if (tracks.contains(song.trackNames.at(note.track)))
                found.push_back(note);
        }
        std::sort(found.begin(), found.end(), [](const Note& a, const Note& b) { return a.start < b.start; });
        return found;
    }

    // The notes as written: struck and released on the nearest sixteenth, where the ear places
    // them whatever the players' small liberties.
    static std::vector<Note> Written(std::vector<Note> notes)
    {
        for (Note& note : notes) {
            note.start = Rounded(note.start);
            note.end = std::max(Rounded(note.end), note.start + 1);
        }
        return notes;
    }

    // Of the time both parts sound, the share in which they sound one pitch together (unison).
    static double DoubledShare(const Song& song, const std::string& first, const std::string& second)
    {
        struct Change {
            std::uint32_t tick;
            int part;
            int pitch;
            int step; // +1 struck, -1 released
        };
        std::vector<Change> changes;
        for (const Note& note : song.notes) {
            const std::string& name = song.trackNames.at(note.track);
            const int part = name == first ? 0 : name == second ? 1 : -1;
            if (part < 0 || note.end <= note.start)
                continue;
            changes.push_back({note.start, part, note.pitch, 1});
            changes.push_back({note.end, part, note.pitch, -1});
        }
        std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.tick < b.tick; });
        std::array<std::array<int, 128>, 2> sounding{};
        std::array<int, 2> count{};
        std::uint64_t shared = 0;
        std::uint64_t doubled = 0;
        for (std::size_t index = 0; index < changes.size();) {
            const std::uint32_t tick = changes[index].tick;
            for (; index < changes.size() && changes[index].tick == tick; ++index) {
                const Change& change = changes[index];
                sounding[static_cast<std::size_t>(change.part)][static_cast<std::size_t>(change.pitch)] += change.step;
                count[static_cast<std::size_t>(change.part)] += change.step;
            }
            if (index == changes.size())
                break;
            const std::uint32_t span = changes[index].tick - tick;
            if (count[0] > 0 && count[1] > 0) {
                shared += span;
                for (std::size_t pitch = 0; pitch < 128; ++pitch) {
                    if (sounding[0][pitch] > 0 && sounding[1][pitch] > 0) {
                        doubled += span;
                        break;
                    }
                }
            }
        }
        return shared == 0 ? 0 : static_cast<double>(doubled) / static_cast<double>(shared);
    }

    // The longest stretch, in bars, that the loop plays twice note for note (the same pitches on the
    // same channels, struck on the same sixteenth and as long to the nearest sixteenth, whatever
    // the players' small liberties), going round the loop's end. Only the given tracks count (all
    // when none are given); with skipSilence, a stretch ends at a bar where they are silent.
    static std::size_t LongestRepeat(const Song& song, const std::set<std::string>& tracks = {}, bool skipSilence = false)
    {
        const std::size_t bars = song.ticksPerBar == 0 ? 0 : song.endTick / song.ticksPerBar;
        using Written = std::tuple<int, int, std::uint32_t, std::uint32_t>;
        std::vector<std::vector<Written>> contents(bars);
        for (const Note& note : song.notes) {
            if (!tracks.empty() && !tracks.contains(song.trackNames.at(note.track)))
                continue;
            const std::uint32_t start = Rounded(note.start);
            const std::size_t bar = std::min<std::size_t>(start / song.ticksPerBar, bars - 1);
            contents[bar].emplace_back(note.channel, note.pitch, start % song.ticksPerBar, Rounded(note.end - note.start));
        }
        for (auto& bar : contents)
            std::sort(bar.begin(), bar.end());
        std::size_t longest = 0;
        for (std::size_t first = 0; first < bars; ++first) {
            for (std::size_t second = first + 1; second < bars; ++second) {
                std::size_t run = 0;
                while (run < bars - (second - first)) {
                    const auto& one = contents[(first + run) % bars];
                    const auto& other = contents[(second + run) % bars];
                    if (one != other || (skipSilence && one.empty()))
                        break;
                    ++run;
                }
                longest = std::max(longest, run);
            }
        }
        return longest;
    }

    // How the part's players place and weigh their notes.
    struct Feel {
        int velocities = 0;          // distinct values
        int softest = 127;
        int strongest = 0;
        double meanLateMs = 0;       // after the written sixteenth (negative: ahead of it)
        double spreadMs = 0;         // the standard deviation about that mean
        double onTheGridShare = 0;   // of the notes struck exactly on a sixteenth
    };

    static Feel FeelOf(const Song& song, const std::string& track)
    {
        Feel feel;
        std::set<int> velocities;
        double sum = 0;
        double squares = 0;
        int count = 0;
        int onGrid = 0;
        const double msPerTick = song.SecondsAt(song.division) * 1000 / song.division;
        for (const Note& note : song.notes) {
            if (song.trackNames.at(note.track) != track)
                continue;
            velocities.insert(note.velocity);
            const double late = (static_cast<double>(note.start) - static_cast<double>(Rounded(note.start))) * msPerTick;
            sum += late;
            squares += late * late;
            onGrid += note.start % GridTicks == 0 ? 1 : 0;
            ++count;
        }
        if (count == 0)
            return feel;
        feel.velocities = static_cast<int>(velocities.size());
        feel.softest = *velocities.begin();
        feel.strongest = *velocities.rbegin();
        feel.meanLateMs = sum / count;
        feel.spreadMs = std::sqrt(std::max(0.0, squares / count - feel.meanLateMs * feel.meanLateMs));
        feel.onTheGridShare = static_cast<double>(onGrid) / count;
        return feel;
    }

private:
    // To the nearest sixteenth: where the note is written.
    static std::uint32_t Rounded(std::uint32_t ticks) { return (ticks + GridTicks / 2) / GridTicks * GridTicks; }
};
