// SPDX-License-Identifier: GPL-3.0-or-later
// Values too large for a 32-bit step bound still move soundly, and smaller ones draw exactly the
// numbers the 32-bit draw gives.
#include <gtest/gtest.h>

#include <cmath>

#include "GameFixture.h"

namespace {

struct MonthOfOneCompany {
    double valueBefore;
    double valueAfter;
    std::uint32_t seedBefore;
    std::uint32_t seedAfter;
};

template <class Played> MonthOfOneCompany StepFirstCompany(double value, std::uint32_t seed, int tone = 0)
{
    Played game;
    game.State.Companies[0].Value = value;
    game.State.Companies[0].Tone = static_cast<std::int8_t>(tone);
    game.Random.RandSeed = seed;
    game.AdvanceMonth();
    return {value, game.State.Companies[0].Value, seed, game.Random.RandSeed};
}

} // namespace

MODEL_TEST_SUITE(LargeValues);

TYPED_TEST(LargeValues, TheLargestNarrowBoundDrawsExactlyAsTheNarrowDraw)
{
    // 20 * (2^31 - 1) + 19: the bound is 2^31 - 1, the last that fits a signed 32-bit range.
    const double value = 20.0 * 0x7FFF'FFFF + 19;
    for (std::uint32_t seed : {1u, 2024u, 987'654'321u}) {
        const MonthOfOneCompany month = StepFirstCompany<TypeParam>(value, seed);
        RandomSource random;
        random.RandSeed = seed;
        const bool rises = random.RandomInt(100) < 50;
        const double step = random.RandomInt(0x7FFF'FFFFu);
        EXPECT_EQ(month.valueAfter, value + (rises ? step : -step)) << seed;
    }
}

TYPED_TEST(LargeValues, MoveByLessThanFivePercentAndStayWhole)
{
    for (double value : {4.3e10, 1e12, 1e15, 9e15}) {
        for (std::uint32_t seed = 1; seed < 4000; seed += 97) {
            const MonthOfOneCompany month = StepFirstCompany<TypeParam>(value, seed, 5);
            EXPECT_EQ(month.seedAfter, SeedAfter(seed, 10)) << value; // still two draws a company
            EXPECT_EQ(month.valueAfter, std::floor(month.valueAfter)) << value;
            EXPECT_GE(month.valueAfter, 0) << value;
            EXPECT_LT(std::fabs(month.valueAfter - value), value / 20) << value << " seed " << seed;
        }
    }
}

TYPED_TEST(LargeValues, UseTheWholeOfTheWideRange)
{
    // Steps over many seeds must reach well past 2^31, the largest 32-bit bound, or large values would crawl.
    const double value = 1e15;
    double largestStep = 0;
    for (std::uint32_t seed = 1; seed < 2000; ++seed) {
        const MonthOfOneCompany month = StepFirstCompany<TypeParam>(value, seed);
        largestStep = std::max(largestStep, std::fabs(month.valueAfter - value));
    }
    EXPECT_GT(largestStep, 0.9 * value / 20);
}

TYPED_TEST(LargeValues, ARiseStopsAtTheLargestValueAndIncomeStaysExact)
{
    TypeParam game;
    TCompany& company = game.State.Companies[0];
    company.Value = MaxCompanyValue;
    company.Tone = 5;
    company.PrivateCompany = true;
    game.State.Funds = 0;
    for (std::uint32_t seed = 1; seed < 200; ++seed) {
        game.Random.RandSeed = seed;
        game.AdvanceMonth();
        ASSERT_LE(company.Value, MaxCompanyValue);
        ASSERT_EQ(company.Value, std::floor(company.Value));
        ASSERT_EQ(company.Income, std::floor(company.Value / 100) * company.Tone);
    }
    EXPECT_FALSE(game.State.TimeUp);
}

TYPED_TEST(LargeValues, AHandSetValueBeyondTheLimitIsBroughtBackToTheLimit)
{
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        const MonthOfOneCompany month = StepFirstCompany<TypeParam>(1e300, seed, 5);
        EXPECT_EQ(month.valueAfter, MaxCompanyValue) << seed;
        EXPECT_EQ(month.seedAfter, SeedAfter(seed, 10)) << seed;
    }
}

TYPED_TEST(LargeValues, CommandsPriceAValueBeyondTheLimitAtTheLimit)
{
    // A value outside the 64-bit range must never reach the integer conversion as it is: the
    // price is that of the largest value, not an overflowed (negative) amount.
    TypeParam game;
    game.State.Companies[0].Value = 1e300;
    game.State.Companies[0].PrivateCompany = true;
    game.State.Funds = 0;
    game.Sell(Rows({0}));
    EXPECT_EQ(game.State.Funds, MaxCompanyValue / 2);

    game.State.Companies[1].Value = 1e300;
    game.State.Companies[1].PrivateCompany = true;
    game.State.Companies[1].Tone = 0;
    game.State.Funds = 900'719'925'474'099; // a tenth of 2^53, rounded down: exactly the price
    EXPECT_EQ(game.Finance(Rows({1})).Affected, std::vector<int>{1});
    EXPECT_EQ(game.State.Funds, 0);
}
