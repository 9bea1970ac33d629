// SPDX-License-Identifier: GPL-3.0-or-later
// Renders a sound effect from a recipe of struck notes and their partials, by additive synthesis in
// fixed point: only integer arithmetic, so every platform renders the same samples.
#include "EffectSynthesiser.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace media {

namespace {

constexpr int sineTableBits = 12;
constexpr int sineTableSize = 1 << sineTableBits;
constexpr int phaseFractionBits = 32 - sineTableBits;
constexpr std::int64_t unitQ30 = std::int64_t{1} << 30;
constexpr std::int64_t halfPiQ30 = 1'686'629'713; // round(pi / 2 * 2^30)

std::int64_t multiplyQ30(std::int64_t a, std::int64_t b)
{
    return a * b >> 30;
}

// sin(x) for 0 <= x <= pi/2 in Q30 by its Taylor series; the terms stay positive.
std::int64_t quarterSineQ30(std::int64_t angleQ30)
{
    const std::int64_t squared = multiplyQ30(angleQ30, angleQ30);
    std::int64_t term = angleQ30;
    std::int64_t sum = angleQ30;
    for (int n = 1; n <= 9; ++n) {
        term = multiplyQ30(term, squared) / ((2 * n) * (2 * n + 1));
        sum += n % 2 == 1 ? -term : term;
    }
    return sum;
}

// One full wave in Q24, with a guard entry so interpolation never wraps.
std::vector<std::int64_t> makeSineTable()
{
    constexpr int quarter = sineTableSize / 4;
    std::vector<std::int64_t> quarterWave(quarter + 1);
    for (int step = 0; step <= quarter; ++step)
        quarterWave[static_cast<std::size_t>(step)] = (quarterSineQ30(halfPiQ30 * step / quarter) + 32) >> 6;
    std::vector<std::int64_t> table(sineTableSize + 1);
    for (int index = 0; index <= sineTableSize; ++index) {
        const int within = index % quarter;
        const auto rising = quarterWave[static_cast<std::size_t>(within)];
        const auto falling = quarterWave[static_cast<std::size_t>(quarter - within)];
        switch ((index / quarter) % 4) {
        case 0:
            table[static_cast<std::size_t>(index)] = rising;
            break;
        case 1:
            table[static_cast<std::size_t>(index)] = falling;
            break;
        case 2:
            table[static_cast<std::size_t>(index)] = -rising;
            break;
        default:
            table[static_cast<std::size_t>(index)] = -falling;
            break;
        }
    }
    return table;
}

const std::vector<std::int64_t>& sineTable()
{
    static const std::vector<std::int64_t> table = makeSineTable();
    return table;
}

std::int64_t sineQ24(std::uint32_t phase)
{
    const auto& table = sineTable();
    const std::size_t index = phase >> phaseFractionBits;
    const std::int64_t fraction = phase & ((std::uint32_t{1} << phaseFractionBits) - 1);
    const std::int64_t low = table[index];
    return low + ((table[index + 1] - low) * fraction >> phaseFractionBits);
}

// Equal temperament from A4 = 440 Hz, in millihertz.
std::int64_t milliHertzOfPitch(int pitch)
{
    constexpr std::array<std::int64_t, 12> octaveFourMicroHertz = {
        261'625'565, 277'182'631, 293'664'768, 311'126'984, 329'627'557, 349'228'231,
        369'994'423, 391'995'436, 415'304'698, 440'000'000, 466'163'762, 493'883'301,
    };
    const int octave = pitch / 12 - 1;
    std::int64_t microHertz = octaveFourMicroHertz[static_cast<std::size_t>(pitch % 12)];
    for (int step = octave; step > 4; --step)
        microHertz *= 2;
    for (int step = octave; step < 4; ++step)
        microHertz /= 2;
    return (microHertz + 500) / 1000;
}

constexpr std::int64_t samplesOf(int milliseconds)
{
    return std::int64_t{milliseconds} * effectSampleRate / 1000;
}

// Adds one decaying sine to the mix: a linear attack, then exponential decay by a per-sample factor.
void addPartial(std::vector<std::int64_t>& mix, std::int64_t start, std::int64_t milliHertz,
                std::int64_t levelPermille, std::int64_t attackSamples, std::int64_t decaySamples)
{
    const auto phaseStep = static_cast<std::uint32_t>((milliHertz << 32) / (std::int64_t{effectSampleRate} * 1000));
    const std::int64_t decayFactor = unitQ30 - unitQ30 / decaySamples;
    std::int64_t envelope = unitQ30;
    std::uint32_t phase = 0;
    const auto length = static_cast<std::int64_t>(mix.size());
    for (std::int64_t sample = start; sample < length; ++sample) {
        const std::int64_t age = sample - start;
        const std::int64_t level = age < attackSamples ? envelope * age / attackSamples : envelope;
        mix[static_cast<std::size_t>(sample)] += multiplyQ30(sineQ24(phase), level) * levelPermille / 1000;
        phase += phaseStep;
        envelope = multiplyQ30(envelope, decayFactor);
    }
}

std::int64_t roundedDivision(std::int64_t numerator, std::int64_t denominator)
{
    return numerator >= 0 ? (numerator + denominator / 2) / denominator
                          : -((-numerator + denominator / 2) / denominator);
}

// Until the slowest partial of the last strike to die has fallen by 65 dB: 7.5 decay times.
int ringingMillisecondsOf(const EffectRecipe& recipe)
{
    int length = 0;
    for (const Strike& strike : recipe.strikes) {
        for (const Partial& partial : recipe.partials)
            length = std::max(length, strike.startMilliseconds + strike.decayMilliseconds * partial.decayPercent * 15 / 200);
    }
    return length;
}

} // namespace

std::vector<std::int16_t> renderEffect(const EffectRecipe& recipe)
{
    std::vector<std::int64_t> mix(static_cast<std::size_t>(samplesOf(ringingMillisecondsOf(recipe))), 0);
    constexpr std::int64_t highestMilliHertz = 18'000'000;
    for (const Strike& strike : recipe.strikes) {
        const std::int64_t fundamental = milliHertzOfPitch(strike.pitch);
        for (const Partial& partial : recipe.partials) {
            const std::int64_t milliHertz = fundamental * partial.ratioPermille / 1000;
            if (milliHertz >= highestMilliHertz)
                continue;
            addPartial(mix, samplesOf(strike.startMilliseconds), milliHertz,
                       std::int64_t{strike.levelPermille} * partial.levelPermille / 1000,
                       samplesOf(recipe.attackMilliseconds),
                       samplesOf(strike.decayMilliseconds) * partial.decayPercent / 100);
        }
    }

    std::int64_t peak = 1;
    for (const std::int64_t value : mix)
        peak = std::max(peak, value < 0 ? -value : value);
    std::vector<std::int16_t> samples;
    samples.reserve(mix.size());
    for (const std::int64_t value : mix)
        samples.push_back(static_cast<std::int16_t>(roundedDivision(value * recipe.peak, peak)));
    return samples;
}

} // namespace media
