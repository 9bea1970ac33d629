// SPDX-License-Identifier: GPL-3.0-or-later
// The game's looping background song, arranged for its band.
#pragma once

#include "Score.h"

namespace media {

Score composeSong();

} // namespace media
