// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed numbers of the game, all in one place.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

inline constexpr int CompanyCount = 5;

// ---- The opening position ----

inline constexpr double StartingFunds = 50'000'000;
inline constexpr std::chrono::year_month_day StartingDate{std::chrono::year{2001}, std::chrono::January,
                                                          std::chrono::day{1}};
// Every company first opens at (index + 1) times this value with a neutral tone...
inline constexpr double OpeningValueStep = 20'000'000;
// ...then the cheap ones are set to open in the best condition, so an early purchase pays.
struct OpeningCompany {
    int index;
    double value;
    std::int8_t tone;
};
inline constexpr std::array<OpeningCompany, 3> BestConditionOpenings = {{
    {0, 10'000'000, 5},
    {1, 30'000'000, 5},
    {2, 50'000'000, 5},
}};

inline constexpr std::chrono::year TimeUpYear{2101};

// ---- The monthly step ----

inline constexpr std::int8_t MinTone = -5;
inline constexpr std::int8_t MaxTone = 5;

// A company rises when a draw from 0..ToneDrawRange-1 falls below RiseThreshold + its tone:
// 55 % at tone +5, 45 % at -5, so a good condition tends to get better and a bad one worse.
inline constexpr std::uint32_t ToneDrawRange = 100;
inline constexpr int RiseThreshold = 50;
// A month moves a value by a whole amount below a twentieth of it: less than 5 %.
inline constexpr std::int64_t StepBoundDivisor = 20;
// The monthly income is 1 % of the value per point of tone.
inline constexpr std::int64_t IncomeDivisor = 100;

// Yearly interest on non-negative funds, in percent; shown to the player in hint 14, and the
// monthly rate below follows from it, so the hint and the game cannot disagree.
inline constexpr double AnnualCreditPercent = 0.1;
// Monthly interest factors on the funds.
inline constexpr double PositiveInterestRate = AnnualCreditPercent / 100 / 12; // funds >= 0: 0.1 % a year
inline constexpr double NegativeInterestRate = 0.05 / 12;                       // funds < 0: 5 % a year

// ---- The company commands ----

// A sale pays half the value.
inline constexpr std::int64_t SaleDivisor = 2;
// Financing costs a tenth of the value for one point of tone.
inline constexpr std::int64_t FinancingDivisor = 10;

// ---- Limits ----

// The largest appraisal value. Values are doubles that must stay whole and exact, and
// the monthly step truncates them into 64-bit integers: 2^53 is the last point up to which a
// double holds every whole number, and incomes (a twentieth of it at most) fit easily.
// A company that would rise beyond it stops there. At the starting values a company needs
// centuries of lucky months to get near it, far beyond the game's hundred years.
inline constexpr double MaxCompanyValue = 9'007'199'254'740'992.0; // 2^53
