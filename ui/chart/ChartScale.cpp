// SPDX-License-Identifier: GPL-3.0-or-later
// The scales of the history chart: tick positions and their labels in the Japanese way of reading money.
#include "ChartScale.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Unit {
    double size;
    const char16_t* name;
};

// Largest first; every amount is read as so many of each, like 1億5000万.
constexpr std::array<Unit, 5> Units{{{1e20, u"垓"}, {1e16, u"京"}, {1e12, u"兆"}, {1e8, u"億"}, {1e4, u"万"}}};

// The round steps of an axis: 1, 2 and 5 times a power of ten.
constexpr std::array<double, 3> Mantissas{1, 2, 5};

// The largest round amount at or below `value`, and the smallest at or above it (value > 0).
double RoundDown(double value)
{
    const double decade = std::pow(10.0, std::floor(std::log10(value)));
    double best = decade;
    for (double mantissa : Mantissas)
        if (mantissa * decade <= value * (1 + 1e-9))
            best = mantissa * decade;
    return best;
}

double RoundUp(double value)
{
    const double decade = std::pow(10.0, std::floor(std::log10(value)));
    for (double mantissa : Mantissas)
        if (mantissa * decade >= value * (1 - 1e-9))
            return mantissa * decade;
    return 10 * decade;
}

} // namespace

QString JapaneseAmount(double yen)
{
    double rest = std::round(std::abs(yen));
    if (rest == 0 || !std::isfinite(rest))
        return QStringLiteral("0");
    QString text = yen < 0 ? QStringLiteral("-") : QString();
    for (const Unit& unit : Units) {
        // Rounding the count absorbs the tiny errors of dividing large doubles.
        const double count = std::floor(rest / unit.size + 1e-9);
        if (count >= 1) {
            text += QString::number(count, 'f', 0) + QString::fromUtf16(unit.name);
            rest = std::max(0.0, std::round(rest - count * unit.size));
        }
    }
    if (rest >= 1)
        text += QString::number(rest, 'f', 0);
    return text;
}

LogScale FitLogScale(double smallest, double largest, int maxLabels)
{
    smallest = std::max(1.0, smallest);
    largest = std::max(smallest, largest);
    LogScale scale;
    scale.Low = RoundDown(smallest);
    scale.High = RoundUp(largest);
    if (scale.High <= scale.Low) // a single round amount: open one step either side
        scale.High = RoundUp(scale.Low * 1.5);
    maxLabels = std::max(2, maxLabels);

    const int firstDecade = static_cast<int>(std::floor(std::log10(scale.Low) + 1e-9));
    const int lastDecade = static_cast<int>(std::floor(std::log10(scale.High) + 1e-9));
    const auto inRange = [&](double value) { return value >= scale.Low * (1 - 1e-9) && value <= scale.High * (1 + 1e-9); };

    std::vector<double> steps; // the 1-2-5 amounts within the axis
    for (int decade = firstDecade; decade <= lastDecade; ++decade)
        for (double mantissa : Mantissas)
            if (const double value = mantissa * std::pow(10.0, decade); inRange(value))
                steps.push_back(value);

    if (scale.High / scale.Low <= 100 * (1 + 1e-9) && static_cast<int>(steps.size()) <= maxLabels) {
        for (double value : steps)
            scale.Ticks.push_back({value, JapaneseAmount(value)});
        return scale;
    }
    // Whole decades, every k-th labelled so the labels fit; the others stay as guides.
    const int decades = lastDecade - firstDecade + 1;
    const int every = std::max(1, (decades + maxLabels - 1) / maxLabels);
    for (int decade = firstDecade; decade <= lastDecade; ++decade) {
        const double value = std::pow(10.0, decade);
        if (!inRange(value))
            continue;
        scale.Ticks.push_back({value, decade % every == 0 ? JapaneseAmount(value) : QString()});
    }
    return scale;
}

LinearScale FitLinearScale(double smallest, double largest, int maxLabels)
{
    LinearScale scale;
    scale.Low = std::min(0.0, smallest);
    scale.High = std::max(0.0, largest);
    if (scale.High - scale.Low <= 0) // nothing to show yet: 0 to 1000万
        scale.High = 10'000'000;
    // A little room beyond the values, so a line at its extreme does not run along the pane's
    // edge; none below zero when no value is.
    const double margin = (scale.High - scale.Low) / 20;
    if (scale.High > 0)
        scale.High += margin;
    if (scale.Low < 0)
        scale.Low -= margin;

    // The finest round step that leaves no more than maxLabels ticks, but never fewer than two.
    maxLabels = std::max(2, maxLabels);
    const auto ticks = [&scale](double step) {
        return static_cast<long long>(std::floor(scale.High / step + 1e-9) - std::ceil(scale.Low / step - 1e-9)) + 1;
    };
    const auto coarser = [](double step) { return RoundUp(step * (1 + 1e-6)); };
    double step = RoundDown((scale.High - scale.Low) / maxLabels);
    while (ticks(step) > maxLabels && ticks(coarser(step)) >= 2)
        step = coarser(step);
    for (auto k = static_cast<long long>(std::ceil(scale.Low / step - 1e-9)); static_cast<double>(k) * step <= scale.High * (1 + 1e-9); ++k) {
        const double value = static_cast<double>(k) * step;
        scale.Ticks.push_back({value, JapaneseAmount(value)});
    }
    return scale;
}

std::vector<AxisTick> YearTicks(std::chrono::year_month first, int lastIndex, double monthWidth, double minimumGap)
{
    constexpr std::array<int, 8> YearSteps{1, 2, 5, 10, 20, 25, 50, 100};
    int every = YearSteps.back();
    for (int step : YearSteps)
        if (step * 12 * monthWidth >= minimumGap) {
            every = step;
            break;
        }
    std::vector<AxisTick> ticks;
    // Month i is January when first's month plus i is a whole number of years.
    const int firstMonth = static_cast<int>(static_cast<unsigned>(first.month())) - 1; // 0 = January
    const int firstYear = static_cast<int>(first.year());
    for (int i = (12 - firstMonth) % 12; i <= lastIndex; i += 12) {
        const int year = firstYear + (firstMonth + i) / 12;
        if (year % every == 0)
            ticks.push_back({static_cast<double>(i), QStringLiteral("%1年").arg(year)});
    }
    return ticks;
}
