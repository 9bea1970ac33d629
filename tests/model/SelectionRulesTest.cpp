// SPDX-License-Identifier: GPL-3.0-or-later
// Each selection rule checks exactly the companies it names and clears the rest.
#include <gtest/gtest.h>

#include "GameFixture.h"

namespace {

// Companies at tones -5, -1, 0, 3, 5; B社 and D社 owned.
template <class Played> void MakeMixedMarket(Played& game)
{
    // The tones include both ends, zero and values between, so neighbouring rules can give
    // different rows: tone 3 passes ToneOver3 but not ToneOver4.
    const int tones[CompanyCount] = {-5, -1, 0, 3, 5};
    for (int i = 0; i < CompanyCount; ++i) {
        game.State.Companies[i].Tone = static_cast<std::int8_t>(tones[i]);
        // One owned company has a negative tone and the other a positive one, so the ownership
        // rules cannot pass by following tone.
        game.State.Companies[i].PrivateCompany = (i == 1 || i == 3);
    }
}

} // namespace

MODEL_TEST_SUITE(SelectionRules);

TYPED_TEST(SelectionRules, CheckExactlyTheMatchingRows)
{
    // The whole selection is compared, so a row checked by mistake fails just as a missing one
    // does.
    struct Case { SelectionRule rule; Selection expected; };
    const Case cases[] = {
        {SelectionRule::All, {1, 1, 1, 1, 1}},
        {SelectionRule::AllNot, {0, 0, 0, 0, 0}},
        {SelectionRule::AllPrivateCompany, {0, 1, 0, 1, 0}},
        {SelectionRule::AllNotPrivateCompany, {1, 0, 1, 0, 1}},
        {SelectionRule::Tone5, {0, 0, 0, 0, 1}},
        {SelectionRule::ToneOver4, {0, 0, 0, 0, 1}},
        {SelectionRule::ToneOver3, {0, 0, 0, 1, 1}},
        {SelectionRule::ToneOver2, {0, 0, 0, 1, 1}},
        {SelectionRule::ToneOver1, {0, 0, 0, 1, 1}},
        {SelectionRule::ToneOver0, {0, 0, 1, 1, 1}},
        {SelectionRule::ToneUnder0, {1, 1, 1, 0, 0}},
        {SelectionRule::ToneUnderMinus1, {1, 1, 0, 0, 0}},
        {SelectionRule::ToneUnderMinus2, {1, 0, 0, 0, 0}},
        {SelectionRule::ToneUnderMinus3, {1, 0, 0, 0, 0}},
        {SelectionRule::ToneUnderMinus4, {1, 0, 0, 0, 0}},
        {SelectionRule::ToneMinus5, {1, 0, 0, 0, 0}},
    };
    // A rule added to the count without a case here stops the build.
    static_assert(std::size(cases) == SelectionRuleCount);
    TypeParam game;
    MakeMixedMarket(game);
    for (const Case& c : cases)
        EXPECT_EQ(game.ApplySelection(c.rule), c.expected) << static_cast<int>(c.rule);
}

TYPED_TEST(SelectionRules, ToneBoundariesMatchTheirCaptions)
{
    // For each tone -5..5, the "n 以上" / "n 以下" rules include n itself.
    const SelectionRule atLeast[] = {SelectionRule::ToneOver0, SelectionRule::ToneOver1, SelectionRule::ToneOver2,
                                     SelectionRule::ToneOver3, SelectionRule::ToneOver4, SelectionRule::Tone5};
    // Both arrays are indexed by the threshold n, so their order matters: atLeast[n] must mean
    // tone >= n and atMost[n] tone <= -n. The end entries are the exact rules Tone5 and
    // ToneMinus5, which fit because the sweep never goes past 5 or -5.
    const SelectionRule atMost[] = {SelectionRule::ToneUnder0, SelectionRule::ToneUnderMinus1,
                                    SelectionRule::ToneUnderMinus2, SelectionRule::ToneUnderMinus3,
                                    SelectionRule::ToneUnderMinus4, SelectionRule::ToneMinus5};
    TypeParam game;
    for (int tone = -5; tone <= 5; ++tone) {
        // Only company 0 changes, so only row 0 of each result is read.
        game.State.Companies[0].Tone = static_cast<std::int8_t>(tone);
        for (int n = 0; n <= 5; ++n) {
            // At tone 3, for example, n from 0 to 3 must check the row and 4 and 5 must not. Tone
            // 0 satisfies both rules at n = 0.
            EXPECT_EQ(game.ApplySelection(atLeast[n])[0], tone >= n) << tone << " >= " << n;
            EXPECT_EQ(game.ApplySelection(atMost[n])[0], tone <= -n) << tone << " <= " << -n;
        }
    }
}

// The opening tones are 5, 5, 5, 0, 0 and no company is owned, which gives the first three
// results. Purchase, Sell and Finance are refused once TimeUp is set, but selecting is not.
TYPED_TEST(SelectionRules, OpeningPositionExamples)
{
    TypeParam game;
    // The parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(game.ApplySelection(SelectionRule::Tone5), (Selection{1, 1, 1, 0, 0}));
    EXPECT_EQ(game.ApplySelection(SelectionRule::ToneUnder0), (Selection{0, 0, 0, 1, 1}));
    EXPECT_EQ(game.ApplySelection(SelectionRule::AllPrivateCompany), (Selection{0, 0, 0, 0, 0}));
    game.State.TimeUp = true; // the rules still work in a frozen game
    EXPECT_EQ(game.ApplySelection(SelectionRule::All), (Selection{1, 1, 1, 1, 1}));
}
