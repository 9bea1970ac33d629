// SPDX-License-Identifier: GPL-3.0-or-later
// The history chart's readout of the month under the pointer: its lines of text and where they go.
#pragma once

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

#include "ChartFrame.h"
#include "ChartLayout.h"

struct ChartReadout {
    struct Row {
        int Series = -1; // -1 for the month's own line
        QString Text;
        QRectF TextBox;
        QLineF Swatch; // a stroke of the series' colour before the text; none for the month
    };

    double X = 0;                               // the month's line across the panes
    std::vector<std::pair<int, QPointF>> Dots;  // each shown series at the month
    QRectF Box;                                 // behind the rows
    std::vector<Row> Rows;
};

using ChartMoneyText = std::function<QString(double)>;

// The readout's lines, one each: the month, then every shown series with its amount.
std::vector<std::pair<int, QString>> ChartReadoutLines(const MonthRecord& month, const ChartSeriesShown& shown,
                                                       const ChartMoneyText& money);

// The readout of month `index` of the frame with the pointer at `pointer`: beside the pointer,
// on the side where it fits within a widget of `size`.
ChartReadout ReadOutMonth(const ChartFrame& frame, const MonthRecord& month, int index, const ChartSeriesShown& shown,
                          const ChartMoneyText& money, QPointF pointer, QSizeF size, double lineHeight,
                          const std::function<double(const QString&)>& textWidth);
