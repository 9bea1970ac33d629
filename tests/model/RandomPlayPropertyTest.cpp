// SPDX-License-Identifier: GPL-3.0-or-later
// Many seeded games played with random commands keep every invariant of the rules at every step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "GameFixture.h"

namespace {

std::uint32_t SeedAfterDraws(std::uint32_t seed, int draws)
{
    RandomSource random;
    random.RandSeed = seed;
    for (int i = 0; i < draws; ++i)
        random.RandomInt(1);
    return random.RandSeed;
}

void ExpectSound(const TGameState& state)
{
    for (const TCompany& company : state.Companies) {
        ASSERT_GE(company.Tone, -5);
        ASSERT_LE(company.Tone, 5);
        ASSERT_GE(company.Value, 0);
        ASSERT_EQ(company.Value, std::floor(company.Value));
        ASSERT_LE(company.Value, MaxCompanyValue);
    }
}

// What a command may change, and what the funds must become, worked out from the state before.
double ExpectedFundsAfter(const Game& game, int command, const Selection& rows)
{
    const TGameState& s = game.State;
    double cost = 0;
    switch (command) {
    case 0:
        for (int i = 0; i < CompanyCount; ++i)
            if (rows[i] && !s.Companies[i].PrivateCompany)
                cost += s.Companies[i].Value;
        return s.Funds - cost >= 0 ? s.Funds - cost : s.Funds;
    case 1: {
        double funds = s.Funds; // proceeds come in one company at a time
        for (int i = 0; i < CompanyCount; ++i)
            if (rows[i] && s.Companies[i].PrivateCompany)
                funds += std::floor(s.Companies[i].Value / 2);
        return funds;
    }
    default:
        for (int i = 0; i < CompanyCount; ++i)
            if (rows[i] && s.Companies[i].PrivateCompany && s.Companies[i].Tone != 5)
                cost += std::floor(s.Companies[i].Value / 10);
        return s.Funds - cost >= 0 ? s.Funds - cost : s.Funds;
    }
}

} // namespace

TEST(RandomPlay, KeepsEveryInvariantThroughManyGames)
{
    std::mt19937 player(20010101);
    for (int gameNumber = 0; gameNumber < 120; ++gameNumber) {
        Game game = NewFixedGame();
        game.Random.RandSeed = static_cast<std::uint32_t>(player());
        const int months = 1 + static_cast<int>(player() % 1300);
        for (int month = 0; month < months; ++month) {
            // A few random commands on random selections, then a month.
            const int commands = static_cast<int>(player() % 3);
            for (int c = 0; c < commands; ++c) {
                const int command = static_cast<int>(player() % 3);
                Selection rows{};
                for (bool& row : rows)
                    row = player() % 2 != 0;
                const TGameState before = game.State;
                const std::uint32_t seed = game.Random.RandSeed;
                const double expectedFunds = game.State.TimeUp ? before.Funds : ExpectedFundsAfter(game, command, rows);
                const CommandOutcome outcome = command == 0   ? game.Purchase(rows)
                                               : command == 1 ? game.Sell(rows)
                                                              : game.Finance(rows);
                ASSERT_EQ(outcome.Refused, before.TimeUp);
                ASSERT_EQ(game.State.Funds, expectedFunds) << "game " << gameNumber << " command " << command;
                ASSERT_EQ(game.Random.RandSeed, seed); // commands draw nothing
                ASSERT_EQ(game.State.TotalIncome, before.TotalIncome);
                for (int i = 0; i < CompanyCount; ++i) {
                    ASSERT_EQ(game.State.Companies[i].Value, before.Companies[i].Value);
                    ASSERT_EQ(game.State.Companies[i].Income, before.Companies[i].Income);
                }
                for (int i : outcome.Affected)
                    ASSERT_TRUE(rows[i]);
                ExpectSound(game.State);
            }

            const bool frozen = game.State.TimeUp;
            const std::uint32_t seed = game.Random.RandSeed;
            const MonthOutcome outcome = game.AdvanceMonth();
            ASSERT_EQ(outcome.Advanced, !frozen);
            ASSERT_EQ(game.Random.RandSeed, frozen ? seed : SeedAfterDraws(seed, 10));
            double owned = 0;
            for (const TCompany& company : game.State.Companies)
                if (company.PrivateCompany)
                    owned += company.Income;
            if (!frozen) {
                ASSERT_EQ(game.State.TotalIncome, owned);
            }
            ExpectSound(game.State);
        }
    }
}

TEST(RandomPlay, ReplaysExactlyFromTheSameSeed)
{
    auto play = [](std::uint32_t seed) {
        Game game = NewFixedGame();
        game.Random.RandSeed = seed;
        game.State.Companies[0].PrivateCompany = true;
        for (int month = 0; month < 600; ++month)
            game.AdvanceMonth();
        return game.State;
    };
    const TGameState first = play(31337);
    const TGameState second = play(31337);
    EXPECT_EQ(first.Funds, second.Funds);
    for (int i = 0; i < CompanyCount; ++i)
        EXPECT_EQ(first.Companies[i].Value, second.Companies[i].Value);
}
