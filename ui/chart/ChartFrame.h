// SPDX-License-Identifier: GPL-3.0-or-later
// Where everything of the history chart goes at one size: panes, grid, labels, lines and marks, in pixels.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "GameRules.h"
#include "MonthRecord.h"

// A text and where its top-left corner goes.
struct ChartLabel {
    QString Text;
    QPointF At;
};

struct ChartGridLine {
    enum class Kind { Guide, Grid, Zero }; // an unlabelled guide, a labelled amount, the zero line
    double Y = 0; // the line's centre, on a pixel's middle
    Kind Style = Kind::Grid;
};

// A plotting area with its amount axis on the left.
struct ChartPane {
    int Series = -1; // the money series it holds; -1 for the companies' values
    QRectF Plot;
    bool Logarithmic = false;
    double Low = 0;  // the amount at the bottom of the plot, in yen
    double High = 1; // at the top
    double LogLow = 0;  // log2 of Low (log2: the C library's log10 is several times slower)
    double LogSpan = 1; // log2 of High over Low
    ChartLabel Title;
    std::vector<ChartGridLine> Grid;
    std::vector<ChartLabel> Labels; // the axis's amounts, top to bottom

    // Where an amount lies, in pixels from the top; amounts below one yen lie at one yen on a
    // logarithmic axis.
    double Y(double yen) const
    {
        const double share = Logarithmic ? (std::log2(yen > 1 ? yen : 1.0) - LogLow) / LogSpan : (yen - Low) / (High - Low);
        return Plot.bottom() - share * Plot.height();
    }
};

// One series over the months; empty while the series is hidden.
struct ChartLine {
    std::vector<QPointF> Points; // one per month, left to right
    // Companies only, one per month: the stretch from month i on is bold when the company was
    // the player's as month i ended, thin otherwise. Empty for the money.
    std::vector<std::uint8_t> Bold;
    std::vector<std::uint8_t> Thin;
    QRectF Clip; // what the line may cover: its pane, with room for its width
};

// A command's mark on a company's line.
struct ChartMark {
    QPointF Centre;
    int Company = 0;
    MonthRecord::Mark Kind = MonthRecord::Bought;
};

struct ChartFrame {
    // Series 0..4 are the companies, then the funds and the total income.
    static constexpr int FundsSeries = CompanyCount;
    static constexpr int TotalIncomeSeries = CompanyCount + 1;
    static constexpr int SeriesCount = CompanyCount + 2;
    // The companies are named after their row, "A社" to "E社", like the game names them.
    static QString SeriesName(int series)
    {
        if (series == FundsSeries)
            return QStringLiteral("資金");
        if (series == TotalIncomeSeries)
            return QStringLiteral("総月収");
        return QChar(u'A' + series) + QStringLiteral("社");
    }

    std::vector<ChartPane> Panes; // top to bottom; the first holds the companies' values
    std::vector<double> YearLines;      // x of the years' guides across every pane
    std::vector<ChartLabel> YearLabels; // below the last pane
    std::array<ChartLine, SeriesCount> Lines;
    std::vector<ChartMark> Marks; // in drawing order; a crowd of marks keeps only its first
    double MarkSize = 4;          // half a mark's width
    int Months = 0;               // in the history
    int LastIndex = 12;           // the time axis runs over months 0..LastIndex, a year at least

    double X(double month) const
    {
        const QRectF& plot = Panes.front().Plot;
        return plot.left() + month * plot.width() / LastIndex;
    }
    // The month under a point of the chart, or -1 off the panes or without a history.
    int MonthAt(QPointF at) const
    {
        const QRectF& top = Panes.front().Plot;
        if (Months == 0 || at.x() < top.left() - 6 || at.x() > top.right() + 6 || at.y() < top.top() ||
            at.y() > Panes.back().Plot.bottom())
            return -1;
        const double month = (at.x() - top.left()) * LastIndex / top.width();
        return std::clamp(static_cast<int>(std::lround(month)), 0, Months - 1);
    }
};
