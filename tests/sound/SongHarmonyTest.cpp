// SPDX-License-Identifier: GPL-3.0-or-later
// The song's notes, as its file holds them, against the chords it is written over: no note the
// ear takes for a wrong one, however long the player listens.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "MediaFileReader.h"
#include "Song.h"

namespace {

using Note = MediaFileReader::Note;

constexpr int percussionChannel = 9;

int pitchClass(int pitch)
{
    return (pitch % 12 + 12) % 12;
}

bool overlap(std::uint32_t start, std::uint32_t end, std::uint32_t otherStart, std::uint32_t otherEnd)
{
    return start < otherEnd && otherStart < end;
}

class SongHarmony : public testing::Test {
protected:
    void SetUp() override
    {
        for (const Note& note : song.notes) {
            if (note.channel != percussionChannel)
                pitched.push_back(note);
        }
        std::sort(pitched.begin(), pitched.end(), [](const Note& a, const Note& b) { return a.start < b.start; });
    }

    static bool inChord(const media::ScoreChord& chord, int pitch)
    {
        return std::find(chord.pitchClasses.begin(), chord.pitchClasses.end(), pitchClass(pitch)) != chord.pitchClasses.end();
    }

    // "C4 (Pad) in bar 3, beat 2" for a failure message.
    std::string describe(const Note& note) const
    {
        static constexpr std::array<const char*, 12> names = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
        std::ostringstream text;
        text << names[static_cast<std::size_t>(pitchClass(note.pitch))] << note.pitch / 12 - 1 << " ("
             << song.trackNames.at(note.track) << ") in bar " << note.start / song.ticksPerBar + 1 << ", beat "
             << note.start % song.ticksPerBar / song.division + 1;
        return text.str();
    }

    // The notes sounding with this one, later in the list: each pair is met once.
    template <typename Check>
    void forEachPairSoundingTogether(Check check) const
    {
        for (std::size_t first = 0; first < pitched.size(); ++first) {
            for (std::size_t second = first + 1; second < pitched.size() && pitched[second].start < pitched[first].end; ++second) {
                if (overlap(pitched[first].start, pitched[first].end, pitched[second].start, pitched[second].end))
                    check(pitched[first], pitched[second]);
            }
        }
    }

    MediaFileReader::Song song = MediaFileReader::ReadSong(std::filesystem::path(ZAMIROKA_DAT_DIR) / "music001.mid");
    media::Score score = media::composeSong();
    std::vector<Note> pitched; // every note but the drums', by start
};

TEST_F(SongHarmony, chordsFollowOneAnotherFromTheFirstTickToTheLoopPoint)
{
    ASSERT_FALSE(score.chords.empty());
    EXPECT_EQ(score.chords.front().start, 0u);
    EXPECT_EQ(score.chords.back().end, song.endTick);
    for (std::size_t index = 0; index < score.chords.size(); ++index) {
        const media::ScoreChord& chord = score.chords[index];
        EXPECT_LT(chord.start, chord.end) << chord.name;
        EXPECT_GE(chord.pitchClasses.size(), 3u) << chord.name;
        if (index > 0) {
            EXPECT_EQ(chord.start, score.chords[index - 1].end) << chord.name;
        }
    }
}

// The guitar, the pad, the strings and the bass play the chords and nothing else, also in the
// notes that lead the bass into the next chord.
TEST_F(SongHarmony, bandHoldsOnlyTonesOfTheChord)
{
    const std::set<std::string> band = {"Guitar", "Pad", "Strings", "Bass"};
    int checked = 0;
    for (const Note& note : pitched) {
        if (!band.contains(song.trackNames.at(note.track)))
            continue;
        ++checked;
        for (const media::ScoreChord& chord : score.chords) {
            if (overlap(note.start, note.end, chord.start, chord.end)) {
                EXPECT_TRUE(inChord(chord, note.pitch)) << describe(note) << " is not in " << chord.name;
            }
        }
    }
    EXPECT_GT(checked, 500);
}

// A note outside the chord (a passing or neighbouring note of the tune) never sounds a half step
// or a tritone from a chord tone held with it: that is the clash of a wrong note.
TEST_F(SongHarmony, noNoteOutsideTheChordSoundsAHalfStepOrATritoneFromAChordTone)
{
    int outside = 0;
    forEachPairSoundingTogether([&](const Note& first, const Note& second) {
        for (const media::ScoreChord& chord : score.chords) {
            const std::uint32_t start = std::max({first.start, second.start, chord.start});
            const std::uint32_t end = std::min({first.end, second.end, chord.end});
            if (start >= end)
                continue;
            for (const auto& [stranger, held] : {std::pair{first, second}, std::pair{second, first}}) {
                if (inChord(chord, stranger.pitch) || !inChord(chord, held.pitch))
                    continue;
                ++outside;
                const int apart = pitchClass(stranger.pitch - held.pitch);
                EXPECT_TRUE(apart != 1 && apart != 11 && apart != 6)
                    << describe(stranger) << ", outside " << chord.name << ", against " << describe(held);
            }
        }
    });
    EXPECT_GT(outside, 0) << "the tune never leaves the chord, so this proves nothing";
}

// Two notes sounding together for longer than a grace note never lie a minor second or a minor
// ninth apart (the upper a half step above the lower, give or take octaves): a chord's seventh
// stays under its root, and a tune note never has the tone a half step below it held under it.
TEST_F(SongHarmony, noTwoNotesHeldTogetherRubAHalfStepApart)
{
    forEachPairSoundingTogether([&](const Note& first, const Note& second) {
        const std::uint32_t together = std::min(first.end, second.end) - std::max(first.start, second.start);
        const int upper = std::max(first.pitch, second.pitch);
        const int lower = std::min(first.pitch, second.pitch);
        if (together >= song.division / 4 && (upper - lower) % 12 == 1)
            ADD_FAILURE() << describe(first) << " rubs against " << describe(second) << " for " << together << " ticks";
    });
}

} // namespace
