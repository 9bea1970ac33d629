// SPDX-License-Identifier: GPL-3.0-or-later
// The recipes of the game's three sound effects: purchase, sale and financing.
//
// Each effect is scaled so that, played as the game plays it (the mono file on both speakers),
// it stands 3 to 4 LU above the song's -20 LUFS: clear over the music without jumping out of it.
// The pitches belong to the song's home key, F major, and ring out like struck metal.
#include "EffectRecipes.h"

namespace media {

// Purchase: a coin-bright leap up a fourth, C6 to F6, harmonic partials with a slow beat (the
// slightly detuned twin) for shimmer.
EffectRecipe purchaseRecipe()
{
    return {2,
            21'500,
            {{1000, 1000, 100}, {1004, 450, 100}, {2000, 420, 60}, {2007, 150, 60}, {3000, 220, 40},
             {4000, 110, 30}, {5000, 50, 22}},
            {{0, 84, 700, 80}, {75, 89, 1000, 150}}};
}

// Sale: a small shop bell falling a fifth, C7 to F6, above the song's tune so that it carries
// over the fullest part; a softer attack than the purchase.
EffectRecipe saleRecipe()
{
    return {4,
            16'000,
            {{1000, 1000, 100}, {1002, 400, 100}, {2000, 260, 55}, {3000, 90, 35}},
            {{0, 96, 800, 110}, {120, 89, 1000, 170}}};
}

// Financing: a quick upward sparkle over two octaves of C major, glockenspiel-like partials.
EffectRecipe financingRecipe()
{
    return {2,
            15'600,
            {{1000, 1000, 100}, {1003, 400, 100}, {2756, 300, 35}, {5404, 110, 20}, {8933, 45, 12}},
            {{0, 84, 560, 110}, {45, 88, 640, 110}, {90, 91, 720, 120}, {135, 96, 820, 150}, {180, 100, 1000, 180}}};
}

} // namespace media
