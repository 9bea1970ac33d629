// SPDX-License-Identifier: GPL-3.0-or-later
// The recipes of the game's three sound effects: purchase, sale and financing.
//
// Each is made of what the command handles: the purchase a wooden stamp pressed on a deed, the
// sale coins dropping into a tray, financing a sheet of paper slid across the desk and a knock on
// the wood to seal it. Their noise carries the material, their few short partials its body, a
// small room around them. Their pitched parts keep to F major, the key of the song under them.
// Each is scaled so that, as the game plays it, it stands 1 to 3 LU above the song's -20 LUFS,
// and its peak leaves the song room: the two together stay below -1 dBTP.
#include "EffectRecipes.h"

#include "FixedRandom.h"

namespace media {

// Purchase: a rubber stamp on a wooden desk. A hard clack, the hollow knock of the desk on F6
// with the thump of the hand behind it, the stamp rocking once, all gone within a fifth of a
// second; the desk's lower mode, F5, outlasts the upper ones, so the knock falls.
EffectRecipe purchaseRecipe()
{
    return {1,
            18'000,
            {{1000, 1000, 55}, {500, 400, 110}, {2000, 900, 45}},
            {{3, 89, 1000, 34, -150}, {30, 89, 650, 24, -150}},
            {{0, 0, 10, 1500, 3200, 1200, -150}, {6, 1, 22, 700, 1100, 1200, -150}, {10, 3, 26, 600, 230, 1100, -150},
             {12, 18, 18, 500, 1600, 700, -150}},
            {80, 640, 450},
            420};
}

// Sale: four coins dropping one after another, each a bright click and a short metallic ring
// on C7, F7, A7 and C8, so the takings rise; the rings' upper partials, a fifth and a tenth
// above, keep to the key too.
EffectRecipe saleRecipe()
{
    return {0,
            15'500,
            {{1000, 1000, 100}, {1498, 900, 70}, {2520, 800, 45}},
            {{3, 96, 300, 55, -450}, {69, 101, 340, 55, 350}, {122, 105, 380, 55, 400}, {226, 108, 480, 65, -200}},
            {{0, 0, 4, 2600, 9000, 700, -450}, {66, 0, 4, 2800, 9500, 700, 350}, {119, 0, 4, 3000, 8500, 700, 400},
             {223, 0, 4, 3300, 10'000, 700, -200}},
            {200, 550, 300},
            800};
}

// Financing: a sheet of paper slid across the desk, a crackle of short noises high and low
// over a soft swish, then a knock on a small wooden box whose modes are F4, C5 and A5.
EffectRecipe financingRecipe()
{
    EffectRecipe recipe{1,
                        16'500,
                        {{1000, 1000, 100}, {1498, 600, 70}, {2520, 350, 45}},
                        {{135, 65, 450, 70, 250}},
                        {{0, 25, 45, 1200, 2500, 600, -250, 300}, {132, 0, 5, 450, 1800, 900, 250}},
                        {220, 550, 500},
                        650};
    FixedRandom random(2001);
    for (int at = 0; at < 120; at += random.between(4, 11)) {
        const int centre = random.between(600, 9000);
        recipe.noises.push_back({at, 0, random.between(2, 5), random.between(900, 2000), centre, 700, random.between(-500, 0), 300});
    }
    return recipe;
}

} // namespace media
