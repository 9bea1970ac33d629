// SPDX-License-Identifier: GPL-3.0-or-later
// The rendered song as a player hears it, in figures: its loudness section by section, how far
// it moves from one three-second stretch to the next, how clearly its tune stands above the band
// in the tune's own range, and what an effect played over its loudest bar does to the peak.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>
#include <vector>

#include "LoudnessMeter.h"
#include "MediaFileReader.h"
#include "SongMeasures.h"

class SongListening {
public:
    struct Section {
        std::string name; // as the song's marker names it: the pass's number, then the section's
        std::size_t begin = 0; // frames
        std::size_t end = 0;
        double loudness = -HUGE_VAL; // LUFS
    };

    // The song's sections in the first loop of a stereo render, each with its loudness.
    static std::vector<Section> SectionsOf(const MediaFileReader::Song& song, const std::vector<float>& stereo, int rate)
    {
        std::vector<Section> sections;
        for (std::size_t index = 0; index < song.markers.size(); ++index) {
            const auto& marker = song.markers[index];
            const std::uint32_t end = index + 1 < song.markers.size() ? song.markers[index + 1].tick : song.endTick;
            Section section{marker.name, FrameAt(song.SecondsAt(marker.tick), rate), FrameAt(song.SecondsAt(end), rate)};
            section.loudness = Between(stereo, section.begin, section.end, rate).integrated;
            sections.push_back(section);
        }
        return sections;
    }

    // The passes of the form (the sections that share a marker's leading number), as sections.
    static std::vector<Section> PassesOf(const std::vector<Section>& sections, const std::vector<float>& stereo, int rate)
    {
        std::vector<Section> passes;
        for (const Section& section : sections) {
            const std::string pass = section.name.substr(0, section.name.find(' '));
            if (passes.empty() || passes.back().name != pass)
                passes.push_back({pass, section.begin, section.end});
            passes.back().end = section.end;
        }
        for (Section& pass : passes)
            pass.loudness = Between(stereo, pass.begin, pass.end, rate).integrated;
        return passes;
    }

    static LoudnessMeter::Loudness Between(const std::vector<float>& stereo, std::size_t begin, std::size_t end, int rate)
    {
        return LoudnessMeter::Measure(stereo.data() + 2 * begin, end - begin, 2, rate);
    }

    struct Jump {
        double lu = 0;        // the loudness of the second stretch less that of the first
        double atSeconds = 0; // where the first ends and the second begins
    };

    // The largest move in loudness from one three-second stretch to the next, the two taken every
    // tenth of a second from the start of the loop until the first stretch ends at the loop
    // point (the render must go on three seconds past it, into the loop's next time).
    static Jump LargestAdjacentJump(const std::vector<float>& stereo, std::size_t loopEnd, int rate)
    {
        const std::vector<double> shortTerm = LoudnessMeter::ShortTerm(stereo, rate);
        const std::size_t last = loopEnd * 10 / static_cast<std::size_t>(rate);
        Jump largest;
        // shortTerm[i] covers the 3 s up to (i + 1) tenths.
        for (std::size_t boundary = 30; boundary <= last && boundary + 30 <= shortTerm.size(); ++boundary) {
            const double move = shortTerm[boundary + 29] - shortTerm[boundary - 1];
            if (std::abs(move) > std::abs(largest.lu))
                largest = {move, static_cast<double>(boundary) / 10};
        }
        return largest;
    }

    struct LeadBar {
        std::size_t bar = 0;       // from 0
        double tuneSeconds = 0;    // while the tune sounds in it
        double leadOverBand = 0;   // dB between 500 Hz and 2 kHz
    };

