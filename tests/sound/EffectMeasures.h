// SPDX-License-Identifier: GPL-3.0-or-later
// A sound effect as a player hears it, in figures: its length, how fast it dies away, how much of
// it lies above 4 kHz, how noise-like its first moments are and which pitches it carries.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "MediaFileReader.h"

class EffectMeasures {
public:
    // A pitch the effect carries: a narrow peak of its spectrum standing above its neighbourhood.
    struct Pitched {
        double hertz = 0;
        double belowStrongest = 0; // dB under the strongest peak
        int pitch = 0;             // the nearest MIDI note
        double cents = 0;          // off that note
        bool inFMajor = false;     // the song's key: a scale tone, within 35 cents
    };

    // Both speakers as one, in full-scale units, the way the effect sounds from the middle.
    static std::vector<double> Middle(const MediaFileReader::Wave& wave)
    {
        const auto channels = static_cast<std::size_t>(std::max(wave.channels, 1));
        std::vector<double> middle;
        for (std::size_t frame = 0; frame + channels <= wave.samples.size(); frame += channels) {
            double sum = 0;
            for (std::size_t channel = 0; channel < channels; ++channel)
                sum += wave.samples[frame + channel];
            middle.push_back(sum / static_cast<double>(channels) / 32768.0);
        }
        return middle;
    }

    static double Seconds(const MediaFileReader::Wave& wave)
    {
        return static_cast<double>(wave.samples.size()) / std::max(wave.channels, 1) / wave.sampleRate;
    }

    // Seconds from the first sample until the level (over 5 ms) stays at least decibels below its
    // loudest for good.
    static double SecondsToFall(const std::vector<double>& middle, int rate, double decibels)
    {
        const std::vector<double> levels = LevelsOf(middle, rate);
        if (levels.empty())
            return 0;
        const double loudest = *std::max_element(levels.begin(), levels.end());
        std::size_t last = levels.size();
        while (last > 0 && levels[last - 1] <= loudest - decibels)
            --last;
        return static_cast<double>(last * static_cast<std::size_t>(rate / 200)) / rate;
    }

    // The strikes heard in the effect: moments where the level over 5 ms rises at least 6 dB above
    // the quietest of the 15 ms before, to within 20 dB of the loudest; a rise over two windows
    // counts once.
    static int Strikes(const std::vector<double>& middle, int rate)
    {
        const std::vector<double> levels = LevelsOf(middle, rate);
        if (levels.empty())
            return 0;
        const double loudest = *std::max_element(levels.begin(), levels.end());
        int strikes = 0;
        bool rising = false;
        for (std::size_t index = 0; index < levels.size(); ++index) {
            double before = -200;
            if (index > 0)
                before = *std::min_element(levels.begin() + static_cast<std::ptrdiff_t>(index >= 3 ? index - 3 : 0),
                    levels.begin() + static_cast<std::ptrdiff_t>(index));
            const bool strike = levels[index] >= loudest - 20 && levels[index] >= before + 6;
            strikes += strike && !rising ? 1 : 0;
            rising = strike;
        }
        return strikes;
    }

    // The share of the effect's energy above hertz.
    static double ShareAbove(const std::vector<double>& middle, int rate, double hertz)
    {
        const std::vector<double> power = PowerSpectrum(middle, 0, middle.size(), false);
        const double binHertz = static_cast<double>(rate) / static_cast<double>(2 * (power.size() - 1));
        double above = 0;
        double total = 0;
        for (std::size_t bin = 1; bin < power.size(); ++bin) {
            total += power[bin];
            if (static_cast<double>(bin) * binHertz >= hertz)
                above += power[bin];
        }
        return total > 0 ? above / total : 0;
    }

    // How noise-like the first seconds are between low and high hertz: 1 for white noise, near 0
    // for a few pure tones (the geometric over the arithmetic mean of the power spectrum).
    static double OnsetFlatness(const std::vector<double>& middle, int rate, double seconds = 0.03, double low = 200,
        double high = 12000)
    {
        const auto count = std::min(middle.size(), static_cast<std::size_t>(seconds * rate));
        const std::vector<double> power = PowerSpectrum(middle, 0, count, true);
        const double binHertz = static_cast<double>(rate) / static_cast<double>(2 * (power.size() - 1));
        double logSum = 0;
        double sum = 0;
        std::size_t bins = 0;
        for (std::size_t bin = 1; bin < power.size(); ++bin) {
            const double hertz = static_cast<double>(bin) * binHertz;
            if (hertz < low || hertz > high)
                continue;
            logSum += std::log(power[bin] + 1e-30);
            sum += power[bin];
            ++bins;
        }
        return bins == 0 || sum <= 0 ? 0 : std::exp(logSum / static_cast<double>(bins)) / (sum / static_cast<double>(bins));
    }

