// SPDX-License-Identifier: GPL-3.0-or-later
// The tune as each pass sings it: the first as written, the second with its rhythm loosened
// (pushed beats, dotted pairs, downbeats anticipated), the third ornamented (turns, passing notes
// and pick-ups into the next phrase), so that a player who leaves the song on never hears the
// same line twice in a row.
#include "TuneVariation.h"

#include <algorithm>
#include <array>
#include <functional>

namespace media::song {

namespace {

constexpr std::uint32_t eighth = ticksPerEighth;

// The key a bar's tune moves in: D flat major through the interlude and the way back's first
// bars, F major everywhere else.
std::array<int, 7> scaleOf(const Place& place)
{
    const bool flat = place.section == Section::Interlude || (place.section == Section::WayBack && place.bar < 6);
    return flat ? std::array{1, 3, 5, 6, 8, 10, 0} : std::array{5, 7, 9, 10, 0, 2, 4};
}

class Variation {
public:
    Variation(std::vector<TuneNote> notes, const std::vector<ChordSpan>& spans) : m_notes(std::move(notes)), m_spans(spans) {}

    // Applies to one bar the first of the pass's figures that fits, trying them from the bar's
    // own place in the list, so that the figures take turns; false when none fits.
    bool vary(int bar, int pass)
    {
        using Figure = bool (Variation::*)(int);
        static constexpr std::array<Figure, 3> loosened = {&Variation::push, &Variation::dot, &Variation::anticipate};
        static constexpr std::array<Figure, 3> ornamented = {&Variation::turn, &Variation::passingNote, &Variation::pickUp};
        const auto& figures = pass == 1 ? loosened : ornamented;
        for (std::size_t tried = 0; tried < figures.size(); ++tried) {
            if ((this->*figures[(static_cast<std::size_t>(bar) + tried) % figures.size()])(bar))
                return true;
        }
        return false;
    }

    std::vector<TuneNote> notes() const { return m_notes; }

private:
    // The notes struck in a bar, by their place in the list.
    std::vector<std::size_t> inBar(int bar) const
    {
        std::vector<std::size_t> found;
        for (std::size_t index = 0; index < m_notes.size(); ++index) {
            if (m_notes[index].start >= tickOf(bar, 0) && m_notes[index].start < tickOf(bar + 1, 0))
                found.push_back(index);
        }
        return found;
    }

    const ChordSymbol& chordAt(std::uint32_t tick) const
    {
        const auto after = std::upper_bound(m_spans.begin(), m_spans.end(), tick,
                                            [](std::uint32_t at, const ChordSpan& span) { return at < span.start; });
        return (after - 1)->chord;
    }

    static Place placeOfTick(std::uint32_t tick) { return placeOfBar(static_cast<int>(tick / ticksPerBar)); }

    // A chord tone not a half step above the chord's third or seventh (which the band always
    // holds under the tune), or a tone of the key a whole step or more from every tone of the chord.
    bool fits(int pitch, std::uint32_t from, std::uint32_t until) const
    {
        const auto scale = scaleOf(placeOfTick(from));
        for (std::uint32_t tick = from; tick < until; tick += eighth) {
            const ChordSymbol& chord = chordAt(tick);
            if (chord.contains(pitch)) {
                if (std::any_of(chord.guideTones.begin(), chord.guideTones.end(), [pitch](int guide) { return pitchClass(pitch - guide) == 1; }))
                    return false;
                continue;
            }
            if (std::find(scale.begin(), scale.end(), pitchClass(pitch)) == scale.end())
                return false;
            for (const int tone : chord.tones) {
                const int apart = pitchClass(pitch - tone);
                if (apart == 1 || apart == 11 || apart == 6)
                    return false;
            }
        }
        return true;
    }

    // The tone of the key next above (step 1) or below (step -1) a pitch.
    static int stepFrom(int pitch, int step, const Place& place)
    {
        const auto scale = scaleOf(place);
        for (int next = pitch + step;; next += step) {
            if (std::find(scale.begin(), scale.end(), pitchClass(next)) != scale.end())
                return next;
        }
    }

    void insert(TuneNote note)
    {
        const auto at = std::upper_bound(m_notes.begin(), m_notes.end(), note.start,
                                         [](std::uint32_t tick, const TuneNote& other) { return tick < other.start; });
        m_notes.insert(at, note);
    }

    /* ---- The second pass: the rhythm loosened ---- */

    // The note on beat three comes an eighth early, off the beat, taking from the note before.
    bool push(int bar)
    {
        const auto notes = inBar(bar);
        for (std::size_t index = 1; index < notes.size(); ++index) {
            TuneNote& before = m_notes[notes[index - 1]];
            TuneNote& note = m_notes[notes[index]];
            if (note.start != tickOf(bar, 4) || before.start + before.length != note.start || before.length < 2 * eighth
                || !fits(note.pitch, note.start - eighth, note.start))
                continue;
            before.length -= eighth;
            note.start -= eighth;
            note.length += eighth;
            return true;
        }
        return false;
    }

