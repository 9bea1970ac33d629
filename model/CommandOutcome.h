// SPDX-License-Identifier: GPL-3.0-or-later
// What a purchase, sale or financing reports to its command handler.
#pragma once

#include <vector>

struct CommandOutcome {
    bool Refused = false;      // the game is frozen in 2101: nothing was done
    std::vector<int> Affected; // changed companies, ascending; one sound effect each
    bool ClearReached = false; // purchase only: all five owned, announced now for the first time
};
