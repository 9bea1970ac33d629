// SPDX-License-Identifier: GPL-3.0-or-later
// The song's notes, as its file holds them, against the chords it is written over: no note the
// ear takes for a wrong one, however long the player listens; and the arrangement around the tune:
// no parallel fifths or octaves between the bass and the tune, a tune that rests in every pass,
// a leading voice of its own in each, chord layers that never double one voicing nor sound one
// pitch together for long and leave the bass its register, a second strain that is not the theme
// again, players who time and weigh their notes as people do, and an hour that does not repeat
// itself every few minutes, nor any stretch longer than four bars within the loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "MediaFileReader.h"
#include "SongMeasures.h"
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
    const std::set<std::string> band = {"Keys", "Pad", "Strings", "Bass"};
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

/* ---- The arrangement ---- */

class SongArrangement : public SongHarmony {
protected:
    bool onTrack(const Note& note, std::initializer_list<const char*> names) const
    {
        const std::string& name = song.trackNames.at(note.track);
        return std::any_of(names.begin(), names.end(), [&name](const char* wanted) { return name == wanted; });
    }

    std::vector<Note> notesOf(std::initializer_list<const char*> names) const
    {
        std::vector<Note> found;
        for (const Note& note : pitched) {
            if (onTrack(note, names))
                found.push_back(note);
        }
        return found;
    }

    // The passes of the form, from the markers' leading numbers: ticks [start, end).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> passes() const
    {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
        std::string current;
        for (const auto& marker : song.markers) {
            const std::string pass = marker.name.substr(0, marker.name.find(' '));
            if (pass != current) {
                if (!found.empty())
                    found.back().second = marker.tick;
                found.emplace_back(marker.tick, song.endTick);
                current = pass;
            }
        }
        return found;
    }

    // The sections of one pass by their names without the pass's number.
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> sectionsOf(std::uint32_t passStart, std::uint32_t passEnd) const
    {
        std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> found;
        for (std::size_t index = 0; index < song.markers.size(); ++index) {
            const auto& marker = song.markers[index];
            const std::uint32_t end = index + 1 < song.markers.size() ? song.markers[index + 1].tick : song.endTick;
            if (marker.tick >= passStart && marker.tick < passEnd)
                found[marker.name.substr(marker.name.find(' ') + 1)] = {marker.tick, end};
        }
        return found;
    }
};

// The pitch a voice sounds at a tick: of the notes sounding then, the highest.
std::optional<int> soundingAt(const std::vector<Note>& notes, std::uint32_t tick)
{
    std::optional<int> pitch;
    for (const Note& note : notes) {
        if (note.start <= tick && tick < note.end)
            pitch = std::max(pitch.value_or(0), note.pitch);
    }
    return pitch;
}

// From one moment the tune or the bass strikes a note to the next, both sounding at each: when
// both move the same way and arrive on a fifth or an octave (or unison) from the same interval,
// the two lines sound as one, the oldest fault in part writing. The notes are taken as written,
// on the nearest sixteenth: a few milliseconds apart, two notes still sound together.
TEST_F(SongArrangement, bassAndTuneNeverMoveInParallelFifthsOrOctaves)
{
    const std::vector<Note> tune = SongMeasures::Written(notesOf({"Lead", "Answer"}));
    const std::vector<Note> bass = SongMeasures::Written(notesOf({"Bass"}));
    ASSERT_FALSE(tune.empty());
    ASSERT_FALSE(bass.empty());
    std::vector<std::uint32_t> moments;
    for (const auto* notes : {&tune, &bass}) {
        for (const Note& note : *notes)
            moments.push_back(note.start);
    }
    std::sort(moments.begin(), moments.end());
    moments.erase(std::unique(moments.begin(), moments.end()), moments.end());
    std::optional<int> lastHigh;
    std::optional<int> lastLow;
    int checked = 0;
    for (const std::uint32_t moment : moments) {
        const auto high = soundingAt(tune, moment);
        const auto low = soundingAt(bass, moment);
        if (high && low && lastHigh && lastLow && *high != *lastHigh && *low != *lastLow) {
            ++checked;
            const int before = pitchClass(*lastHigh - *lastLow);
            const int now = pitchClass(*high - *low);
            const bool sameWay = (*high > *lastHigh) == (*low > *lastLow);
            EXPECT_FALSE(sameWay && before == now && (now == 0 || now == 7))
                << (now == 0 ? "parallel octaves" : "parallel fifths") << " into bar " << moment / song.ticksPerBar + 1
                << ", beat " << moment % song.ticksPerBar / song.division + 1;
        }
        lastHigh = high;
        lastLow = low;
    }
    EXPECT_GT(checked, 100);
}

