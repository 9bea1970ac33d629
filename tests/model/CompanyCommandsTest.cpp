// SPDX-License-Identifier: GPL-3.0-or-later
// Purchase, sale and financing: prices, the all-or-nothing rule and the game clear.
#include <gtest/gtest.h>

#include "GameFixture.h"

using Affected = std::vector<int>;

// The four suites share one fixture and run both ways. Through a session, each command must also
// play one effect of its own kind per affected company.
MODEL_TEST_SUITE(Purchase);
MODEL_TEST_SUITE(Sell);
MODEL_TEST_SUITE(Finance);
MODEL_TEST_SUITE(CompanyCommands);

TYPED_TEST(Purchase, BuysTheSelectionAtItsValueOrNothingAtAll)
{
    TypeParam game;
    // The whole selection is priced before anything changes hands: 10,000,000 + 30,000,000 +
    // 100,000,000. The first two alone would have fitted, yet they are not bought either.
    CommandOutcome outcome = game.Purchase(Rows({0, 1, 4})); // 140,000,000 > 50,000,000
    EXPECT_TRUE(outcome.Affected.empty());
    EXPECT_EQ(game.State.Funds, 50'000'000);
    for (const TCompany& company : game.State.Companies)
        EXPECT_FALSE(company.PrivateCompany);

    outcome = game.Purchase(Rows({0, 1}));
    EXPECT_EQ(outcome.Affected, (Affected{0, 1}));
    EXPECT_EQ(game.State.Funds, 10'000'000);
    EXPECT_TRUE(game.State.Companies[0].PrivateCompany);
    EXPECT_TRUE(game.State.Companies[1].PrivateCompany);
    EXPECT_FALSE(outcome.ClearReached);
    EXPECT_FALSE(outcome.Refused);
}

TYPED_TEST(Purchase, SkipsOwnedCompaniesAndAcceptsExactFunds)
{
    TypeParam game;
    game.Purchase(Rows({0}));
    game.State.Funds = 30'000'000; // exactly B社
    // The owned company adds nothing to the price. If it were counted, about 40,000,000 would be
    // asked of 30,000,000 and nothing would be bought. Funds equal to the price are enough.
    const CommandOutcome outcome = game.Purchase(Rows({0, 1}));
    EXPECT_EQ(outcome.Affected, Affected{1});
    EXPECT_EQ(game.State.Funds, 0);
}

TYPED_TEST(Purchase, AnnouncesTheClearOncePerGame)
{
    TypeParam game;
    game.State.Funds = 1e12;
    // Four of the five companies do not clear the game, however much money is left.
    const CommandOutcome first = game.Purchase(Rows({0, 1, 2, 3}));
    EXPECT_FALSE(first.ClearReached);
    const CommandOutcome last = game.Purchase(Rows({4}));
    EXPECT_EQ(last.Affected, Affected{4});
    EXPECT_TRUE(last.ClearReached);
    EXPECT_TRUE(game.State.ClearAnnounced);

    // Selling and buying everything back does not announce it again.
    game.Sell(Rows({0, 1, 2, 3, 4}));
    // ClearAnnounced outlives the sale, so owning all five again is not reported a second time.
    EXPECT_FALSE(game.Purchase(Rows({0, 1, 2, 3, 4})).ClearReached);
    // Clearing the game does not freeze it; play can go on.
    EXPECT_FALSE(game.State.TimeUp);

    // A new game can be cleared again.
    game.NewGame();
    // The new game has put the funds back to their opening amount, too little for all five
    // companies.
    game.State.Funds = 1e12;
    EXPECT_TRUE(game.Purchase(Rows({0, 1, 2, 3, 4})).ClearReached);
}

TYPED_TEST(Purchase, TestsForTheClearEvenWhenNothingCouldBeBought)
{
    TypeParam game;
    for (TCompany& company : game.State.Companies)
        company.PrivateCompany = true; // owned by other means, not yet announced
    // The clear depends on who owns the companies after the command, not on whether the command
    // bought one.
    const CommandOutcome outcome = game.Purchase(Rows({0, 1, 2, 3, 4})); // nothing left to buy
    EXPECT_TRUE(outcome.Affected.empty());
    EXPECT_TRUE(outcome.ClearReached);
}

TYPED_TEST(Sell, PaysHalfTheTruncatedValueForEachOwnedSelectedCompany)
{
    TypeParam game;
    // An odd value shows the rounding: 30,000,001 / 2 pays 15,000,000.
    game.State.Companies[1].Value = 30'000'001;
    game.State.Companies[1].PrivateCompany = true;
    game.State.Companies[3].PrivateCompany = true;
    game.State.Funds = -100; // no condition on the funds
    // Company 0 is selected but not owned, so it pays nothing and is missing from Affected.
    const CommandOutcome outcome = game.Sell(Rows({0, 1, 3}));
    EXPECT_EQ(outcome.Affected, (Affected{1, 3}));
    EXPECT_EQ(game.State.Funds, -100 + 15'000'000 + 40'000'000);
    EXPECT_FALSE(game.State.Companies[1].PrivateCompany);
    EXPECT_FALSE(game.State.Companies[3].PrivateCompany);
}

