// SPDX-License-Identifier: GPL-3.0-or-later
// A game session records its own history, refuses what a game cannot take, tells each notice
// after a stop of the clock in the order the player reads them, and replays a numbered game.
#include <gtest/gtest.h>

#include "GameFixture.h"

namespace {

using Cues = std::vector<Cue>;

GameSession FixedSession()
{
    // The fixed clock makes the seed the same in each run, so tests built on this session do not
    // depend on the time of day.
    GameSession session([] { return FixedNoon(); });
    session.NewGame();
    return session;
}

// Everything a record holds, for comparing two games month by month.
void ExpectSameMonths(const GameHistory& first, const GameHistory& second)
{
    // Stopping here on a mismatch keeps the loop from reading past the end of the shorter history.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t m = 0; m < first.size(); ++m) {
        const MonthRecord& a = first.Months()[m];
        const MonthRecord& b = second.Months()[m];
        EXPECT_EQ(a.Month, b.Month) << m;
        // The funds are compared exactly, without a tolerance: the same draws and the same
        // arithmetic must give the same bits.
        EXPECT_EQ(a.Funds, b.Funds) << m;
        for (int i = 0; i < CompanyCount; ++i) {
            EXPECT_EQ(a.Companies[i].Value, b.Companies[i].Value) << m << " " << i;
            EXPECT_EQ(a.Companies[i].Tone, b.Companies[i].Tone) << m << " " << i;
            EXPECT_EQ(a.Companies[i].Owned, b.Companies[i].Owned) << m << " " << i;
            EXPECT_EQ(a.Companies[i].Marks, b.Companies[i].Marks) << m << " " << i;
        }
    }
}

// A few years of a player who buys what is cheap and in form and sells what is failing.
void PlaySomeYears(GameSession& session)
{
    // The choices depend on nothing but the session's state, so two sessions that start alike get
    // the same commands for all 60 months.
    for (int month = 0; month < 60; ++month) {
        Selection buy{};
        Selection sell{};
        for (int i = 0; i < CompanyCount; ++i) {
            const TCompany& company = session.State().Companies[i];
            // Each company is measured against the funds on its own. Together they may cost more
            // than there is, and then the purchase buys none of them.
            buy[i] = !company.PrivateCompany && company.Tone >= 3 && company.Value < session.State().Funds;
            sell[i] = company.PrivateCompany && company.Tone <= -3;
        }
        // Selling first puts the proceeds into the funds before the purchase is priced. The two
        // selections cannot overlap, as one takes free companies and the other owned ones.
        session.Sell(sell);
        session.Purchase(buy);
        session.AdvanceMonth();
    }
}

} // namespace

TEST(GameSession, RecordsEveryMonthAndEveryCommandItself)
{
    GameSession session = FixedSession();
    // Starting the game writes the opening record, before any month is played.
    ASSERT_EQ(session.History().size(), 1u);
    EXPECT_EQ(session.History().Months()[0].Funds, 50'000'000);

    session.Purchase(Rows({0, 1}));
    const MonthRecord& opening = session.History().Months()[0];
    // A command rewrites the current month's record instead of adding one, so the opening record
    // now shows 50,000,000 less 10,000,000 and 30,000,000.
    EXPECT_EQ(opening.Funds, 10'000'000);
    EXPECT_EQ(opening.Companies[0].Marks, MonthRecord::Bought);
    EXPECT_TRUE(opening.Companies[1].Owned);

    session.AdvanceMonth();
    session.Sell(Rows({1}));
    ASSERT_EQ(session.History().size(), 2u);
    const MonthRecord& february = session.History().Months()[1];
    EXPECT_EQ(february.Month, std::chrono::year{2001} / std::chrono::February);
    EXPECT_EQ(february.Funds, session.State().Funds);
    // Marks belong to the month of the command. The purchase stays marked in January, and February
    // shows the sale alone.
    EXPECT_EQ(february.Companies[1].Marks, MonthRecord::Sold);
    EXPECT_EQ(february.Companies[0].Marks, 0);

    // A new game starts a new history.
    session.NewGame();
    ASSERT_EQ(session.History().size(), 1u);
    EXPECT_FALSE(session.History().Months()[0].Companies[0].Owned);
}