    // The pitches the whole effect carries between 80 Hz and 5 kHz (where the ear hears a pitch)
    // within decibels of its strongest peak there: the peaks of its spectrum, lightly smoothed,
    // that stand at least 8 dB above the median of the third of an octave around them.
    static std::vector<Pitched> PitchedPeaks(const std::vector<double>& middle, int rate, double decibels = 12)
    {
        const std::vector<double> raw = PowerSpectrum(middle, 0, middle.size(), false);
        const double binHertz = static_cast<double>(rate) / static_cast<double>(2 * (raw.size() - 1));
        std::vector<double> power(raw.size(), 0.0);
        for (std::size_t bin = 2; bin + 2 < raw.size(); ++bin)
            power[bin] = (raw[bin - 2] + raw[bin - 1] + raw[bin] + raw[bin + 1] + raw[bin + 2]) / 5;
        const auto binOf = [&](double hertz) { return static_cast<std::size_t>(hertz / binHertz); };
        const std::size_t first = binOf(80);
        const std::size_t last = std::min(binOf(5000), power.size() - 3);
        double strongest = 0;
        for (std::size_t bin = first; bin <= last; ++bin)
            strongest = std::max(strongest, power[bin]);
        std::vector<Pitched> found;
        for (std::size_t bin = first + 1; bin < last; ++bin) {
            if (power[bin] < power[bin - 1] || power[bin] <= power[bin + 1] || power[bin] < strongest * std::pow(10.0, -decibels / 10))
                continue;
            const double hertz = static_cast<double>(bin) * binHertz;
            std::vector<double> around(power.begin() + static_cast<std::ptrdiff_t>(binOf(hertz / std::pow(2.0, 1.0 / 6))),
                power.begin() + static_cast<std::ptrdiff_t>(std::min(binOf(hertz * std::pow(2.0, 1.0 / 6)), power.size() - 1)));
            std::nth_element(around.begin(), around.begin() + static_cast<std::ptrdiff_t>(around.size() / 2), around.end());
            if (around.empty() || 10 * std::log10(power[bin] / (around[around.size() / 2] + 1e-30)) < 8)
                continue;
            Pitched peak;
            peak.hertz = hertz;
            peak.belowStrongest = 10 * std::log10(strongest / power[bin]);
            const double exact = 69 + 12 * std::log2(hertz / 440);
            peak.pitch = static_cast<int>(std::lround(exact));
            peak.cents = 100 * (exact - peak.pitch);
            peak.inFMajor = InFMajor(peak.pitch) && std::abs(peak.cents) <= 35;
            found.push_back(peak);
        }
        return found;
    }

    static bool InFMajor(int pitch)
    {
        const int pitchClass = (pitch % 12 + 12) % 12;
        return pitchClass == 5 || pitchClass == 7 || pitchClass == 9 || pitchClass == 10 || pitchClass == 0
            || pitchClass == 2 || pitchClass == 4;
    }

    static std::string NameOf(int pitch)
    {
        static constexpr const char* names[] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
        return names[(pitch % 12 + 12) % 12] + std::to_string(pitch / 12 - 1);
    }

    // The power spectrum (bins 0 to half the rate) of count samples from first, zero-padded to at
    // least a second, Hann-windowed or not (a whole effect starts and ends in silence and needs none).
    static std::vector<double> PowerSpectrum(const std::vector<double>& samples, std::size_t first, std::size_t count, bool hann)
    {
        std::size_t size = 1;
        while (size < std::max<std::size_t>(count, 32768))
            size *= 2;
        std::vector<std::complex<double>> values(size);
        for (std::size_t index = 0; index < count && first + index < samples.size(); ++index) {
            const double weight = hann ? 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(index) / static_cast<double>(count)) : 1.0;
            values[index] = weight * samples[first + index];
        }
        Transform(values);
        std::vector<double> power(size / 2 + 1);
        for (std::size_t bin = 0; bin < power.size(); ++bin)
            power[bin] = std::norm(values[bin]);
        return power;
    }

private:
    // The level in dB of full scale over each 5 ms.
    static std::vector<double> LevelsOf(const std::vector<double>& middle, int rate)
    {
        const auto window = static_cast<std::size_t>(rate / 200);
        std::vector<double> levels;
        for (std::size_t first = 0; first + window <= middle.size(); first += window) {
            double sum = 0;
            for (std::size_t index = first; index < first + window; ++index)
                sum += middle[index] * middle[index];
            levels.push_back(10 * std::log10(sum / static_cast<double>(window) + 1e-20));
        }
        return levels;
    }

    // An in-place radix-2 fast Fourier transform; the size is a power of two.
    static void Transform(std::vector<std::complex<double>>& values)
    {
        const std::size_t size = values.size();
        for (std::size_t index = 1, reversed = 0; index < size; ++index) {
            std::size_t bit = size >> 1;
            for (; (reversed & bit) != 0; bit >>= 1)
                reversed ^= bit;
            reversed ^= bit;
            if (index < reversed)
                std::swap(values[index], values[reversed]);
        }
        for (std::size_t length = 2; length <= size; length *= 2) {
            const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(length));
            for (std::size_t start = 0; start < size; start += length) {
                std::complex<double> twiddle = 1;
                for (std::size_t offset = 0; offset < length / 2; ++offset) {
                    const std::complex<double> even = values[start + offset];
                    const std::complex<double> odd = values[start + offset + length / 2] * twiddle;
                    values[start + offset] = even + odd;
                    values[start + offset + length / 2] = even - odd;
                    twiddle *= step;
                }
            }
        }
    }
};
