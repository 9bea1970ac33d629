// SPDX-License-Identifier: GPL-3.0-or-later
// One player's game from start to end: the game, its history, and what each step gives the player to see.
#pragma once

#include <cstdint>

#include "Game.h"
#include "GameHistory.h"
#include "SessionOutcome.h"

// Stands between the window and the rules: every month and command goes through here, is
// recorded in the history here, and comes back as one outcome that tells the window everything
// it shows, in order. The window decides nothing about the game.
class GameSession {
public:
    // `clock` seeds each game started without a number (the system clock by default).
    explicit GameSession(Game::Clock clock = {});

    // A new game seeded from the clock's time of day; its number is then Seed().
    void NewGame();
    // A new game with the given number: the same number and the same commands in the same
    // months give the same game.
    void NewGame(std::uint32_t seed);

    // One month. Refused once the game is frozen in 2101, with nothing to show.
    SessionOutcome AdvanceMonth();
    // The three company commands on the checked rows. Refused with nothing to show when the
    // rules find the game frozen; refused on an empty selection, though the game is still shown.
    SessionOutcome Purchase(const Selection& selection);
    SessionOutcome Sell(const Selection& selection);
    SessionOutcome Finance(const Selection& selection);
    // The rows a selection rule checks; works at any time.
    Selection ApplySelection(SelectionRule rule) const { return m_game.ApplySelection(rule); }

    const TGameState& State() const { return m_game.State; }
    const GameHistory& History() const { return m_history; }
    // The number the current game started from.
    std::uint32_t Seed() const { return m_seed; }

    // The game itself, for a position set up by hand (tests and benchmarks). What is changed
    // here reaches the history with the next step.
    Game& game() { return m_game; }

private:
    using Command = CommandOutcome (Game::*)(const Selection&);

    void StartHistory();
    SessionOutcome RunCommand(Command command, SoundEffect effect, MonthRecord::Mark mark, const Selection& selection);

    Game m_game;
    GameHistory m_history;
    std::uint32_t m_seed = 0;
};
