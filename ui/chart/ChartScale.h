// SPDX-License-Identifier: GPL-3.0-or-later
// The scales of the history chart: tick positions and their labels in the Japanese way of reading money.
#pragma once

#include <QString>

#include <chrono>
#include <vector>

// A grid line on an axis; only ticks with a label are read out, the rest are faint guides.
struct AxisTick {
    double Value = 0; // yen on a money axis, the month's index on the time axis
    QString Label;    // empty for an unlabelled guide line
};

// An amount of yen as Japanese money is read, grouped by 万 (10^4), 億 (10^8), 兆 (10^12),
// 京 (10^16) and 垓 (10^20): 5000, 1000万, 1億5000万, 10億, 1兆, -2億; 0 is "0". Meant for the
// round amounts of axis ticks: a fraction of a yen is rounded away.
QString JapaneseAmount(double yen);

// A logarithmic money axis from low to high (both above zero, low below high).
struct LogScale {
    double Low = 1;  // the bottom of the axis, a round amount at or below the smallest value
    double High = 10; // the top, a round amount at or above the largest value
    std::vector<AxisTick> Ticks;
};
// Fits an axis around values from smallest to largest (both at least 1) with room for about
// maxLabels labels: 1-2-5 steps while the range spans two decades or less, whole decades beyond.
LogScale FitLogScale(double smallest, double largest, int maxLabels);

// A linear money axis that always includes zero, so a debt or a loss shows below the zero line.
struct LinearScale {
    double Low = 0;  // zero, or a little below the smallest value
    double High = 1; // a little above the largest value, or zero
    std::vector<AxisTick> Ticks; // at round steps within the axis, every one labelled; zero is one of them
};
// Fits an axis to values from smallest to largest: no further from them than a twentieth of
// their range, so the line fills the pane, with 2 to maxLabels ticks (more only where fewer
// than 2 could not be had).
LinearScale FitLinearScale(double smallest, double largest, int maxLabels);

// The time axis over the months first .. first + lastIndex: a tick at each January that starts a
// labelled year ("2010年"), every 1, 2, 5, 10, 20, 25, 50 or 100 years, the fewest that keep at
// least minimumGap pixels between labels when a month is monthWidth pixels wide.
std::vector<AxisTick> YearTicks(std::chrono::year_month first, int lastIndex, double monthWidth, double minimumGap);