// The tune breathes: in every pass it sounds at most 60 % of the time (rests shorter than a beat
// are breaths, not rests), and at least a third, so the pass still has a tune.
TEST_F(SongArrangement, tuneSoundsInAtMostSixtyPercentOfEachPass)
{
    const std::vector<Note> tune = notesOf({"Lead", "Answer"});
    const auto all = passes();
    ASSERT_GE(all.size(), 3u);
    for (const auto& [start, end] : all) {
        std::uint32_t heard = 0;
        std::uint32_t from = 0;
        std::uint32_t until = 0;
        for (const Note& note : tune) {
            if (note.start < start || note.start >= end)
                continue;
            if (until > 0 && note.start < until + song.division) {
                until = std::max(until, note.end);
                continue;
            }
            heard += until - from;
            from = note.start;
            until = note.end;
        }
        heard += until - from;
        const double share = static_cast<double>(heard) / (end - start);
        std::cout << "The tune sounds in " << 100 * share << " % of the pass from bar " << start / song.ticksPerBar + 1 << "\n";
        EXPECT_LE(share, 0.60);
        EXPECT_GE(share, 0.33);
    }
}

// The keys, the pad and the strings each sound a chord of their own: over no chord do two of
// them hold the same pitches.
TEST_F(SongArrangement, chordLayersNeverDoubleOneVoicing)
{
    const std::array<const char*, 3> layers = {"Keys", "Pad", "Strings"};
    int compared = 0;
    for (const media::ScoreChord& chord : score.chords) {
        std::array<std::set<int>, 3> pitches;
        for (std::size_t layer = 0; layer < layers.size(); ++layer) {
            for (const Note& note : pitched) {
                if (song.trackNames.at(note.track) == layers[layer] && overlap(note.start, note.end, chord.start + 1, chord.end - 1))
                    pitches[layer].insert(note.pitch);
            }
        }
        for (std::size_t first = 0; first < layers.size(); ++first) {
            for (std::size_t second = first + 1; second < layers.size(); ++second) {
                if (pitches[first].empty() || pitches[second].empty())
                    continue;
                ++compared;
                EXPECT_NE(pitches[first], pitches[second])
                    << layers[first] << " and " << layers[second] << " both hold one voicing of " << chord.name << " in bar "
                    << chord.start / song.ticksPerBar + 1;
            }
        }
    }
    EXPECT_GT(compared, 100);
}

// The second strain is not the theme again: in every pass its band (all but the tune) plays at
// most three quarters as many notes a bar as in the theme.
TEST_F(SongArrangement, secondStrainThinsTheBandAgainstTheTheme)
{
    for (const auto& [start, end] : passes()) {
        const auto sections = sectionsOf(start, end);
        ASSERT_TRUE(sections.contains("Theme") && sections.contains("Second strain"));
        const auto perBar = [&](const std::pair<std::uint32_t, std::uint32_t>& section) {
            int count = 0;
            for (const Note& note : song.notes) {
                const std::string& track = song.trackNames.at(note.track);
                if (track != "Lead" && track != "Answer" && note.start >= section.first && note.start < section.second)
                    ++count;
            }
            return static_cast<double>(count) * song.ticksPerBar / (section.second - section.first);
        };
        const double theme = perBar(sections.at("Theme"));
        const double strain = perBar(sections.at("Second strain"));
        std::cout << "From bar " << start / song.ticksPerBar + 1 << ": the band plays " << theme << " notes a bar in the theme, "
                  << strain << " in the second strain\n";
        EXPECT_LE(strain, 0.75 * theme);
    }
}

// Left on for an hour, the song repeats itself note for note only after ten minutes or more:
// the shortest shift, in whole bars, that maps every bar onto one note for note equal (as
// written, on the nearest sixteenth), with the song looping, is its exact repetition.
TEST_F(SongArrangement, repeatsItselfNoteForNoteOnlyAfterTenMinutes)
{
    ASSERT_GT(song.ticksPerBar, 0u);
    const auto bars = static_cast<std::size_t>(song.endTick / song.ticksPerBar);
    using BarContent = std::vector<std::tuple<int, int, std::uint32_t, std::uint32_t>>;
    std::vector<BarContent> contents(bars);
    for (const Note& note : SongMeasures::Written(song.notes))
        contents.at(note.start / song.ticksPerBar % bars).emplace_back(note.channel, note.pitch, note.start % song.ticksPerBar, note.end - note.start);
    for (BarContent& bar : contents)
        std::sort(bar.begin(), bar.end());
    std::size_t shift = 1;
    for (; shift < bars; ++shift) {
        bool same = true;
        for (std::size_t bar = 0; bar < bars && same; ++bar)
            same = contents[bar] == contents[(bar + shift) % bars];
        if (same)
            break;
    }
    const double seconds = song.SecondsAt(static_cast<std::uint32_t>(shift * song.ticksPerBar));
    std::cout << "The song repeats note for note every " << seconds << " s\n";
    EXPECT_GE(seconds, 600.0);
}

