// SPDX-License-Identifier: GPL-3.0-or-later
// Lays out the history chart: from the months, the shown series and the size to a frame ready to paint.
#pragma once

#include <QSizeF>
#include <QString>

#include <array>
#include <functional>
#include <span>

#include "ChartFrame.h"
#include "MonthRecord.h"

// How the chart's font measures text: the view's font, or sizes made up by a test.
struct ChartTextMetrics {
    double LineHeight = 16;
    std::function<QSizeF(const QString&)> LabelSize; // an axis label laid out on its own
};

using ChartSeriesShown = std::array<bool, ChartFrame::SeriesCount>;

// Pure: the same months, series, size and metrics give the same frame. Hidden series are left
// out of the scales too, so the others fill the panes, and a hidden money series takes its own
// pane with it. A frame handed back in `recycled` lends
// its memory to the new one (its contents do not matter): a month's layout then allocates
// nothing, where fresh memory for a whole game's points costs as much as working them out.
ChartFrame LayOutChart(std::span<const MonthRecord> months, const ChartSeriesShown& shown, QSizeF size,
                       const ChartTextMetrics& metrics, ChartFrame recycled = {});
