// SPDX-License-Identifier: GPL-3.0-or-later
// One month of a game as the history keeps it: the money, each company, and the commands given.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

#include "GameRules.h"

// The state as the month ends: taken when the month begins and brought up to date by every
// command given during it, so it is also the state the next month starts from.
struct MonthRecord {
    // The commands that changed a company this month; several can meet in one month.
    enum Mark : std::uint8_t { Bought = 1, Sold = 2, Financed = 4 };

    struct Company {
        double Value = 0;      // appraisal value in yen
        double Income = 0;     // monthly income in yen
        std::int8_t Tone = 0;  // condition, MinTone..MaxTone
        bool Owned = false;    // the player's own company (自社)
        std::uint8_t Marks = 0; // Bought | Sold | Financed, for commands given this month
    };

    std::chrono::year_month Month{}; // the game month, 2001年01月 .. 2101年01月
    double Funds = 0;                // the player's funds in yen; may be negative
    double TotalIncome = 0;          // the owned companies' incomes summed by the month's step
    std::array<Company, CompanyCount> Companies{};
};
