// SPDX-License-Identifier: GPL-3.0-or-later
// The months of the current game, one record each, for the history chart.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "MonthRecord.h"
#include "TGameState.h"

// Fed by whoever drives the game, from the state the model leaves behind: the model's rules
// know nothing of it. Holds at most MaxMonths records, all reserved up front, so recording a
// month never allocates. Record i is the i-th month of the game, from the opening month on.
class GameHistory {
public:
    // The opening month 2001年01月 and the 1200 months up to 2101年01月, when the game freezes.
    static constexpr std::size_t MaxMonths = 1201;

    GameHistory();

    // A new game: forgets the last one and records the opening month.
    void Start(const TGameState& state);
    // A month has advanced: records it. Ignored once MaxMonths are held.
    void RecordMonth(const TGameState& state);
    // A command was given in the current month: brings that month's record up to date and marks
    // the companies it changed. Ignored before the first Start.
    void RecordCommand(const TGameState& state, MonthRecord::Mark mark, const std::vector<int>& affected);

    std::span<const MonthRecord> Months() const { return m_months; }
    std::size_t size() const { return m_months.size(); }
    bool empty() const { return m_months.empty(); }

private:
    std::vector<MonthRecord> m_months; // capacity MaxMonths from construction on
};
