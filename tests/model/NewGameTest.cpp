// SPDX-License-Identifier: GPL-3.0-or-later
// A new game always opens on the same position, whatever the last game left behind.
#include <gtest/gtest.h>

#include "GameFixture.h"

// For each type of the typed suite, these cases check what NewGame() does to a game already in
// use. The first overwrites the companies, funds, totals, date and flags, calls NewGame() and
// compares the result with a literal table. The second drives the game from a clock it moves by
// hand and reads the seed back.
MODEL_TEST_SUITE(NewGame);

TYPED_TEST(NewGame, OpensOnTheOpeningTableEvenAfterAFinishedGame)
{
    TypeParam game;
    // Leave behind everything a game can leave behind.
    for (TCompany& company : game.State.Companies) {
        // Each value written here differs from its opening one, so a field left unreset fails
        // below.
        company.PrivateCompany = true;
        company.Tone = -5;
        company.Value = 1;
        company.Income = -123;
        company.Name = "x";
    }
    game.State.Funds = -9e9;
    game.State.TotalIncome = 42;
    game.State.CurrentDate = std::chrono::year{2101} / std::chrono::January / 1;
    game.State.ClearAnnounced = game.State.BankruptAnnounced = game.State.TimeUp = true;

    game.NewGame();

    struct Row { const char* name; double value; int tone; };
    const Row opening[CompanyCount] = {
        {"A社", 10'000'000, 5}, {"B社", 30'000'000, 5}, {"C社", 50'000'000, 5},
        {"D社", 80'000'000, 0}, {"E社", 100'000'000, 0},
    };
    for (int i = 0; i < CompanyCount; ++i) {
        const TCompany& company = game.State.Companies[i];
        EXPECT_EQ(company.Name, opening[i].name);
        EXPECT_EQ(company.Value, opening[i].value);
        EXPECT_EQ(company.Tone, opening[i].tone);
        EXPECT_FALSE(company.PrivateCompany);
        EXPECT_EQ(company.Income, 0);
    }
    EXPECT_EQ(game.State.Funds, 50'000'000);
    EXPECT_EQ(game.State.TotalIncome, 0);
    EXPECT_EQ(game.State.CurrentDate, std::chrono::year{2001} / std::chrono::January / 1);
    EXPECT_FALSE(game.State.ClearAnnounced);
    EXPECT_FALSE(game.State.BankruptAnnounced);
    EXPECT_FALSE(game.State.TimeUp);
}

TYPED_TEST(NewGame, ReseedsFromTheClockEveryTime)
{
    using namespace std::chrono;
    auto now = sys_days{year{2026} / 1 / 1} + milliseconds{1000};
    // The lambda captures now by reference, so changing now later moves the game's own clock.
    TypeParam game([&] { return now; });
    EXPECT_EQ(game.Random.RandSeed, 1000u);
    // The month's draws move the seed away from 1000, so 1005 can only come from a fresh reading
    // of the clock.
    game.AdvanceMonth();
    now += milliseconds{5};
    game.NewGame();
    EXPECT_EQ(game.Random.RandSeed, 1005u);
}
