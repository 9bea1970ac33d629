// SPDX-License-Identifier: GPL-3.0-or-later
// The game model's rules: a new game, the monthly step, the company commands and the selection rules.
#include "Game.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// Truncates a value toward zero into a 64-bit integer. Values never leave 0..MaxCompanyValue
// through the rules; the clamp only keeps a hand-set value from making the cast undefined.
std::int64_t Trunc(double value)
{
    return static_cast<std::int64_t>(std::clamp(value, -MaxCompanyValue, MaxCompanyValue));
}

// The largest step bound that the 32-bit draw takes as it is: bounds up to here keep every
// game's sequence of draws the same on every platform; larger ones take the wide draw.
constexpr std::int64_t NarrowBoundLimit = 0x7FFF'FFFF;

bool IsSelectedBy(SelectionRule rule, const TCompany& company)
{
    const int tone = company.Tone;
    switch (rule) {
    case SelectionRule::All: return true;
    case SelectionRule::AllNot: return false;
    case SelectionRule::AllPrivateCompany: return company.PrivateCompany;
    case SelectionRule::AllNotPrivateCompany: return !company.PrivateCompany;
    case SelectionRule::Tone5: return tone > 4;
    case SelectionRule::ToneOver4: return tone > 3;
    case SelectionRule::ToneOver3: return tone > 2;
    case SelectionRule::ToneOver2: return tone > 1;
    case SelectionRule::ToneOver1: return tone > 0;
    case SelectionRule::ToneOver0: return tone >= 0;
    case SelectionRule::ToneUnder0: return tone <= 0;
    case SelectionRule::ToneUnderMinus1: return tone < 0;
    case SelectionRule::ToneUnderMinus2: return tone < -1;
    case SelectionRule::ToneUnderMinus3: return tone < -2;
    case SelectionRule::ToneUnderMinus4: return tone < -3;
    case SelectionRule::ToneMinus5: return tone < -4;
    }
    return false;
}

// The first of the following month. Written out by hand: the library's month arithmetic goes
// through a general year-and-month division that costs as much as a company's whole step.
std::chrono::year_month_day NextMonth(std::chrono::year_month_day date)
{
    using namespace std::chrono;
    if (date.month() == December)
        return {date.year() + years{1}, January, date.day()};
    return {date.year(), date.month() + months{1}, date.day()};
}

// A company rises with probability (50 + tone) %, its tone following the move, and its value
// moves by a whole amount below a twentieth of itself.
//
// Very large values: the step bound (the truncated value divided by 20, rounding toward zero)
// is drawn as a signed 32-bit range, so values from 20 * 2^31 (about 4.29e10) up do not fit
// it. For those the bound is drawn by RandomSource::RandomWide, the same scaling of the same
// single draw widened to 64 bits: every bound that fits draws the very same number either way,
// a month still takes exactly two draws per company, and the step stays a whole number below
// the bound, so below 5 %. A rise never carries a value past MaxCompanyValue, which keeps every
// value whole, exact and non-negative.
//
// The coin toss is unpredictable, so its outcome only ever feeds arithmetic, never a branch:
// a mispredicted branch per company would cost more than the draws themselves.
inline void StepCompany(TCompany& company, RandomSource& random)
{
    const int tone = company.Tone;
    const int r = static_cast<int>(random.RandomInt(ToneDrawRange));
    const int rises = r < tone + RiseThreshold; // 1 or 0
    const int falls = 1 - rises;
    company.Tone = static_cast<std::int8_t>(tone + rises * (tone != MaxTone) - falls * (tone != MinTone));

    const std::int64_t bound = Trunc(company.Value) / StepBoundDivisor;
    const std::int64_t step = bound <= NarrowBoundLimit
                                  ? static_cast<std::int64_t>(random.RandomInt(static_cast<std::uint32_t>(bound)))
                                  : static_cast<std::int64_t>(random.RandomWide(static_cast<std::uint64_t>(bound)));
    const std::int64_t sign = rises - falls; // +1 or -1
    company.Value = std::min(company.Value + static_cast<double>(sign * step), MaxCompanyValue);

    company.Income = static_cast<double>((Trunc(company.Value) / IncomeDivisor) * company.Tone);
}

} // namespace

Game::Game(Clock clock) : m_clock(std::move(clock)) {}

void Game::NewGame()
{
    NewGame(RandomSource::MillisecondOfDay(m_clock()));
}

