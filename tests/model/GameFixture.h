// SPDX-License-Identifier: GPL-3.0-or-later
// A game set up at a fixed time of day, played straight through the rules or through a session as
// the window plays it: the model's tests run both ways, and the two must agree to the yen.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

#include "Game.h"
#include "GameSession.h"

// 12:34:56.789 UTC on some day: the seed is that time of day in milliseconds.
inline std::chrono::system_clock::time_point FixedNoon()
{
    using namespace std::chrono;
    return sys_days{year{2020} / March / 15} + hours{12} + minutes{34} + seconds{56} + milliseconds{789};
}

// The seed after `draws` draws from `seed`: what a step that draws that many leaves behind.
inline std::uint32_t SeedAfter(std::uint32_t seed, int draws)
{
    RandomSource random;
    random.RandSeed = seed;
    for (int i = 0; i < draws; ++i)
        random.RandomInt(1);
    return random.RandSeed;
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

// A new game straight through the rules. State and Random are the game's own, for setting up a
// position by hand.
class PlayedByGame {
    Game m_game; // first: State and Random refer into it

public:
    static constexpr const char* Name = "Game";

    explicit PlayedByGame(Game::Clock clock = [] { return FixedNoon(); }) : m_game(std::move(clock)) { m_game.NewGame(); }
    PlayedByGame(const PlayedByGame&) = delete;
    PlayedByGame& operator=(const PlayedByGame&) = delete;

    TGameState& State = m_game.State;
    RandomSource& Random = m_game.Random;

    void NewGame() { m_game.NewGame(); }
    MonthOutcome AdvanceMonth() { return m_game.AdvanceMonth(); }
    CommandOutcome Purchase(const Selection& rows) { return m_game.Purchase(rows); }
    CommandOutcome Sell(const Selection& rows) { return m_game.Sell(rows); }
    CommandOutcome Finance(const Selection& rows) { return m_game.Finance(rows); }
    Selection ApplySelection(SelectionRule rule) const { return m_game.ApplySelection(rule); }
};

// The same game through a session. Its outcomes are read back into the model's terms, so every
// test of the rules checks that the session tells the window exactly what the rules decided,
// and that each notice comes after a stop of the clock and each changed company has its effect.
class PlayedBySession {
    GameSession m_session; // first: State and Random refer into it

public:
    static constexpr const char* Name = "Session";

    explicit PlayedBySession(Game::Clock clock = [] { return FixedNoon(); }) : m_session(std::move(clock))
    {
        m_session.NewGame();
    }
    PlayedBySession(const PlayedBySession&) = delete;
    PlayedBySession& operator=(const PlayedBySession&) = delete;

    TGameState& State = m_session.game().State;
    RandomSource& Random = m_session.game().Random;

    void NewGame() { m_session.NewGame(); }
    MonthOutcome AdvanceMonth()
    {
        const SessionOutcome outcome = m_session.AdvanceMonth();
        ExpectTold(outcome);
        EXPECT_TRUE(outcome.Effects.empty());
        return {outcome.Redisplay, Tells(outcome, Cue::BankruptcyNotice), Tells(outcome, Cue::TimeUpNotice)};
    }
    CommandOutcome Purchase(const Selection& rows) { return Command(m_session.Purchase(rows), SoundEffect::Purchase); }
    CommandOutcome Sell(const Selection& rows) { return Command(m_session.Sell(rows), SoundEffect::Sale); }
    CommandOutcome Finance(const Selection& rows) { return Command(m_session.Finance(rows), SoundEffect::Financing); }
    Selection ApplySelection(SelectionRule rule) const { return m_session.ApplySelection(rule); }

private:
    static bool Tells(const SessionOutcome& outcome, Cue notice)
    {
        return std::find(outcome.Cues.begin(), outcome.Cues.end(), notice) != outcome.Cues.end();
    }
    // Nothing is shown without a redisplay, and the clock stops before every notice.
    static void ExpectTold(const SessionOutcome& outcome)
    {
        EXPECT_EQ(outcome.Redisplay, outcome.Refused != Refusal::GameFrozen);
        EXPECT_EQ(outcome.Cues.size() % 2, 0u);
        for (std::size_t i = 0; i < outcome.Cues.size(); ++i)
            EXPECT_EQ(outcome.Cues[i] == Cue::StopClock, i % 2 == 0) << "cue " << i;
    }
    static CommandOutcome Command(const SessionOutcome& outcome, SoundEffect effect)
    {
        ExpectTold(outcome);
        EXPECT_EQ(outcome.Effects, std::vector<SoundEffect>(outcome.Affected.size(), effect));
        return {outcome.Refused == Refusal::GameFrozen, outcome.Affected, Tells(outcome, Cue::ClearNotice)};
    }
};

using BothWays = ::testing::Types<PlayedByGame, PlayedBySession>;

struct BothWaysNames {
    template <class Played> static std::string GetName(int) { return Played::Name; }
};

// A typed test suite run both ways: TYPED_TEST(Suite, Name) { TypeParam game; ... }.
#define MODEL_TEST_SUITE(Suite)                            \
    template <class> class Suite : public ::testing::Test {}; \
    TYPED_TEST_SUITE(Suite, BothWays, BothWaysNames)
