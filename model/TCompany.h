// SPDX-License-Identifier: GPL-3.0-or-later
// One company on the market.
#pragma once

#include <cstdint>
#include <string>

struct TCompany {
    std::string Name;            // "A社" .. "E社"
    bool PrivateCompany = false; // owned by the player (自社)
    double Value = 0;            // appraisal value in yen; always a whole number, 0 <= Value <= MaxCompanyValue
    double Income = 0;           // monthly income in yen from the last month; negative when Tone is below 0
    std::int8_t Tone = 0;        // condition, always within MinTone..MaxTone
};
