// SPDX-License-Identifier: GPL-3.0-or-later
// Everything that changes while a game is played.
#pragma once

#include <array>
#include <chrono>

#include "GameRules.h"
#include "TCompany.h"

struct TGameState {
    double Funds = 0;       // the player's funds in yen; may be negative
    double TotalIncome = 0; // sum of the owned companies' Income as of the last month
    std::chrono::year_month_day CurrentDate = StartingDate; // always the first of a month
    std::array<TCompany, CompanyCount> Companies{}; // index = table row = visiting order
    bool ClearAnnounced = false;
    bool BankruptAnnounced = false;
    bool TimeUp = false; // the year 2101 has come: months and commands do nothing until a new game
};
