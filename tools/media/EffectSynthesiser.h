// SPDX-License-Identifier: GPL-3.0-or-later
// Renders a sound effect from a recipe: a burst of filtered noise for the material of its onset,
// struck partials for its pitched body, each placed in the stereo field, and a small room around
// them. Fixed point throughout: only integer arithmetic, so every platform renders the same samples.
#pragma once

#include <cstdint>
#include <vector>

namespace media {

constexpr int effectSampleRate = 44100;
constexpr int effectChannels = 2;

struct Partial {
    int ratioPermille = 1000; // frequency against the struck note's
    int levelPermille = 1000;
    int decayPercent = 100;   // decay time against the struck note's: upper partials die sooner
};

// A struck, pitched body: the recipe's partials of one pitch.
struct Strike {
    int startMilliseconds = 0;
    int pitch = 60;
    int levelPermille = 1000;
    int decayMilliseconds = 200; // time for the level to fall to 1/e
    int panPermille = 0;         // -1000 hard left, 0 centre, 1000 hard right
};

// Noise through a band-pass filter, rising and dying away fast: a coin's click, a knock on wood,
// a rustle of paper. Each speaker hears noise partly of its own, which makes the onset wide.
struct NoiseBurst {
    int startMilliseconds = 0;
    int attackMilliseconds = 1;
    int decayMilliseconds = 5;
    int levelPermille = 1000;
    int centreHertz = 3000;  // of the band it lets through, up to 12 kHz
    int qPermille = 1000;    // the band's sharpness: its centre over its width; at least 600 above 8 kHz
    int panPermille = 0;
    int ownPermille = 1000;  // each speaker's own share of its noise; the rest both share
};

// A small room the sound rings in: its share of the mix and how long it keeps ringing.
struct Room {
    int levelPermille = 0;      // the room's sound against the dry sound's
    int feedbackPermille = 600; // more rings longer
    int dampingPermille = 300;  // more takes the highs out of the tail sooner
};

struct EffectRecipe {
    int attackMilliseconds = 2;
    int peak = 16'384; // the loudest sample on either speaker, of 16-bit full scale (32767)
    std::vector<Partial> partials;
    std::vector<Strike> strikes;
    std::vector<NoiseBurst> noises;
    Room room;
    // How high the loudest moments may rise against the sound's own peak before it is scaled to
    // that peak (1000: untouched): a fast limiter that keeps a short sound's loudness with less of
    // a spike, so that it stands clear of the song without its peak crowding the song's.
    int limitPermille = 1000;
};

// Stereo samples at effectSampleRate, left and right interleaved, scaled to the recipe's peak. The
// sound rings out on its own: it ends once everything, the room too, has fallen 66 dB below its
// peak, without a fade that would cut its tail short.
std::vector<std::int16_t> renderEffect(const EffectRecipe& recipe);

} // namespace media
