// SPDX-License-Identifier: GPL-3.0-or-later
// Many seeded games played with random commands keep every invariant of the rules at every step,
// and every change a command makes is one its outcome reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "GameFixture.h"

namespace {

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

enum class Command { Purchase, Sell, Finance };

// Every company the outcome names changed as the command says and every other one not at all,
// and the funds moved by the price of exactly the companies named: whatever the rules decided,
// the player hears and sees all of it and nothing else.
void ExpectReported(Command command, const TGameState& before, const TGameState& after, const Selection& rows,
                    const std::vector<int>& affected)
{
    double funds = before.Funds;
    double cost = 0; // purchase and financing pay for all they did at once
    for (int i = 0; i < CompanyCount; ++i) {
        const TCompany& was = before.Companies[i];
        const TCompany& is = after.Companies[i];
        const bool named = std::find(affected.begin(), affected.end(), i) != affected.end();
        ASSERT_TRUE(!named || rows[i]) << i;
        switch (command) {
        case Command::Purchase:
            ASSERT_EQ(is.PrivateCompany, was.PrivateCompany || named) << i;
            ASSERT_TRUE(!named || !was.PrivateCompany) << i;
            cost += named ? was.Value : 0;
            break;
        case Command::Sell:
            ASSERT_EQ(is.PrivateCompany, was.PrivateCompany && !named) << i;
            ASSERT_TRUE(!named || was.PrivateCompany) << i;
            funds += named ? std::floor(was.Value / 2) : 0;
            break;
        case Command::Finance:
            ASSERT_EQ(is.Tone, was.Tone + (named ? 1 : 0)) << i;
            cost += named ? std::floor(was.Value / 10) : 0;
            break;
        }
        ASSERT_EQ(is.Value, was.Value) << i;
        ASSERT_EQ(is.Income, was.Income) << i;
    }
    ASSERT_DOUBLE_EQ(after.Funds, funds - cost);
    ASSERT_EQ(after.TotalIncome, before.TotalIncome);
    // A purchase or financing is paid in full or not at all: never into debt.
    if (command != Command::Sell && !affected.empty()) {
        ASSERT_GE(after.Funds, 0);
    }
}

} // namespace

MODEL_TEST_SUITE(RandomPlay);

TYPED_TEST(RandomPlay, KeepsEveryInvariantAndReportsEveryChangeThroughManyGames)
{
    std::mt19937 player(20010101);
    for (int gameNumber = 0; gameNumber < 120; ++gameNumber) {
        TypeParam game;
        game.Random.RandSeed = static_cast<std::uint32_t>(player());
        const int months = 1 + static_cast<int>(player() % 1300);
        for (int month = 0; month < months; ++month) {
            // A few random commands on random selections, then a month.
            const int commands = static_cast<int>(player() % 3);
            for (int c = 0; c < commands; ++c) {
                const auto command = static_cast<Command>(player() % 3);
                Selection rows{};
                for (bool& row : rows)
                    row = player() % 2 != 0;
                const TGameState before = game.State;
                const std::uint32_t seed = game.Random.RandSeed;
                const CommandOutcome outcome = command == Command::Purchase ? game.Purchase(rows)
                                               : command == Command::Sell   ? game.Sell(rows)
                                                                            : game.Finance(rows);
                ASSERT_EQ(outcome.Refused, before.TimeUp);
                ASSERT_TRUE(!outcome.Refused || outcome.Affected.empty());
                SCOPED_TRACE(testing::Message() << "game " << gameNumber << " command " << static_cast<int>(command));
                ASSERT_NO_FATAL_FAILURE(ExpectReported(command, before, game.State, rows, outcome.Affected));
                ASSERT_EQ(game.Random.RandSeed, seed); // commands draw nothing
                ASSERT_NO_FATAL_FAILURE(ExpectSound(game.State));
            }

            const bool frozen = game.State.TimeUp;
            const std::uint32_t seed = game.Random.RandSeed;
            const MonthOutcome outcome = game.AdvanceMonth();
            ASSERT_EQ(outcome.Advanced, !frozen);
            ASSERT_EQ(game.Random.RandSeed, frozen ? seed : SeedAfter(seed, 10));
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

TYPED_TEST(RandomPlay, ReplaysExactlyFromTheSameSeed)
{
    auto play = [](std::uint32_t seed) {
        TypeParam game;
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
