// SPDX-License-Identifier: GPL-3.0-or-later
// The recipes of the game's three sound effects: purchase, sale and financing.
#pragma once

#include "EffectSynthesiser.h"

namespace media {

EffectRecipe purchaseRecipe();
EffectRecipe saleRecipe();
EffectRecipe financingRecipe();

} // namespace media