void Game::NewGame(std::uint32_t seed)
{
    Random.RandSeed = seed;
    State.ClearAnnounced = false;
    State.BankruptAnnounced = false;
    State.TimeUp = false;
    State.Funds = StartingFunds;
    State.TotalIncome = 0;
    State.CurrentDate = StartingDate;
    for (int i = 0; i < CompanyCount; ++i) {
        TCompany& company = State.Companies[i];
        company.PrivateCompany = false;
        company.Tone = 0;
        company.Value = (i + 1) * OpeningValueStep;
        company.Income = 0;
        company.Name = std::string(1, static_cast<char>('A' + i)) + "社";
    }
    // The cheap companies open in the best condition, the dear ones in a neutral one.
    for (const OpeningCompany& opening : BestConditionOpenings) {
        State.Companies[opening.index].Value = opening.value;
        State.Companies[opening.index].Tone = opening.tone;
    }
}

MonthOutcome Game::AdvanceMonth()
{
    MonthOutcome outcome;
    if (State.TimeUp)
        return outcome;

    State.TotalIncome = 0;
    State.CurrentDate = NextMonth(State.CurrentDate);
    // Interest comes before this month's income, so a debt grows on itself.
    State.Funds += State.Funds * (State.Funds >= 0 ? PositiveInterestRate : NegativeInterestRate);
    RandomSource random = Random; // kept in a register across the ten draws
    for (TCompany& company : State.Companies) {
        StepCompany(company, random);
        if (company.PrivateCompany)
            State.TotalIncome += company.Income;
    }
    Random = random;
    State.Funds += State.TotalIncome;

    if (State.Funds < 0 && !State.BankruptAnnounced) {
        State.BankruptAnnounced = true;
        outcome.Bankrupt = true;
    }
    if (State.CurrentDate.year() == TimeUpYear && !State.TimeUp) {
        State.TimeUp = true;
        outcome.TimeUpReached = true;
    }
    outcome.Advanced = true;
    return outcome;
}

CommandOutcome Game::Purchase(const Selection& selection)
{
    CommandOutcome outcome;
    if (State.TimeUp) {
        outcome.Refused = true;
        return outcome;
    }
    double cost = 0;
    for (int i = 0; i < CompanyCount; ++i)
        if (selection[i] && !State.Companies[i].PrivateCompany)
            cost += State.Companies[i].Value;
    if (State.Funds - cost >= 0) {
        for (int i = 0; i < CompanyCount; ++i) {
            if (selection[i] && !State.Companies[i].PrivateCompany) {
                State.Companies[i].PrivateCompany = true;
                outcome.Affected.push_back(i);
            }
        }
        State.Funds -= cost;
    }
    // The clear test runs whether or not anything was bought.
    const bool allOwned = std::all_of(State.Companies.begin(), State.Companies.end(),
                                      [](const TCompany& company) { return company.PrivateCompany; });
    if (allOwned && !State.ClearAnnounced) {
        State.ClearAnnounced = true;
        outcome.ClearReached = true;
    }
    return outcome;
}

CommandOutcome Game::Sell(const Selection& selection)
{
    CommandOutcome outcome;
    if (State.TimeUp) {
        outcome.Refused = true;
        return outcome;
    }
    for (int i = 0; i < CompanyCount; ++i) {
        TCompany& company = State.Companies[i];
        if (selection[i] && company.PrivateCompany) {
            company.PrivateCompany = false;
            State.Funds += static_cast<double>(Trunc(company.Value) / SaleDivisor);
            outcome.Affected.push_back(i);
        }
    }
    return outcome;
}

CommandOutcome Game::Finance(const Selection& selection)
{
    CommandOutcome outcome;
    if (State.TimeUp) {
        outcome.Refused = true;
        return outcome;
    }
    const auto qualifies = [&](int i) {
        const TCompany& company = State.Companies[i];
        return selection[i] && company.PrivateCompany && company.Tone != MaxTone;
    };
    double cost = 0;
    for (int i = 0; i < CompanyCount; ++i)
        if (qualifies(i))
            cost += static_cast<double>(Trunc(State.Companies[i].Value) / FinancingDivisor);
    if (State.Funds - cost >= 0) {
        for (int i = 0; i < CompanyCount; ++i) {
            if (qualifies(i)) {
                ++State.Companies[i].Tone;
                outcome.Affected.push_back(i);
            }
        }
        State.Funds -= cost;
    }
    return outcome;
}

Selection Game::ApplySelection(SelectionRule rule) const
{
    Selection rows{};
    for (int i = 0; i < CompanyCount; ++i)
        rows[i] = IsSelectedBy(rule, State.Companies[i]);
    return rows;
}