    // Two even quarter notes become a long and a short one.
    bool dot(int bar)
    {
        const auto notes = inBar(bar);
        for (std::size_t index = 1; index < notes.size(); ++index) {
            TuneNote& first = m_notes[notes[index - 1]];
            TuneNote& second = m_notes[notes[index]];
            if (first.length != 2 * eighth || second.length < 2 * eighth || first.start + first.length != second.start
                || !fits(first.pitch, first.start, first.start + 3 * eighth))
                continue;
            first.length += eighth;
            second.start += eighth;
            second.length -= eighth;
            return true;
        }
        return false;
    }

    // The bar's first note arrives an eighth early, tied over the bar line, where the bar before
    // ends in a rest.
    bool anticipate(int bar)
    {
        if (placeOfBar(bar).bar == 0 && placeOfBar(bar).section == Section::Theme)
            return false; // a pass starts on its own bar line
        const auto notes = inBar(bar);
        if (notes.empty() || m_notes[notes.front()].start != tickOf(bar, 0))
            return false;
        TuneNote& note = m_notes[notes.front()];
        const std::uint32_t early = note.start - eighth;
        const bool restBefore = std::none_of(m_notes.begin(), m_notes.end(), [&](const TuneNote& other) {
            return other.start < note.start && other.start + other.length > early - eighth;
        });
        if (!restBefore || !fits(note.pitch, early, note.start))
            return false;
        note.start = early;
        note.length += eighth;
        return true;
    }

    /* ---- The third pass: ornaments ---- */

    // A long note turns round its upper neighbour (or the lower, where that fits better): the
    // note, the neighbour, the note again.
    bool turn(int bar)
    {
        for (const std::size_t index : inBar(bar)) {
            const TuneNote note = m_notes[index];
            if (note.length < 3 * eighth)
                continue;
            for (const int step : {1, -1}) {
                const int neighbour = stepFrom(note.pitch, step, placeOfTick(note.start));
                if (!fits(neighbour, note.start + eighth, note.start + 2 * eighth))
                    continue;
                m_notes[index].length = eighth;
                insert({note.start + eighth, eighth, neighbour, note.voice});
                insert({note.start + 2 * eighth, note.length - 2 * eighth, note.pitch, note.voice});
                return true;
            }
        }
        return false;
    }

    // A leap of a third is filled by the tone between, in the last eighth of the first note.
    bool passingNote(int bar)
    {
        const auto notes = inBar(bar);
        for (std::size_t index = 0; index + 1 < notes.size(); ++index) {
            const TuneNote first = m_notes[notes[index]];
            const TuneNote& second = m_notes[notes[index + 1]];
            const int leap = second.pitch - first.pitch;
            if (first.length < 2 * eighth || first.start + first.length != second.start || (std::abs(leap) != 3 && std::abs(leap) != 4))
                continue;
            const int between = stepFrom(first.pitch, leap > 0 ? 1 : -1, placeOfTick(first.start));
            if ((between - first.pitch) * (second.pitch - between) <= 0 || !fits(between, second.start - eighth, second.start))
                continue;
            m_notes[notes[index]].length -= eighth;
            insert({second.start - eighth, eighth, between, first.voice});
            return true;
        }
        return false;
    }

    // A bar that ends in a rest of a beat or more leads into the next phrase with a note a step
    // from its first.
    bool pickUp(int bar)
    {
        const auto notes = inBar(bar);
        const auto next = inBar(bar + 1);
        if (next.empty() || m_notes[next.front()].start > tickOf(bar + 1, 1))
            return false;
        const std::uint32_t at = tickOf(bar, 7);
        const bool rests = std::none_of(m_notes.begin(), m_notes.end(), [&](const TuneNote& other) {
            return other.start < at + eighth && other.start + other.length > at - eighth;
        });
        if (!rests)
            return false;
        const TuneNote& target = m_notes[next.front()];
        for (const int step : {1, -1}) {
            const int pitch = stepFrom(target.pitch, step, placeOfTick(at));
            if (!fits(pitch, at, at + eighth))
                continue;
            insert({at, eighth, pitch, notes.empty() ? target.voice : m_notes[notes.back()].voice});
            return true;
        }
        return false;
    }

    std::vector<TuneNote> m_notes; // by start
    const std::vector<ChordSpan>& m_spans;
};

} // namespace

std::vector<TuneNote> variedTune(const std::vector<TuneNote>& written, const std::vector<ChordSpan>& spans)
{
    Variation variation(written, spans);
    bool ornamented = false;
    for (int bar = 0; bar < barCount(); ++bar) {
        const int pass = placeOfBar(bar).pass;
        // An ornamented bar is followed by a plain one, so that the line breathes between them.
        if (pass == 1)
            variation.vary(bar, pass);
        else if (pass == 2)
            ornamented = !ornamented && variation.vary(bar, pass);
    }
    return variation.notes();
}

} // namespace media::song
