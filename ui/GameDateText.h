// SPDX-License-Identifier: GPL-3.0-or-later
// The game month as the player reads it everywhere: the four-digit year, 年, the two-digit month, 月.
#pragma once

#include <QString>

#include <chrono>

// 2001年01月.
inline QString GameDateText(std::chrono::year_month month)
{
    return QStringLiteral("%1年%2月")
        .arg(static_cast<int>(month.year()), 4, 10, QLatin1Char('0'))
        .arg(static_cast<unsigned>(month.month()), 2, 10, QLatin1Char('0'));
}
