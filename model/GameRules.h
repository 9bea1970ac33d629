// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed numbers of the game.
#pragma once

#include <chrono>
#include <cstdint>

inline constexpr int CompanyCount = 5;
inline constexpr double StartingFunds = 50'000'000;
inline constexpr std::chrono::year_month_day StartingDate{std::chrono::year{2001}, std::chrono::January,
                                                          std::chrono::day{1}};
inline constexpr std::chrono::year TimeUpYear{2101};

inline constexpr std::int8_t MinTone = -5;
inline constexpr std::int8_t MaxTone = 5;

// Yearly interest on non-negative funds, in percent; shown to the player in hint 14.
inline constexpr double AnnualCreditPercent = 0.1;
// Monthly interest factors on the funds.
inline constexpr double PositiveInterestRate = 0.001 / 12; // funds >= 0: 0.1 % a year
inline constexpr double NegativeInterestRate = 0.05 / 12;  // funds < 0: 5 % a year

// The largest appraisal value. Values are doubles that must stay whole and exact, and
// the monthly step truncates them into 64-bit integers: 2^53 is the last point up to which a
// double holds every whole number, and incomes (a twentieth of it at most) fit easily.
// A company that would rise beyond it stops there. At the starting values a company needs
// centuries of lucky months to get near it, far beyond the game's hundred years.
inline constexpr double MaxCompanyValue = 9'007'199'254'740'992.0; // 2^53