TEST(GameSession, TellsBankruptcyThenTheYear2101EachAfterAStopOfTheClock)
{
    GameSession session = FixedSession();
    // The date and funds are set so that one month both ends in debt and reaches January 2101.
    session.game().State.CurrentDate = std::chrono::year{2100} / std::chrono::December / 1;
    session.game().State.Funds = -5;
    const SessionOutcome outcome = session.AdvanceMonth();
    EXPECT_EQ(outcome.Refused, Refusal::None);
    EXPECT_TRUE(outcome.Redisplay);
    // The whole list is compared, so the order counts: bankruptcy is told before the end of the
    // game, and each notice has its own stop of the clock.
    EXPECT_EQ(outcome.Cues, (Cues{Cue::StopClock, Cue::BankruptcyNotice, Cue::StopClock, Cue::TimeUpNotice}));
    EXPECT_TRUE(outcome.Effects.empty());

    // An ordinary month only shows the game again.
    GameSession quiet = FixedSession();
    const SessionOutcome month = quiet.AdvanceMonth();
    EXPECT_TRUE(month.Redisplay);
    EXPECT_TRUE(month.Cues.empty());
}

TEST(GameSession, PlaysOneEffectPerCompanyChangedAndTellsTheClearLast)
{
    GameSession session = FixedSession();
    session.game().State.Funds = 1e12;
    SessionOutcome outcome = session.Purchase(Rows({0, 2, 3}));
    EXPECT_EQ(outcome.Affected, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(outcome.Effects, std::vector<SoundEffect>(3, SoundEffect::Purchase));
    EXPECT_TRUE(outcome.Cues.empty());

    // Three of the five are already owned, so only companies 1 and 4 change hands and two effects
    // are played. With them the player owns all five, which brings the clear notice.
    outcome = session.Purchase(Rows({0, 1, 2, 3, 4}));
    EXPECT_EQ(outcome.Effects, std::vector<SoundEffect>(2, SoundEffect::Purchase));
    EXPECT_EQ(outcome.Cues, (Cues{Cue::StopClock, Cue::ClearNotice}));

    session.game().State.Companies[3].Tone = 5; // nothing to raise
    // Company 3 is at the top tone and is passed over, leaving one effect for company 4.
    EXPECT_EQ(session.Finance(Rows({3, 4})).Effects, (std::vector<SoundEffect>{SoundEffect::Financing}));
    outcome = session.Sell(Rows({0, 1}));
    EXPECT_EQ(outcome.Effects, std::vector<SoundEffect>(2, SoundEffect::Sale));
    EXPECT_TRUE(outcome.Cues.empty());

    // Short of funds: nothing bought, nothing heard, but the game is shown again.
    session.game().State.Funds = 0;
    outcome = session.Purchase(Rows({0}));
    // Too little money is not a refusal. Refused stays None, and the empty Affected and Effects
    // lists are what show that nothing was bought.
    EXPECT_EQ(outcome.Refused, Refusal::None);
    EXPECT_TRUE(outcome.Redisplay);
    EXPECT_TRUE(outcome.Effects.empty());
}

TEST(GameSession, AFrozenGameRefusesMonthsAndCommandsWithNothingToShow)
{
    GameSession session = FixedSession();
    session.game().State.CurrentDate = std::chrono::year{2100} / std::chrono::December / 1;
    session.AdvanceMonth();
    ASSERT_TRUE(session.State().TimeUp);
    // Taken after the month that froze the game, so that month's own record is included in the
    // count.
    const std::size_t months = session.History().size();
    const double funds = session.State().Funds;

    const SessionOutcome month = session.AdvanceMonth();
    EXPECT_EQ(month.Refused, Refusal::GameFrozen);
    EXPECT_FALSE(month.Redisplay);
    for (auto command : {&GameSession::Purchase, &GameSession::Sell, &GameSession::Finance}) {
        // The empty selection is tried as well because the freeze is tested first: it answers
        // GameFrozen here, where a running game would answer EmptySelection.
        for (const Selection& rows : {Rows({0, 1, 2, 3, 4}), Rows({})}) {
            const SessionOutcome outcome = (session.*command)(rows);
            EXPECT_EQ(outcome.Refused, Refusal::GameFrozen);
            EXPECT_FALSE(outcome.Redisplay);
            EXPECT_TRUE(outcome.Effects.empty());
            EXPECT_TRUE(outcome.Cues.empty());
        }
    }
    // A refused month adds no record, and refused commands leave the funds alone.
    EXPECT_EQ(session.History().size(), months);
    EXPECT_EQ(session.State().Funds, funds);
    // The selection rules still work.
    EXPECT_EQ(session.ApplySelection(SelectionRule::All), (Selection{1, 1, 1, 1, 1}));
}

TEST(GameSession, AnEmptySelectionChangesNothingYetTheGameIsShownAgain)
{
    GameSession session = FixedSession();
    for (auto command : {&GameSession::Purchase, &GameSession::Sell, &GameSession::Finance}) {
        const SessionOutcome outcome = (session.*command)(Rows({}));
        // An empty selection has a refusal of its own, and unlike a frozen game it still asks for
        // a redisplay.
        EXPECT_EQ(outcome.Refused, Refusal::EmptySelection);
        EXPECT_TRUE(outcome.Redisplay); // the clock is paused and resumed as for any command
        EXPECT_TRUE(outcome.Affected.empty());
        EXPECT_TRUE(outcome.Effects.empty());
        EXPECT_TRUE(outcome.Cues.empty());
    }
    EXPECT_EQ(session.State().Funds, 50'000'000);
}

TEST(GameSession, ANumberedGameIsTheSameGameForTheSameCommands)
{
    // The golden first month, from the game numbered 12345.
    GameSession numbered;
    numbered.NewGame(12345);
    EXPECT_EQ(numbered.Seed(), 12345u);
    numbered.AdvanceMonth();
    // The same value as in the AdvanceMonth test that sets RandSeed to 12345 by hand, so the
    // game's number is the seed its first month draws from.
    EXPECT_EQ(numbered.State().Companies[0].Value, 10'144'677);
    EXPECT_EQ(numbered.State().Companies[4].Value, 104'615'618);

    GameSession first;
    GameSession second;
    // A number above 2,147,483,647 does not fit a signed 32-bit integer, so this also covers the
    // upper half of the unsigned range.
    first.NewGame(4'000'000'000u);
    second.NewGame(4'000'000'000u);
    PlaySomeYears(first);
    PlaySomeYears(second);
    ExpectSameMonths(first.History(), second.History());
    EXPECT_GT(first.History().Months().back().Funds, 0); // the player did play
}

TEST(GameSession, AGameStartedByTheClockCanBePlayedAgainByItsNumber)
{
    GameSession byClock = FixedSession();
    // 12:34:56.789 is 45,296 seconds and 789 milliseconds, which gives the number 45,296,789.
    EXPECT_EQ(byClock.Seed(), ((12u * 60 + 34) * 60 + 56) * 1000 + 789);
    GameSession byNumber;
    byNumber.NewGame(byClock.Seed());
    PlaySomeYears(byClock);
    PlaySomeYears(byNumber);
    ExpectSameMonths(byClock.History(), byNumber.History());
}

TEST(GameSession, TheSameNumberGivesTheSameHundredMonthsAndAnotherNumberOthers)
{
    GameSession first;
    GameSession again;
    GameSession other;
    first.NewGame(2026);
    again.NewGame(2026);
    other.NewGame(2027);
    int differentMonths = 0;
    // No commands are given, so the number is the only thing that can set the games apart.
    for (int month = 0; month < 100; ++month) {
        first.AdvanceMonth();
        again.AdvanceMonth();
        other.AdvanceMonth();
        bool different = false;
        for (int i = 0; i < CompanyCount; ++i)
            different = different || first.State().Companies[i].Value != other.State().Companies[i].Value;
        // A month counts once, however many companies differ in it.
        differentMonths += different ? 1 : 0;
    }
    ExpectSameMonths(first.History(), again.History());
    // Even neighbouring numbers must part in the first month and not agree on all five values in
    // any later one.
    EXPECT_EQ(differentMonths, 100);
}
