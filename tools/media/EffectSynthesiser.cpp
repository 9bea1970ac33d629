// SPDX-License-Identifier: GPL-3.0-or-later
// Renders a sound effect from a recipe: a burst of filtered noise for the material of its onset,
// struck partials for its pitched body, each placed in the stereo field, and a small room around
// them. Fixed point throughout: only integer arithmetic, so every platform renders the same samples.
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
constexpr std::int64_t unitQ24 = std::int64_t{1} << 24;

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

// Both speakers' samples, in Q24 of full scale, before the mix is scaled to its peak.
struct Mix {
    std::vector<std::int64_t> left;
    std::vector<std::int64_t> right;
};

// The shares of a sound each speaker gets (Q30), at equal power wherever it is placed.
struct Placement {
    std::int64_t left = unitQ30;
    std::int64_t right = unitQ30;
};

Placement placementOf(int panPermille)
{
    const int pan = std::clamp(panPermille, -1000, 1000);
    // From 0 (left) to a quarter wave (right): the left gets the cosine, the right the sine.
    const auto phase = static_cast<std::uint32_t>((std::int64_t{pan + 1000} << 30) / 2000);
    return {sineQ24(phase + (std::uint32_t{1} << 30)) << 6, sineQ24(phase) << 6};
}

// An envelope that rises in a straight line, then falls by a constant factor each sample.
class Envelope {
public:
    Envelope(std::int64_t attackSamples, std::int64_t decaySamples)
        : m_attack(std::max<std::int64_t>(1, attackSamples)), m_decayFactor(unitQ30 - unitQ30 / std::max<std::int64_t>(1, decaySamples))
    {
    }
    // The level (Q30) at the next sample.
    std::int64_t next()
    {
        const std::int64_t level = m_age < m_attack ? m_level * m_age / m_attack : m_level;
        ++m_age;
        m_level = multiplyQ30(m_level, m_decayFactor);
        return level;
    }

private:
    std::int64_t m_attack;
    std::int64_t m_decayFactor;
    std::int64_t m_level = unitQ30;
    std::int64_t m_age = 0;
};

// Adds one decaying sine to both speakers.
void addPartial(Mix& mix, std::int64_t start, std::int64_t milliHertz, std::int64_t levelPermille,
                Envelope envelope, const Placement& placement, std::uint32_t phase)
{
    const auto phaseStep = static_cast<std::uint32_t>((milliHertz << 32) / (std::int64_t{effectSampleRate} * 1000));
    const auto length = static_cast<std::int64_t>(mix.left.size());
    for (std::int64_t sample = start; sample < length; ++sample) {
        const std::int64_t value = multiplyQ30(sineQ24(phase), envelope.next()) * levelPermille / 1000;
        mix.left[static_cast<std::size_t>(sample)] += multiplyQ30(value, placement.left);
        mix.right[static_cast<std::size_t>(sample)] += multiplyQ30(value, placement.right);
        phase += phaseStep;
    }
}

// White noise from a fixed seed: the same noise on every run and every platform.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_state(seed == 0 ? 1 : seed) {}
    // The next value, evenly spread over half of full scale either way (Q24).
    std::int64_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<std::int64_t>(m_state >> 8) - (std::int64_t{1} << 23);
    }

private:
    std::uint32_t m_state;
};

// A state-variable band-pass filter in Q30, with unit gain at its centre. It runs twice a sample,
// which keeps it steady up to the bright bands of a coin's click or a sheet of paper.
class BandPass {
public:
    BandPass(int centreHertz, int qPermille)
        // 2 sin(pi fc / 2fs): the phase of fc / 4fs of a whole wave.
        : m_frequency(sineQ24(static_cast<std::uint32_t>((std::int64_t{std::clamp(centreHertz, 20, highestCentreHertz)} << 30) / effectSampleRate)) << 7)
        , m_damping(unitQ30 * 1000 / std::max(qPermille, 100))
    {
    }
    std::int64_t next(std::int64_t input)
    {
        for (int step = 0; step < 2; ++step) {
            m_low += multiplyQ30(m_frequency, m_band);
            const std::int64_t high = input - m_low - multiplyQ30(m_damping, m_band);
            m_band += multiplyQ30(m_frequency, high);
        }
        return multiplyQ30(m_band, m_damping);
    }

    static constexpr int highestCentreHertz = 12'000;

private:
    std::int64_t m_frequency;
    std::int64_t m_damping;
    std::int64_t m_low = 0;
    std::int64_t m_band = 0;
};

