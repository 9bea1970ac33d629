// SPDX-License-Identifier: GPL-3.0-or-later
// The recipes of the game's three sound effects: purchase, sale and financing.
//
// One family of short sounds, each a material first (a click, a knock, a rustle: a few
// milliseconds of filtered noise) and a short body after it, placed a little apart on the two
// speakers and ringing in a small room. They are told apart by what they are made of: the sale
// (money coming in) is three coins, bright and rising; the purchase a wooden stamp, lower and
// shorter, falling; financing a soft double knock on a wooden box, warm and hardly pitched. Their
// notes keep to C and F, which sit with the song's F major sections and its D flat interlude
// alike. Each is scaled so that, as the game plays it, it stands 1 to 3 LU above the song's
// -20 LUFS, and its peak leaves the song room: the two together stay below -1 dBTP.
#include "EffectRecipes.h"

namespace media {

// Purchase: a stamp on paper. A dull thump and a woody knock, then a short marimba-like bar
// falling a fourth, F5 to C5.
EffectRecipe purchaseRecipe()
{
    return {1,
            20'000,
            {{1000, 1000, 100}, {3930, 300, 30}, {9200, 80, 12}},
            {{6, 77, 1000, 64, -180}, {61, 72, 900, 74, 180}},
            {{0, 1, 10, 500, 260, 900, 0}, {0, 1, 4, 1600, 2200, 1500, -180}, {55, 1, 4, 1300, 1900, 1500, 180}},
            {260, 500, 450}};
}

// Sale: three coins landing, C6, F6 and C7, each with its metallic click; bright, inharmonic
// partials with a slow beat for shimmer.
EffectRecipe saleRecipe()
{
    return {1,
            13'800,
            {{1000, 1000, 100}, {1004, 450, 100}, {2320, 420, 60}, {4250, 220, 35}, {6630, 90, 20}},
            {{3, 84, 800, 66, -550}, {68, 89, 900, 70, 550}, {133, 96, 1000, 86, 0}},
            {{0, 1, 3, 1400, 6500, 1200, -550}, {65, 1, 3, 1500, 6500, 1200, 550}, {130, 1, 3, 1600, 7000, 1200, 0}},
            {220, 500, 300}};
}

// Financing: two knocks on a wooden box, the second firmer, with a rustle of paper before them.
// The box's lowest mode lies on F, a tone of nearly every chord of both keys; the others lie off
// the scale, and all are gone within a tenth of a second, too soon to be heard as notes.
EffectRecipe financingRecipe()
{
    return {3,
            20'500,
            {{1000, 1000, 100}, {1590, 650, 80}, {2480, 380, 55}, {3710, 160, 40}},
            {{12, 65, 650, 66, -300}, {87, 65, 1000, 76, 300}},
            {{0, 6, 14, 800, 2400, 700, 0}, {10, 1, 6, 800, 600, 1200, -300}, {85, 1, 6, 1000, 800, 1200, 300}},
            {320, 550, 550}};
}

} // namespace media
