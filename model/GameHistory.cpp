// SPDX-License-Identifier: GPL-3.0-or-later
// The months of the current game, one record each, for the history chart.
#include "GameHistory.h"

namespace {

// Everything of the month except the commands' marks, which only RecordCommand sets.
void Copy(const TGameState& state, MonthRecord& record)
{
    record.Month = state.CurrentDate.year() / state.CurrentDate.month();
    record.Funds = state.Funds;
    record.TotalIncome = state.TotalIncome;
    for (int i = 0; i < CompanyCount; ++i) {
        const TCompany& company = state.Companies[i];
        MonthRecord::Company& kept = record.Companies[i];
        kept.Value = company.Value;
        kept.Income = company.Income;
        kept.Tone = company.Tone;
        kept.Owned = company.PrivateCompany;
    }
}

} // namespace

GameHistory::GameHistory()
{
    m_months.reserve(MaxMonths);
}

void GameHistory::Start(const TGameState& state)
{
    m_months.clear(); // keeps the reserved capacity
    RecordMonth(state);
}

void GameHistory::RecordMonth(const TGameState& state)
{
    if (m_months.size() >= MaxMonths)
        return;
    Copy(state, m_months.emplace_back());
}

void GameHistory::RecordCommand(const TGameState& state, MonthRecord::Mark mark, const std::vector<int>& affected)
{
    if (m_months.empty())
        return;
    MonthRecord& month = m_months.back();
    Copy(state, month);
    for (int i : affected)
        if (i >= 0 && i < CompanyCount)
            month.Companies[i].Marks |= mark;
}