void addNoise(Mix& mix, const NoiseBurst& burst, std::uint32_t seed)
{
    const Placement placement = placementOf(burst.panPermille);
    Noise leftNoise(seed);
    Noise rightNoise(seed * 2654435761U + 1U);
    Noise sharedNoise(seed * 2246822519U + 7U);
    const int own = std::clamp(burst.ownPermille, 0, 1000);
    const auto blend = [own, &sharedNoise](std::int64_t ownNoise, std::int64_t shared) {
        return (ownNoise * own + shared * (1000 - own)) / 1000;
    };
    BandPass leftFilter(burst.centreHertz, burst.qPermille);
    BandPass rightFilter(burst.centreHertz, burst.qPermille);
    Envelope envelope(samplesOf(burst.attackMilliseconds), samplesOf(burst.decayMilliseconds));
    // Long enough for the burst to fall 80 dB.
    const std::int64_t start = samplesOf(burst.startMilliseconds);
    const std::int64_t end = std::min<std::int64_t>(static_cast<std::int64_t>(mix.left.size()),
                                                    start + samplesOf(burst.attackMilliseconds + 10 * burst.decayMilliseconds));
    for (std::int64_t sample = start; sample < end; ++sample) {
        const std::int64_t level = envelope.next() * burst.levelPermille / 1000;
        const auto at = static_cast<std::size_t>(sample);
        const std::int64_t shared = sharedNoise.next();
        mix.left[at] += multiplyQ30(multiplyQ30(leftFilter.next(blend(leftNoise.next(), shared)), level), placement.left);
        mix.right[at] += multiplyQ30(multiplyQ30(rightFilter.next(blend(rightNoise.next(), shared)), level), placement.right);
    }
}

// A comb filter whose echoes lose their highs as they repeat.
class DampedComb {
public:
    DampedComb(std::size_t delay, std::int64_t feedbackQ30, std::int64_t dampingQ30)
        : m_buffer(delay, 0), m_feedback(feedbackQ30), m_damping(dampingQ30)
    {
    }
    std::int64_t next(std::int64_t input)
    {
        const std::int64_t output = m_buffer[m_position];
        m_stored = multiplyQ30(output, unitQ30 - m_damping) + multiplyQ30(m_stored, m_damping);
        m_buffer[m_position] = input + multiplyQ30(m_stored, m_feedback);
        m_position = (m_position + 1) % m_buffer.size();
        return output;
    }

private:
    std::vector<std::int64_t> m_buffer;
    std::size_t m_position = 0;
    std::int64_t m_feedback;
    std::int64_t m_damping;
    std::int64_t m_stored = 0;
};

// An all-pass that smears the combs' echoes into a diffuse tail.
class AllPass {
public:
    explicit AllPass(std::size_t delay) : m_buffer(delay, 0) {}
    std::int64_t next(std::int64_t input)
    {
        const std::int64_t delayed = m_buffer[m_position];
        m_buffer[m_position] = input + delayed / 2;
        m_position = (m_position + 1) % m_buffer.size();
        return delayed - input;
    }

private:
    std::vector<std::int64_t> m_buffer;
    std::size_t m_position = 0;
};

// One speaker's room: four combs side by side, then two all-passes in a row. The speakers' delays
// differ a little, so the tail is wide.
class RoomChannel {
public:
    RoomChannel(const Room& room, std::size_t spread)
    {
        const std::int64_t feedback = unitQ30 * room.feedbackPermille / 1000;
        const std::int64_t damping = unitQ30 * room.dampingPermille / 1000;
        for (const std::size_t delay : {std::size_t{1116}, std::size_t{1188}, std::size_t{1277}, std::size_t{1356}})
            m_combs.emplace_back(delay * 3 / 4 + spread, feedback, damping);
        m_allPasses.emplace_back(556 + spread);
        m_allPasses.emplace_back(441 + spread);
    }
    std::int64_t next(std::int64_t input)
    {
        std::int64_t sum = 0;
        for (DampedComb& comb : m_combs)
            sum += comb.next(input);
        for (AllPass& pass : m_allPasses)
            sum = pass.next(sum);
        return sum / 4;
    }

private:
    std::vector<DampedComb> m_combs;
    std::vector<AllPass> m_allPasses;
};

void addRoom(Mix& mix, const Room& room)
{
    if (room.levelPermille == 0)
        return;
    RoomChannel left(room, 0);
    RoomChannel right(room, 23);
    for (std::size_t sample = 0; sample < mix.left.size(); ++sample) {
        const std::int64_t input = (mix.left[sample] + mix.right[sample]) / 2;
        mix.left[sample] += left.next(input) * room.levelPermille / 1000;
        mix.right[sample] += right.next(input) * room.levelPermille / 1000;
    }
}

