// SPDX-License-Identifier: GPL-3.0-or-later
// Voices the song's chords for the instruments that hold them, each chord moving smoothly to the next.
#include "Voicing.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

namespace media::song {

namespace {

constexpr int lowest = 55;  // G3: below it the pad holds the chord up and the bass has its room
constexpr int highest = 72; // C5
constexpr int widest = 16;  // a voicing spans no more than a tenth

// Every voicing of three or four of the chord's tones that holds its guide tones, sounds clear
// in the low register and has no rub inside.
std::vector<std::vector<int>> candidatesOf(const ChordSymbol& chord)
{
    std::vector<std::vector<int>> found;
    const auto toneCount = static_cast<int>(chord.tones.size());
    for (int mask = 1; mask < 1 << toneCount; ++mask) {
        std::vector<int> classes;
        for (int index = 0; index < toneCount; ++index) {
            if ((mask >> index & 1) != 0)
                classes.push_back(chord.tones[static_cast<std::size_t>(index)]);
        }
        const bool guided = std::all_of(chord.guideTones.begin(), chord.guideTones.end(), [&](int guide) {
            return std::find(classes.begin(), classes.end(), guide) != classes.end();
        });
        if (!guided || classes.size() < 3 || classes.size() > 4)
            continue;
        // Each class has one or two places in the range: try them all.
        const auto count = static_cast<int>(classes.size());
        for (int octaves = 0; octaves < 1 << count; ++octaves) {
            std::vector<int> pitches;
            for (int index = 0; index < count; ++index) {
                int pitch = lowest + pitchClass(classes[static_cast<std::size_t>(index)] - lowest);
                if ((octaves >> index & 1) != 0)
                    pitch += 12;
                pitches.push_back(pitch);
            }
            std::sort(pitches.begin(), pitches.end());
            if (pitches.back() > highest || pitches.back() - pitches.front() > widest)
                continue;
            bool clear = true;
            for (std::size_t low = 0; low < pitches.size(); ++low) {
                for (std::size_t high = low + 1; high < pitches.size(); ++high)
                    clear = clear && !rub(pitches[low], pitches[high]);
                // Close intervals low down sound muddy.
                if (low + 1 < pitches.size() && pitches[low] < 57 && pitches[low + 1] - pitches[low] < 3)
                    clear = false;
            }
            if (clear)
                found.push_back(pitches);
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

bool fitsUnder(const std::vector<int>& voicing, const ChordSymbol& chord, const std::vector<TuneNote>& over)
{
    for (const TuneNote& note : over) {
        for (const int pitch : voicing) {
            if (rub(pitch, note.pitch))
                return false;
            const int apart = pitchClass(pitch - note.pitch);
            if (!chord.contains(note.pitch) && (apart == 1 || apart == 11 || apart == 6))
                return false;
        }
    }
    return true;
}

// How far the voices move: each new voice to the nearest old one and each old to the nearest new.
int movement(const std::vector<int>& from, const std::vector<int>& to)
{
    const auto nearest = [](int pitch, const std::vector<int>& others) {
        int best = std::numeric_limits<int>::max();
        for (const int other : others)
            best = std::min(best, std::abs(pitch - other));
        return best;
    };
    int sum = 0;
    for (const int pitch : to)
        sum += nearest(pitch, from);
    for (const int pitch : from)
        sum += nearest(pitch, to);
    return sum;
}

int costOf(const std::vector<int>& voicing, const std::vector<int>& previous, const ChordSymbol& chord,
           const std::vector<TuneNote>& over)
{
    int cost = previous.empty() ? 0 : movement(previous, voicing);
    int sum = 0;
    for (const int pitch : voicing)
        sum += pitch;
    cost += std::abs(sum / static_cast<int>(voicing.size()) - 64) / 2; // centred around E4
    if (voicing.size() < 4)
        cost += 6; // a thinner chord only where a fuller one would rub
    for (const TuneNote& note : over) {
        for (const int pitch : voicing) {
            if (pitch >= note.pitch)
                cost += 20; // above the tune: it would blur it
        }
    }
    if (std::find(voicing.begin(), voicing.end(), chord.root + 48) != voicing.end()
        || std::find(voicing.begin(), voicing.end(), chord.root + 60) != voicing.end())
        cost += 1; // the bass has the root already
    return cost;
}

std::vector<std::vector<int>> voiceFrom(std::vector<int> previous, const std::vector<ChordSpan>& spans,
                                        const std::vector<TuneNote>& tune)
{
    std::vector<std::vector<int>> voicings;
    for (const ChordSpan& span : spans) {
        std::vector<TuneNote> over;
        for (const TuneNote& note : tune) {
            if (note.start < span.end && note.start + note.length > span.start)
                over.push_back(note);
        }
        const std::vector<int>* best = nullptr;
        int bestCost = std::numeric_limits<int>::max();
        const auto candidates = candidatesOf(span.chord);
        for (const auto& candidate : candidates) {
            if (!fitsUnder(candidate, span.chord, over))
                continue;
            const int cost = costOf(candidate, previous, span.chord, over);
            if (cost < bestCost) {
                bestCost = cost;
                best = &candidate;
            }
        }
        if (best == nullptr)
            throw std::logic_error("no voicing of " + span.chord.name + " at tick " + std::to_string(span.start)
                                   + " fits the tune");
        voicings.push_back(*best);
        previous = *best;
    }
    return voicings;
}

} // namespace

bool rub(int pitch, int other)
{
    const int upper = std::max(pitch, other);
    const int lower = std::min(pitch, other);
    return (upper - lower) % 12 == 1;
}

std::vector<std::vector<int>> voiceChords(const std::vector<ChordSpan>& spans, const std::vector<TuneNote>& tune)
{
    if (spans.empty())
        return {};
    // A first pass finds where the song ends; the second starts from there, as the loop does.
    const auto firstPass = voiceFrom({}, spans, tune);
    return voiceFrom(firstPass.back(), spans, tune);
}

} // namespace media::song
