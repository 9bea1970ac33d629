// SPDX-License-Identifier: GPL-3.0-or-later
// EBU R128 loudness and true peak of stereo (or mono) samples, with libebur128.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include <ebur128.h>

class LoudnessMeter {
public:
    struct Loudness {
        double integrated = -HUGE_VAL; // LUFS
        double truePeak = -HUGE_VAL;   // dBTP
    };

    // Frames of interleaved samples; a mono sound counts as the game plays it, the same signal on
    // both speakers.
    static Loudness Measure(const float* samples, std::size_t frames, unsigned channels, int rate)
    {
        const auto meter = Meter(channels, rate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
        if (!meter)
            return {};
        if (channels == 1)
            ebur128_set_channel(meter.get(), 0, EBUR128_DUAL_MONO);
        ebur128_add_frames_float(meter.get(), samples, frames);
        Loudness loudness;
        ebur128_loudness_global(meter.get(), &loudness.integrated);
        double peak = 0;
        for (unsigned channel = 0; channel < channels; ++channel) {
            double channelPeak = 0;
            ebur128_true_peak(meter.get(), channel, &channelPeak);
            peak = std::max(peak, channelPeak);
        }
        loudness.truePeak = 20 * std::log10(peak);
        return loudness;
    }

    // A short sound (an effect) measured as it is heard, followed by silence: padded to the 400 ms
    // of one of the meter's blocks when it is shorter.
    static Loudness MeasureShort(std::vector<float> stereo, int rate)
    {
        const auto block = static_cast<std::size_t>(rate * 2 / 5);
        if (stereo.size() < 2 * block)
            stereo.resize(2 * block, 0.0F);
        return Measure(stereo.data(), stereo.size() / 2, 2, rate);
    }

    // The short-term loudness (of the 3 s before) every tenth of a second of stereo frames: entry
    // i covers the frames up to (i + 1) tenths; the first 29 cover less than 3 s.
    static std::vector<double> ShortTerm(const std::vector<float>& stereo, int rate)
    {
        std::vector<double> loudness;
        const auto meter = Meter(2, rate, EBUR128_MODE_S);
        if (!meter)
            return loudness;
        const auto tenth = static_cast<std::size_t>(rate / 10);
        for (std::size_t frame = 0; frame + tenth <= stereo.size() / 2; frame += tenth) {
            ebur128_add_frames_float(meter.get(), stereo.data() + 2 * frame, tenth);
            double value = -HUGE_VAL;
            ebur128_loudness_shortterm(meter.get(), &value);
            loudness.push_back(value);
        }
        return loudness;
    }

private:
    static std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> Meter(unsigned channels, int rate, int mode)
    {
        return {ebur128_init(channels, static_cast<unsigned long>(rate), mode), [](ebur128_state* state) { ebur128_destroy(&state); }};
    }
};
