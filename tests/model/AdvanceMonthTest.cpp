// SPDX-License-Identifier: GPL-3.0-or-later
// One month of game time: the draws, the order of the steps and the two game-over reports.
#include <gtest/gtest.h>

#include <cmath>

#include "GameFixture.h"

namespace {

// The seed whose next 0..99 draw is r (the first seed found counting up from 0).
std::uint32_t SeedDrawing(int r)
{
    // Each trial seeds a fresh RandomSource, so the search leaves a game's own generator
    // untouched. The loop has no upper bound: r must lie in 0..99, since no draw can match another
    // value and the seed would wrap round and start again.
    for (std::uint32_t seed = 0;; ++seed) {
        RandomSource random;
        random.RandSeed = seed;
        if (random.RandomInt(100) == static_cast<std::uint32_t>(r))
            return seed;
    }
}

} // namespace

// Each test below runs twice, on a Game directly and through a GameSession. In the session run
// AdvanceMonth also checks the cues and that no effect is played, so a failure there may come from
// the fixture and not from a line of the test.
MODEL_TEST_SUITE(AdvanceMonth);

TYPED_TEST(AdvanceMonth, MatchesTheGoldenFirstMonthFromAKnownSeed)
{
    TypeParam game;
    // This must follow the construction, which starts a new game and seeds it from the fixed
    // clock.
    game.Random.RandSeed = 12345;
    const MonthOutcome outcome = game.AdvanceMonth();

    EXPECT_TRUE(outcome.Advanced);
    EXPECT_FALSE(outcome.Bankrupt);
    EXPECT_FALSE(outcome.TimeUpReached);
    struct Row { double value; int tone; double income; };
    // The income follows from the value and tone after the month: 10,144,677 / 100 rounds down to
    // 101,446, and times 5 that is 507,230.
    const Row expected[CompanyCount] = {
        {10'144'677, 5, 507'230}, {30'830'415, 5, 1'541'520}, {49'146'003, 4, 1'965'840},
        {80'317'259, 1, 803'172}, {104'615'618, 1, 1'046'156},
    };
    for (int i = 0; i < CompanyCount; ++i) {
        EXPECT_EQ(game.State.Companies[i].Value, expected[i].value) << i;
        EXPECT_EQ(game.State.Companies[i].Tone, expected[i].tone) << i;
        EXPECT_EQ(game.State.Companies[i].Income, expected[i].income) << i;
    }
    EXPECT_EQ(game.State.TotalIncome, 0); // nothing owned
    // A month's interest at 0.1% a year takes 50,000,000 to about 50,004,166.67. The fraction is
    // kept in the funds.
    EXPECT_DOUBLE_EQ(game.State.Funds, 50'000'000 * (1 + 0.001 / 12));
    EXPECT_EQ(game.State.CurrentDate, std::chrono::year{2001} / std::chrono::February / 1);
    // The seed left behind pins the number of draws as well as their results: one draw more or
    // fewer in the month would change it.
    EXPECT_EQ(game.Random.RandSeed, 3'964'786'223u);
}

TYPED_TEST(AdvanceMonth, PaysOwnedIncomesAfterInterestOverAYear)
{
    TypeParam game;
    game.Random.RandSeed = 12345;
    // Ownership is set by hand, so no price is paid and the year starts with the full 50,000,000.
    game.State.Companies[0].PrivateCompany = true;
    game.State.Companies[1].PrivateCompany = true;
    for (int month = 0; month < 12; ++month)
        game.AdvanceMonth();

    const double values[CompanyCount] = {9'848'733, 31'020'611, 49'319'498, 87'998'907, 78'027'932};
    const int tones[CompanyCount] = {2, 3, 1, 2, -5};
    for (int i = 0; i < CompanyCount; ++i) {
        EXPECT_EQ(game.State.Companies[i].Value, values[i]) << i;
        EXPECT_EQ(game.State.Companies[i].Tone, tones[i]) << i;
    }
    // 780,279 times -5. This company is not owned, so its loss stays out of the total below, which
    // is 98,487 * 2 plus 310,206 * 3.
    EXPECT_EQ(game.State.Companies[4].Income, -3'901'395);
    EXPECT_EQ(game.State.TotalIncome, 196'974 + 930'618);
    EXPECT_DOUBLE_EQ(game.State.Funds, 65'574'996.66039833);
    EXPECT_EQ(game.State.CurrentDate, std::chrono::year{2002} / std::chrono::January / 1);
}

TYPED_TEST(AdvanceMonth, ToneStaysAtItsLimitWhileTheValueStillMoves)
{
    struct Case { int tone; int r; int toneAfter; bool rises; };
    // Each row sits on one side of a threshold that moves with the tone before the month: the
    // value rises when r < 50 + tone, so at 55 for tone 5, 45 for tone -5 and 50 for tone 0.
    const Case cases[] = {
        {5, 54, 5, true},    // r < 55 rises, tone already at the top
        {5, 55, 4, false},   // r = 55 falls
        {-5, 44, -4, true},  // r < 45 rises
        {-5, 45, -5, false}, // r >= 45 falls, tone already at the bottom
        {0, 49, 1, true},
        {0, 50, -1, false},
    };
    for (const Case& c : cases) {
        TypeParam game;
        TCompany& company = game.State.Companies[0];
        company.Tone = static_cast<std::int8_t>(c.tone);
        company.Value = 1'000'000'000;
        // This steers company 0 because its 0..99 draw is the first of the month.
        game.Random.RandSeed = SeedDrawing(c.r);
        // The step is the draw right after the 0..99 one.
        RandomSource preview;
        // SeedAfter skips the first draw with RandomInt(1). That works because a draw moves the
        // seed on by the same step whatever its range.
        preview.RandSeed = SeedAfter(game.Random.RandSeed, 1);
        const double step = preview.RandomInt(1'000'000'000 / 20);
        // With a step of 0 a rise and a fall would look the same, and the value check below would
        // prove nothing.
        ASSERT_GT(step, 0);

        game.AdvanceMonth();
        EXPECT_EQ(company.Tone, c.toneAfter) << c.tone << " r=" << c.r;
        EXPECT_EQ(company.Value, 1'000'000'000 + (c.rises ? step : -step)) << c.tone << " r=" << c.r;
        // Income uses the value and the tone as the month leaves them, not as it found them.
        EXPECT_EQ(company.Income, std::floor(company.Value / 100) * c.toneAfter);
    }
}

TYPED_TEST(AdvanceMonth, TakesExactlyTenDrawsEvenForValuesTooSmallToMove)
{
    TypeParam game;
    for (TCompany& company : game.State.Companies)
        company.Value = 19; // step bound 19 / 20 rounds down to 0: the draw still happens
    game.Random.RandSeed = 99;
    game.AdvanceMonth();
    // Two draws for each of the five companies. If a bound of 0 skipped its draw, the companies
    // after it would get other numbers and a seed would no longer give the same game.
    EXPECT_EQ(game.Random.RandSeed, SeedAfter(99, 10));
    for (const TCompany& company : game.State.Companies) {
        EXPECT_EQ(company.Value, 19);
        EXPECT_EQ(company.Income, 0); // 19 / 100 rounds down to 0
    }
}

TYPED_TEST(AdvanceMonth, ToneZeroEarnsNothing)
{
    TypeParam game;
    game.Random.RandSeed = SeedDrawing(51); // r >= 51: company 0 falls from 1 to 0
    game.State.Companies[0].Tone = 1;
    // The step stays below 250,000,000, so value / 100 is at least 47,500,000 and only the tone
    // can make the income 0.
    game.State.Companies[0].Value = 5'000'000'000;
    game.AdvanceMonth();
    EXPECT_EQ(game.State.Companies[0].Tone, 0);
    EXPECT_EQ(game.State.Companies[0].Income, 0);
}

TYPED_TEST(AdvanceMonth, AppliesInterestBeforeIncomeByTheSignOfTheFunds)
{
    struct Case { double funds; double expected; };
    // The sign of the funds picks the yearly rate, 0.1% on savings and 5% on debt, and a twelfth
    // of it is applied. 12,000,000 earns 1,000.
    const Case cases[] = {
        {0, 0},
        {12'000'000, 12'000'000 + 12'000'000 * (0.001 / 12)},
        {-1'000'000, -1'000'000 - 1'000'000 * (0.05 / 12)}, // about -1,004,166.67
    };
    for (const Case& c : cases) {
        TypeParam game;
        game.State.Funds = c.funds;
        // With the announcement marked as made, the row in debt reports no bankruptcy and one
        // expectation fits all three rows.
        game.State.BankruptAnnounced = true;
        const MonthOutcome outcome = game.AdvanceMonth(); // nothing owned: no income
        EXPECT_DOUBLE_EQ(game.State.Funds, c.expected) << c.funds;
        EXPECT_FALSE(outcome.Bankrupt);
    }
    // The same month in yen and sen, as the player reads it: a debt of a million grows by
    // 4,166.67 in a month.
    TypeParam game;
    game.State.Funds = -1'000'000;
    game.State.BankruptAnnounced = true;
    game.AdvanceMonth();
    EXPECT_NEAR(game.State.Funds, -1'004'166.67, 0.005);
}

TYPED_TEST(AdvanceMonth, AnnouncesBankruptcyOnceEvenIfFundsRecoverAndFallAgain)
{
    TypeParam game;
    game.State.Funds = -1;
    EXPECT_TRUE(game.AdvanceMonth().Bankrupt);
    EXPECT_TRUE(game.State.BankruptAnnounced);
    // Recovering does not clear BankruptAnnounced, so the second fall below zero goes unreported.
    game.State.Funds = 1'000;
    EXPECT_FALSE(game.AdvanceMonth().Bankrupt);
    game.State.Funds = -1'000;
    EXPECT_FALSE(game.AdvanceMonth().Bankrupt);
}

TYPED_TEST(AdvanceMonth, AFallingOwnedCompanyCanPullTheFundsBelowZero)
{
    TypeParam game;
    game.State.Funds = 100;
    TCompany& company = game.State.Companies[0];
    company.PrivateCompany = true;
    company.Tone = -4;
    game.Random.RandSeed = SeedDrawing(99); // falls to -5
    // The value starts at 10,000,000 and falls by less than 500,000, so the income lies between
    // -500,000 and -475,000. Funds of 100 cannot cover that, and the report shows that bankruptcy
    // is tested after the income is added.
    const MonthOutcome outcome = game.AdvanceMonth();
    EXPECT_EQ(company.Tone, -5);
    EXPECT_LT(game.State.TotalIncome, 0);
    EXPECT_EQ(game.State.TotalIncome, company.Income);
    EXPECT_TRUE(outcome.Bankrupt);
}

TYPED_TEST(AdvanceMonth, The1200thMonthReachesJanuary2101AndFreezesTheGame)
{
    TypeParam game;
    // 1199 months lead from January 2001 to December 2100.
    for (int month = 1; month < 1200; ++month) {
        const MonthOutcome outcome = game.AdvanceMonth();
        ASSERT_TRUE(outcome.Advanced);
        ASSERT_FALSE(outcome.TimeUpReached) << month;
    }
    EXPECT_EQ(game.State.CurrentDate, std::chrono::year{2100} / std::chrono::December / 1);
    // The last month is still played in full. TimeUp stops the calls after it.
    const MonthOutcome last = game.AdvanceMonth();
    EXPECT_TRUE(last.Advanced);
    EXPECT_TRUE(last.TimeUpReached);
    EXPECT_TRUE(game.State.TimeUp);
    EXPECT_EQ(game.State.CurrentDate, std::chrono::year{2101} / std::chrono::January / 1);

    // Frozen: nothing changes and nothing is drawn.
    const TGameState before = game.State;
    const std::uint32_t seed = game.Random.RandSeed;
    // The year 2101 is reported by the month that reaches it and not again by the frozen calls.
    for (int i = 0; i < 3; ++i) {
        const MonthOutcome frozen = game.AdvanceMonth();
        EXPECT_FALSE(frozen.Advanced);
        EXPECT_FALSE(frozen.Bankrupt);
        EXPECT_FALSE(frozen.TimeUpReached);
    }
    EXPECT_EQ(game.Random.RandSeed, seed);
    EXPECT_EQ(game.State.CurrentDate, before.CurrentDate);
    EXPECT_EQ(game.State.Funds, before.Funds);
    for (int i = 0; i < CompanyCount; ++i)
        EXPECT_EQ(game.State.Companies[i].Value, before.Companies[i].Value);
}

TYPED_TEST(AdvanceMonth, ReportsBankruptcyThenTheYear2101InOneMonth)
{
    TypeParam game;
    game.State.CurrentDate = std::chrono::year{2100} / std::chrono::December / 1;
    game.State.Funds = -5;
    // This shows only that both reports are made. The session run looks each notice up wherever it
    // stands, so their order is checked in the GameSession tests.
    const MonthOutcome outcome = game.AdvanceMonth();
    EXPECT_TRUE(outcome.Bankrupt);
    EXPECT_TRUE(outcome.TimeUpReached);
}
