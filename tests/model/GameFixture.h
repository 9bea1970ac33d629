// SPDX-License-Identifier: GPL-3.0-or-later
// A game set up at a fixed time of day, so every test starts from the same seed.
#pragma once

#include <chrono>

#include "Game.h"

// 12:34:56.789 UTC on some day: the seed is that time of day in milliseconds.
inline std::chrono::system_clock::time_point FixedNoon()
{
    using namespace std::chrono;
    return sys_days{year{2020} / March / 15} + hours{12} + minutes{34} + seconds{56} + milliseconds{789};
}

inline Game NewFixedGame()
{
    Game game([] { return FixedNoon(); });
    game.NewGame();
    return game;
}

inline Selection Rows(std::initializer_list<int> indices)
{
    Selection rows{};
    for (int i : indices)
        rows[i] = true;
    return rows;
}
