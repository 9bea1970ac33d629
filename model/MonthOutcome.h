// SPDX-License-Identifier: GPL-3.0-or-later
// What one month of game time reports to the game clock.
#pragma once

struct MonthOutcome {
    bool Advanced = false;      // false: the game was already frozen in 2101 and nothing happened
    bool Bankrupt = false;      // funds fell below zero and the bankruptcy was announced now
    bool TimeUpReached = false; // the year 2101 came with this month and froze the game
};