    // Bar by bar, how far the tune (rendered on its own) stands above the rest of the band (the
    // whole song less the tune) between 500 Hz and 2 kHz, while the tune sounds; bars where it
    // sounds for less than a beat are left out.
    static std::vector<LeadBar> LeadOverBand(const MediaFileReader::Song& song, const std::vector<float>& whole,
        const std::vector<float>& tune, int rate)
    {
        const std::size_t frames = std::min(whole.size(), tune.size()) / 2;
        std::vector<double> lead(frames);
        std::vector<double> band(frames);
        for (std::size_t frame = 0; frame < frames; ++frame) {
            lead[frame] = (tune[2 * frame] + tune[2 * frame + 1]) / 2.0;
            band[frame] = (whole[2 * frame] + whole[2 * frame + 1]) / 2.0 - lead[frame];
        }
        InMelodyRange(lead, rate);
        InMelodyRange(band, rate);
        std::vector<char> sounding(frames, 0);
        for (const auto& note : SongMeasures::NotesOf(song, {"Lead", "Answer"})) {
            const std::size_t begin = std::min(FrameAt(song.SecondsAt(note.start), rate), frames);
            const std::size_t end = std::min(FrameAt(song.SecondsAt(note.end), rate), frames);
            std::fill(sounding.begin() + static_cast<std::ptrdiff_t>(begin), sounding.begin() + static_cast<std::ptrdiff_t>(end), 1);
        }
        std::vector<LeadBar> bars;
        const double beat = song.SecondsAt(song.division);
        for (std::size_t bar = 0; bar < song.endTick / song.ticksPerBar; ++bar) {
            const std::size_t begin = FrameAt(song.SecondsAt(static_cast<std::uint32_t>(bar * song.ticksPerBar)), rate);
            const std::size_t end = std::min(FrameAt(song.SecondsAt(static_cast<std::uint32_t>((bar + 1) * song.ticksPerBar)), rate), frames);
            double leadPower = 0;
            double bandPower = 0;
            std::size_t count = 0;
            for (std::size_t frame = begin; frame < end; ++frame) {
                if (sounding[frame] == 0)
                    continue;
                leadPower += lead[frame] * lead[frame];
                bandPower += band[frame] * band[frame];
                ++count;
            }
            const double seconds = static_cast<double>(count) / rate;
            if (seconds < beat)
                continue;
            bars.push_back({bar, seconds, 10 * std::log10((leadPower + 1e-20) / (bandPower + 1e-20))});
        }
        return bars;
    }

    // The bar (in frames from the loop's start) of the loop with the highest loudness.
    static std::size_t LoudestBar(const MediaFileReader::Song& song, const std::vector<float>& stereo, std::size_t loopEnd, int rate)
    {
        const std::size_t bar = FrameAt(song.SecondsAt(song.ticksPerBar), rate);
        std::size_t loudestBar = 0;
        double loudest = -HUGE_VAL;
        for (std::size_t begin = 0; begin + bar <= loopEnd; begin += bar) {
            const double loudness = Between(stereo, begin, begin + bar, rate).integrated;
            if (loudness > loudest) {
                loudest = loudness;
                loudestBar = begin;
            }
        }
        return loudestBar;
    }

    // A command may come at any moment: the highest true peak of an effect (stereo frames) started
    // on each sixteenth of the bar from barBegin, summed with the song and no limiter after them.
    static double PeakOfEffectOver(const std::vector<float>& stereo, std::size_t barBegin, std::size_t barFrames,
        const std::vector<float>& effect, int rate)
    {
        double worst = -HUGE_VAL;
        for (std::size_t start = barBegin; start < barBegin + barFrames; start += barFrames / 16) {
            std::vector<float> both(stereo.begin() + static_cast<std::ptrdiff_t>(2 * start),
                stereo.begin() + static_cast<std::ptrdiff_t>(2 * start + effect.size()));
            for (std::size_t sample = 0; sample < effect.size(); ++sample)
                both[sample] += effect[sample];
            worst = std::max(worst, LoudnessMeter::Measure(both.data(), both.size() / 2, 2, rate).truePeak);
        }
        return worst;
    }

    static std::size_t FrameAt(double seconds, int rate) { return static_cast<std::size_t>(seconds * rate); }

private:
    // Keeps 500 Hz to 2 kHz, where a tune is heard: two Butterworth high-passes at the one and two
    // low-passes at the other (24 dB an octave either side).
    static void InMelodyRange(std::vector<double>& samples, int rate)
    {
        for (const bool high : {true, true, false, false})
            Biquad(samples, rate, high ? 500.0 : 2000.0, high);
    }

    static void Biquad(std::vector<double>& samples, int rate, double hertz, bool highPass)
    {
        const double omega = 2 * std::numbers::pi * hertz / rate;
        const double alpha = std::sin(omega) / (2 * std::numbers::sqrt2 / 2);
        const double cosine = std::cos(omega);
        const double a0 = 1 + alpha;
        const double b0 = (highPass ? (1 + cosine) : (1 - cosine)) / 2 / a0;
        const double b1 = (highPass ? -(1 + cosine) : (1 - cosine)) / a0;
        const double b2 = b0;
        const double a1 = -2 * cosine / a0;
        const double a2 = (1 - alpha) / a0;
        double x1 = 0;
        double x2 = 0;
        double y1 = 0;
        double y2 = 0;
        for (double& sample : samples) {
            const double y = b0 * sample + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = sample;
            y2 = y1;
            y1 = y;
            sample = y;
        }
    }
};