// Brings every moment above the ceiling (a share of the sound's peak) down to it: the gain falls
// over the millisecond before such a moment and recovers over the ten after, without a step.
void limitPeaks(Mix& mix, int ceilingPermille)
{
    if (ceilingPermille >= 1000)
        return;
    const std::size_t length = mix.left.size();
    const auto levelAt = [&mix](std::size_t sample) {
        const std::int64_t left = mix.left[sample];
        const std::int64_t right = mix.right[sample];
        return std::max(left < 0 ? -left : left, right < 0 ? -right : right);
    };
    std::int64_t peak = 1;
    for (std::size_t sample = 0; sample < length; ++sample)
        peak = std::max(peak, levelAt(sample));
    const std::int64_t ceiling = std::max<std::int64_t>(1, peak * ceilingPermille / 1000);
    std::vector<std::int64_t> wanted(length, unitQ30);
    for (std::size_t sample = 0; sample < length; ++sample) {
        const std::int64_t level = levelAt(sample);
        if (level > ceiling)
            wanted[sample] = (ceiling << 30) / level;
    }
    const auto lookAhead = static_cast<std::size_t>(samplesOf(1));
    const std::int64_t release = samplesOf(10);
    // The least gain any sample within the look-ahead asks for, released slowly once it has passed...
    std::vector<std::int64_t> held(length, unitQ30);
    std::int64_t released = unitQ30;
    for (std::size_t sample = 0; sample < length; ++sample) {
        std::int64_t least = unitQ30;
        for (std::size_t ahead = sample; ahead < std::min(length, sample + lookAhead + 1); ++ahead)
            least = std::min(least, wanted[ahead]);
        released = std::min(least, released + (unitQ30 - released) / release);
        held[sample] = released;
    }
    // ...and averaged over the look-ahead behind each sample (the first sample's standing in before
    // the start): every sample's gain stays at or below what it asked for, and changes smoothly.
    const auto window = static_cast<std::int64_t>(lookAhead + 1);
    std::int64_t sum = held.empty() ? 0 : held.front() * window;
    for (std::size_t sample = 0; sample < length; ++sample) {
        sum += held[sample] - held[sample > lookAhead ? sample - lookAhead - 1 : 0];
        const std::int64_t gain = sum / window;
        mix.left[sample] = multiplyQ30(mix.left[sample], gain);
        mix.right[sample] = multiplyQ30(mix.right[sample], gain);
    }
}

std::int64_t roundedDivision(std::int64_t numerator, std::int64_t denominator)
{
    return numerator >= 0 ? (numerator + denominator / 2) / denominator
                          : -((-numerator + denominator / 2) / denominator);
}

// Time enough for every part to ring out: 8 decay times of the slowest partial and a second of room.
std::int64_t renderedSamplesOf(const EffectRecipe& recipe)
{
    int milliseconds = 0;
    for (const Strike& strike : recipe.strikes) {
        for (const Partial& partial : recipe.partials)
            milliseconds = std::max(milliseconds, strike.startMilliseconds + strike.decayMilliseconds * partial.decayPercent * 8 / 100);
    }
    for (const NoiseBurst& burst : recipe.noises)
        milliseconds = std::max(milliseconds, burst.startMilliseconds + burst.attackMilliseconds + 10 * burst.decayMilliseconds);
    return samplesOf(milliseconds + (recipe.room.levelPermille > 0 ? 1000 : 0));
}

} // namespace

std::vector<std::int16_t> renderEffect(const EffectRecipe& recipe)
{
    const auto length = static_cast<std::size_t>(renderedSamplesOf(recipe));
    Mix mix{std::vector<std::int64_t>(length, 0), std::vector<std::int64_t>(length, 0)};
    std::uint32_t seed = 1;
    for (const NoiseBurst& burst : recipe.noises)
        addNoise(mix, burst, seed++ * 0x9E3779B9U);
    constexpr std::int64_t highestMilliHertz = 18'000'000;
    for (const Strike& strike : recipe.strikes) {
        const std::int64_t fundamental = milliHertzOfPitch(strike.pitch);
        const Placement placement = placementOf(strike.panPermille);
        // The partials start at phases spread by the golden ratio, so they never all crest together:
        // the same sound with a lower peak.
        std::uint32_t phase = 0;
        for (const Partial& partial : recipe.partials) {
            phase += 0x9E3779B9U;
            const std::int64_t milliHertz = fundamental * partial.ratioPermille / 1000;
            if (milliHertz >= highestMilliHertz)
                continue;
            addPartial(mix, samplesOf(strike.startMilliseconds), milliHertz,
                       std::int64_t{strike.levelPermille} * partial.levelPermille / 1000,
                       Envelope(samplesOf(recipe.attackMilliseconds), samplesOf(strike.decayMilliseconds) * partial.decayPercent / 100),
                       placement, phase);
        }
    }
    addRoom(mix, recipe.room);
    limitPeaks(mix, recipe.limitPermille);

    std::int64_t peak = 1;
    for (const auto* channel : {&mix.left, &mix.right}) {
        for (const std::int64_t value : *channel)
            peak = std::max(peak, value < 0 ? -value : value);
    }
    // It ends where the last sample 66 dB below the peak has passed on both speakers.
    std::size_t end = length;
    const std::int64_t silence = peak / 2000;
    while (end > 0 && std::max(mix.left[end - 1] < 0 ? -mix.left[end - 1] : mix.left[end - 1],
                               mix.right[end - 1] < 0 ? -mix.right[end - 1] : mix.right[end - 1]) <= silence)
        --end;
    std::vector<std::int16_t> samples;
    samples.reserve(2 * end);
    for (std::size_t sample = 0; sample < end; ++sample) {
        samples.push_back(static_cast<std::int16_t>(roundedDivision(mix.left[sample] * recipe.peak, peak)));
        samples.push_back(static_cast<std::int16_t>(roundedDivision(mix.right[sample] * recipe.peak, peak)));
    }
    return samples;
}

} // namespace media