// Within the loop no stretch longer than four bars comes back note for note: not the whole band,
// and not the tune alone (its rests aside), which each pass varies in its rhythm, its ornaments
// and the phrases it leaves to the band.
TEST_F(SongArrangement, noStretchLongerThanFourBarsComesBackNoteForNote)
{
    const std::size_t band = SongMeasures::LongestRepeat(song);
    const std::size_t tune = SongMeasures::LongestRepeat(song, {"Lead", "Answer"}, true);
    std::cout << "The longest stretch heard twice note for note: " << band << " bars of the whole band, " << tune
              << " bars of the tune\n";
    EXPECT_LE(band, 4u);
    EXPECT_LE(tune, 4u);
}

// Each pass has a leading voice of its own, which sings most of its tune.
TEST_F(SongArrangement, eachPassHasItsOwnLeadingVoice)
{
    const auto all = passes();
    ASSERT_GE(all.size(), 3u);
    std::set<int> leaders;
    for (const auto& [start, end] : all) {
        std::map<int, std::uint32_t> sung; // ticks of tune by program
        std::uint32_t total = 0;
        for (const media::Part& part : score.parts) {
            if (part.name != "Lead" && part.name != "Answer")
                continue;
            for (const media::ScoreNote& note : part.notes) {
                if (note.start < start || note.start >= end)
                    continue;
                int program = part.mix.program;
                for (const media::ProgramChange& change : part.programChanges) {
                    if (change.tick <= note.start)
                        program = change.program;
                }
                sung[program] += note.length;
                total += note.length;
            }
        }
        ASSERT_GT(total, 0u);
        const auto leader = std::max_element(sung.begin(), sung.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        const double share = static_cast<double>(leader->second) / total;
        std::cout << "From bar " << start / song.ticksPerBar + 1 << " program " << leader->first << " sings " << 100 * share
                  << " % of the tune\n";
        EXPECT_GT(share, 0.5);
        leaders.insert(leader->first);
    }
    EXPECT_EQ(leaders.size(), all.size()) << "two passes share their leading voice";
}

// The accompaniment keeps out of one another's way: no two of its parts sound the same pitch
// together for more than a tenth of the time they both play, and the bass has its register to
// itself, below every note of the chords.
TEST_F(SongArrangement, accompanimentPartsRarelySoundOnePitchTogetherAndLeaveTheBassItsRoom)
{
    const std::array<const char*, 4> parts = {"Keys", "Pad", "Strings", "Bass"};
    for (std::size_t first = 0; first < parts.size(); ++first) {
        for (std::size_t second = first + 1; second < parts.size(); ++second) {
            const double share = SongMeasures::DoubledShare(song, parts[first], parts[second]);
            std::cout << parts[first] << " and " << parts[second] << " sound one pitch together " << 100 * share
                      << " % of their shared time\n";
            EXPECT_LE(share, 0.10) << parts[first] << " and " << parts[second];
        }
    }
    int highestBass = 0;
    for (const Note& note : notesOf({"Bass"}))
        highestBass = std::max(highestBass, note.pitch);
    int lowestChord = 127;
    for (const Note& note : notesOf({"Keys", "Pad", "Strings"}))
        lowestChord = std::min(lowestChord, note.pitch);
    std::cout << "The bass reaches up to " << highestBass << ", the chords down to " << lowestChord << "\n";
    EXPECT_LT(highestBass, lowestChord);
}

// Played, not programmed: every part weighs its notes with at least a dozen velocities and
// places them freely around the beat (no part with most of its notes exactly on a sixteenth, none
// dragging on average by more than 40 ms), the keys comping laid back, 10 ms or more behind it.
TEST_F(SongArrangement, playersWeighAndPlaceTheirNotesAsPeopleDo)
{
    for (const char* part : {"Lead", "Answer", "Keys", "Pad", "Strings", "Bass", "Brushes"}) {
        const SongMeasures::Feel feel = SongMeasures::FeelOf(song, part);
        std::cout << part << ": " << feel.velocities << " velocities from " << feel.softest << " to " << feel.strongest << ", "
                  << feel.meanLateMs << " ms late on average, spread " << feel.spreadMs << " ms, " << 100 * feel.onTheGridShare
                  << " % on the grid\n";
        EXPECT_GE(feel.velocities, 12) << part;
        EXPECT_LT(feel.onTheGridShare, 0.5) << part;
        EXPECT_LE(feel.meanLateMs, 40.0) << part;
        if (std::string(part) == "Keys") {
            EXPECT_GE(feel.meanLateMs, 10.0);
        }
    }
}

} // namespace
