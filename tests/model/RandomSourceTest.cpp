// SPDX-License-Identifier: GPL-3.0-or-later
// The random source draws one fixed sequence, seed for seed, so a game replays exactly from its seed
// on every platform.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "RandomSource.h"

// These cases fix the generator's arithmetic: a draw first replaces RandSeed with RandSeed *
// 134775813 + 1 modulo 2^32, then returns that new state times the range, shifted right by 32
// bits. The later cases hold the narrow and wide draws to the same rule at zero, at the largest
// ranges and beyond 32 bits. The last one checks the seed taken from a clock.
TEST(RandomSource, DrawsTheKnownSequenceFromSeedZero)
{
    RandomSource random;
    random.RandSeed = 0;
    EXPECT_EQ(random.RandomInt(100), 0u);
    EXPECT_EQ(random.RandSeed, 1u);
    // The new state is 134775814, and 134775814 * 100 / 2^32 is about 3.14, which truncates to 3.
    EXPECT_EQ(random.RandomInt(100), 3u);
    EXPECT_EQ(random.RandSeed, 134775814u);
}

TEST(RandomSource, StateWrapsModulo2To32)
{
    RandomSource random;
    random.RandSeed = 0xFFFF'FFFFu;
    random.RandomInt(10);
    EXPECT_EQ(random.RandSeed, static_cast<std::uint32_t>(0xFFFF'FFFFull * 134775813ull + 1));
}

TEST(RandomSource, RangeZeroReturnsZeroButStillAdvances)
{
    RandomSource random;
    random.RandSeed = 77;
    EXPECT_EQ(random.RandomInt(0), 0u);
    // The unsigned product wraps just as the generator does.
    EXPECT_EQ(random.RandSeed, 77u * 134775813u + 1u);
}

TEST(RandomSource, ResultsStayBelowTheRangeAtTheExtremes)
{
    RandomSource random;
    random.RandSeed = 0xFFFF'FFFFu;
    for (std::uint32_t n : {1u, 2u, 100u, 0x7FFF'FFFFu, 0xFFFF'FFFFu}) {
        // The seed is not reset between ranges, so each range continues from the state the last
        // one left.
        for (int k = 0; k < 1000; ++k)
            ASSERT_LT(random.RandomInt(n), n);
    }
}

TEST(RandomSource, WideDrawMatchesTheNarrowDrawBelow2To32)
{
    for (std::uint64_t n : {0ull, 1ull, 20ull, 100ull, 0x7FFF'FFFFull, 0x8000'0000ull, 0xFFFF'FFFFull}) {
        for (std::uint32_t seed : {0u, 1u, 123456789u, 0xFFFF'FFFFu}) {
            RandomSource narrow;
            RandomSource wide;
            narrow.RandSeed = wide.RandSeed = seed;
            EXPECT_EQ(wide.RandomWide(n), narrow.RandomInt(static_cast<std::uint32_t>(n))) << n << " " << seed;
            // Equal end states mean that choosing either draw leaves the later sequence unchanged.
            EXPECT_EQ(wide.RandSeed, narrow.RandSeed);
        }
    }
}

TEST(RandomSource, WideDrawIsTheExactScaledProductAbove2To32)
{
    // (seed * n) >> 32 worked out by hand for n = 3 * 2^32 + 5 and a state of 2^31 after the step.
    RandomSource random;
    // The seed whose successor is 2^31: (s * 134775813 + 1) mod 2^32 = 2^31.
    const std::uint32_t inverse = 0xD94F'A8CDu; // 134775813 * inverse == 1 (mod 2^32)
    // The inverse is proved before use, since the seed below depends on it.
    ASSERT_EQ(static_cast<std::uint32_t>(134775813u * inverse), 1u);
    random.RandSeed = static_cast<std::uint32_t>((0x8000'0000u - 1u) * inverse);
    const std::uint64_t n = (3ull << 32) + 5;
    // The full product passes 2^64. Its parts give 3 * 2^31 and 2.5, and the half is dropped.
    EXPECT_EQ(random.RandomWide(n), 3ull * 0x8000'0000ull + 2); // (2^31 * (3*2^32 + 5)) >> 32
    EXPECT_EQ(random.RandSeed, 0x8000'0000u);
}

TEST(RandomSource, SeedIsTheUtcTimeOfDayInMilliseconds)
{
    RandomSource random;
    random.SeedFromClock(FixedNoon());
    // 12:34:56.789 gives 45,296,789.
    EXPECT_EQ(random.RandSeed, ((12u * 60 + 34) * 60 + 56) * 1000 + 789);

    using namespace std::chrono;
    EXPECT_EQ(RandomSource::MillisecondOfDay(sys_days{year{2001} / January / 1}), 0u);
    EXPECT_EQ(RandomSource::MillisecondOfDay(sys_days{year{2001} / January / 2} - milliseconds{1}), 86'399'999u);
}
