// SPDX-License-Identifier: GPL-3.0-or-later
// The sixteen rules of the 選択 menu, in menu order.
#pragma once

enum class SelectionRule {
    All,
    AllNot,
    AllPrivateCompany,
    AllNotPrivateCompany,
    Tone5,
    ToneOver4,
    ToneOver3,
    ToneOver2,
    ToneOver1,
    ToneOver0,
    ToneUnder0,
    ToneUnderMinus1,
    ToneUnderMinus2,
    ToneUnderMinus3,
    ToneUnderMinus4,
    ToneMinus5,
};

inline constexpr int SelectionRuleCount = 16;
