// SPDX-License-Identifier: GPL-3.0-or-later
// The game model: one game state, its random source, and every rule that changes them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "CommandOutcome.h"
#include "MonthOutcome.h"
#include "RandomSource.h"
#include "Selection.h"
#include "SelectionRule.h"
#include "TGameState.h"

// Pure and deterministic: nothing here calls a window, a timer or sound. The only outside
// input is the clock that seeds each new game, and that is handed in.
class Game {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit Game(Clock clock = [] { return std::chrono::system_clock::now(); });

    TGameState State;
    RandomSource Random;

    // Reseeds from the clock and sets up the opening position, whatever the last game left.
    void NewGame();
    // The same from a given seed: the same seed and the same commands in the same months give
    // the same game.
    void NewGame(std::uint32_t seed);

    // One month: date, interest, each company's random step and income, payment, and the two
    // game-over tests. Draws exactly ten numbers, or none once the game is frozen in 2101.
    MonthOutcome AdvanceMonth();

    // Buys every selected company not yet owned at its value, all or nothing; then tests for
    // the game clear, even when nothing could be bought.
    CommandOutcome Purchase(const Selection& selection);
    // Sells every selected owned company at half its value.
    CommandOutcome Sell(const Selection& selection);
    // Pays a tenth of the value of every selected owned company below tone 5 to raise its tone
    // by one, all or nothing.
    CommandOutcome Finance(const Selection& selection);

    // The rows a selection rule checks; reads the state only.
    Selection ApplySelection(SelectionRule rule) const;

private:
    Clock m_clock;
};