TYPED_TEST(Finance, PaysATenthToRaiseOwnedCompaniesBelowToneFive)
{
    TypeParam game;
    game.State.Companies[0].PrivateCompany = true; // 10,000,000 at tone 5: skipped
    game.State.Companies[1].PrivateCompany = true;
    game.State.Companies[1].Tone = 2;
    game.State.Companies[3].Tone = -1; // not owned: skipped
    // Only company 1 is charged, 30,000,000 / 10 = 3,000,000, and its tone rises by one. A skipped
    // company costs nothing: charging company 0 as well would leave 46,000,000.
    const CommandOutcome outcome = game.Finance(Rows({0, 1, 3}));
    EXPECT_EQ(outcome.Affected, Affected{1});
    EXPECT_EQ(game.State.Companies[1].Tone, 3);
    EXPECT_EQ(game.State.Companies[0].Tone, 5);
    EXPECT_EQ(game.State.Companies[3].Tone, -1);
    EXPECT_EQ(game.State.Funds, 47'000'000);
}

TYPED_TEST(Finance, TruncatesEachTermAndIsAllOrNothing)
{
    TypeParam game;
    for (int i : {3, 4}) {
        game.State.Companies[i].PrivateCompany = true;
        game.State.Companies[i].Value = 99; // 9 each, 18 in all: each term is truncated, not the sum (198 / 10 would give 19)
    }
    // 17 would pay for one company at 9 but not for both, so neither is raised.
    game.State.Funds = 17;
    EXPECT_TRUE(game.Finance(Rows({3, 4})).Affected.empty());
    EXPECT_EQ(game.State.Funds, 17);
    EXPECT_EQ(game.State.Companies[3].Tone, 0);

    game.State.Funds = 18;
    EXPECT_EQ(game.Finance(Rows({3, 4})).Affected, (Affected{3, 4}));
    EXPECT_EQ(game.State.Funds, 0);
    EXPECT_EQ(game.State.Companies[4].Tone, 1);
}

TYPED_TEST(CompanyCommands, DoNothingOnAnEmptySelection)
{
    TypeParam game;
    // An owned company below tone 5 gives Sell and Finance something to change, should they ever
    // take an empty selection for a full one.
    game.State.Companies[2].PrivateCompany = true;
    game.State.Companies[2].Tone = 0;
    // The list compiles only while the three commands have the same signature, in both fixture
    // classes.
    for (auto command : {&TypeParam::Purchase, &TypeParam::Sell, &TypeParam::Finance}) {
        const CommandOutcome outcome = (game.*command)(Rows({}));
        EXPECT_TRUE(outcome.Affected.empty());
        EXPECT_FALSE(outcome.ClearReached);
        // Refused here stands for a frozen game alone. A session answers an empty selection with
        // Refusal::EmptySelection, which the fixture does not count as refused.
        EXPECT_FALSE(outcome.Refused);
    }
    EXPECT_EQ(game.State.Funds, 50'000'000);
    EXPECT_TRUE(game.State.Companies[2].PrivateCompany);
}

TYPED_TEST(CompanyCommands, AreRefusedAndChangeNothingOnceTheGameIsFrozen)
{
    TypeParam game;
    game.State.TimeUp = true;
    game.State.Funds = 1e12;
    for (TCompany& company : game.State.Companies) {
        // Mixed ownership gives each command work it could do if the game were not frozen: free
        // companies to buy, and owned ones at tone 0 to sell or finance.
        company.PrivateCompany = company.Name < "C";
        company.Tone = 0;
    }
    const TGameState before = game.State;
    for (auto command : {&TypeParam::Purchase, &TypeParam::Sell, &TypeParam::Finance}) {
        const CommandOutcome outcome = (game.*command)(Rows({0, 1, 2, 3, 4}));
        EXPECT_TRUE(outcome.Refused);
        EXPECT_TRUE(outcome.Affected.empty());
        EXPECT_FALSE(outcome.ClearReached);
    }
    EXPECT_EQ(game.State.Funds, before.Funds);
    for (int i = 0; i < CompanyCount; ++i) {
        EXPECT_EQ(game.State.Companies[i].PrivateCompany, before.Companies[i].PrivateCompany);
        EXPECT_EQ(game.State.Companies[i].Tone, before.Companies[i].Tone);
    }
    // The purchase asked for all five with ample funds, so without the freeze it would have
    // cleared the game.
    EXPECT_FALSE(game.State.ClearAnnounced);
}
