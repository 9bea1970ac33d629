// SPDX-License-Identifier: GPL-3.0-or-later
// The game's history: a record per month from the opening one, commands marked, and no more than a game holds.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "GameHistory.h"

namespace {

// The record holds the state field for field (the marks aside).
void ExpectRecords(const MonthRecord& record, const TGameState& state)
{
    EXPECT_EQ(record.Month, state.CurrentDate.year() / state.CurrentDate.month());
    EXPECT_EQ(record.Funds, state.Funds);
    EXPECT_EQ(record.TotalIncome, state.TotalIncome);
    for (int i = 0; i < CompanyCount; ++i) {
        EXPECT_EQ(record.Companies[i].Value, state.Companies[i].Value) << i;
        EXPECT_EQ(record.Companies[i].Income, state.Companies[i].Income) << i;
        EXPECT_EQ(record.Companies[i].Tone, state.Companies[i].Tone) << i;
        EXPECT_EQ(record.Companies[i].Owned, state.Companies[i].PrivateCompany) << i;
    }
}

} // namespace

TEST(GameHistory, AWholeGameFitsTheRecordsReservedUpFrontAndNoMore)
{
    Game game = NewFixedGame();
    GameHistory history;
    history.Start(game.State);
    const MonthRecord* storage = history.Months().data();
    for (int month = 0; month < 1200; ++month) {
        game.AdvanceMonth();
        history.RecordMonth(game.State);
    }
    ASSERT_EQ(history.size(), GameHistory::MaxMonths);
    EXPECT_EQ(history.Months().data(), storage); // never reallocated
    EXPECT_EQ(history.Months().front().Month, std::chrono::year{2001} / std::chrono::January);
    EXPECT_EQ(history.Months().back().Month, std::chrono::year{2101} / std::chrono::January);
    ExpectRecords(history.Months().back(), game.State);

    history.RecordMonth(game.State); // a caller that goes on past the year 2101 adds nothing
    EXPECT_EQ(history.size(), GameHistory::MaxMonths);

    // A new game forgets the last one and keeps the storage.
    Game next = NewFixedGame();
    history.Start(next.State);
    ASSERT_EQ(history.size(), std::size_t{1});
    EXPECT_EQ(history.Months().data(), storage);
    ExpectRecords(history.Months().front(), next.State);
    EXPECT_EQ(history.Months().front().Companies[0].Marks, 0);
}

TEST(GameHistory, ACommandBringsTheCurrentMonthUpToDateAndMarksTheCompaniesItChanged)
{
    Game game = NewFixedGame();
    GameHistory history;
    history.RecordCommand(game.State, MonthRecord::Bought, {0}); // no game yet: nothing to mark
    EXPECT_TRUE(history.empty());

    history.Start(game.State);
    game.AdvanceMonth();
    history.RecordMonth(game.State);
    history.RecordCommand(game.State, MonthRecord::Bought, game.Purchase(Rows({0, 1})).Affected);
    history.RecordCommand(game.State, MonthRecord::Sold, game.Sell(Rows({0})).Affected);

    ASSERT_EQ(history.size(), std::size_t{2});
    const MonthRecord& opening = history.Months()[0];
    EXPECT_FALSE(opening.Companies[0].Owned);
    EXPECT_EQ(opening.Companies[0].Marks, 0);
    const MonthRecord& now = history.Months()[1];
    ExpectRecords(now, game.State); // funds after both commands, A社 sold again, B社 owned
    EXPECT_EQ(now.Companies[0].Marks, MonthRecord::Bought | MonthRecord::Sold);
    EXPECT_EQ(now.Companies[1].Marks, MonthRecord::Bought);
    for (int i = 2; i < CompanyCount; ++i)
        EXPECT_EQ(now.Companies[i].Marks, 0) << i;

    // The next month starts unmarked.
    game.AdvanceMonth();
    history.RecordMonth(game.State);
    EXPECT_EQ(history.Months()[2].Companies[0].Marks, 0);
    EXPECT_TRUE(history.Months()[2].Companies[1].Owned);
}
