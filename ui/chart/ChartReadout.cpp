// SPDX-License-Identifier: GPL-3.0-or-later
// The history chart's readout of the month under the pointer: its lines of text and where they go.
#include "ChartReadout.h"

#include <algorithm>

#include "GameDateText.h"

// Turns one month's record into lines of text and works out where each piece of the readout goes,
// without drawing anything or keeping state between calls. ReadOutMonth takes its lines from
// ChartReadoutLines and measures them with the caller's textWidth, since the box can only be sized
// and placed once the widest line is known. The rows are then stacked inside the box. Each line
// carries its series number, with -1 for the date, and that number decides whether its row gets a
// swatch.
std::vector<std::pair<int, QString>> ChartReadoutLines(const MonthRecord& month, const ChartSeriesShown& shown,
                                                       const ChartMoneyText& money)
{
    std::vector<std::pair<int, QString>> lines;
    lines.emplace_back(-1, GameDateText(month.Month));
    for (int c = 0; c < CompanyCount; ++c) {
        if (!shown[static_cast<std::size_t>(c)])
            continue;
        const MonthRecord::Company& company = month.Companies[static_cast<std::size_t>(c)];
        QString text = QStringLiteral("%1 %2 調子 %3").arg(ChartFrame::SeriesName(c), money(company.Value)).arg(company.Tone);
        if (company.Owned)
            text += QStringLiteral(" 自社");
        // Marks is a set of bits, so one month can add several of these words to the same line.
        if (company.Marks & MonthRecord::Bought)
            text += QStringLiteral(" 買収");
        if (company.Marks & MonthRecord::Sold)
            text += QStringLiteral(" 売却");
        if (company.Marks & MonthRecord::Financed)
            text += QStringLiteral(" 資金投入");
        lines.emplace_back(c, text);
    }
    if (shown[ChartFrame::FundsSeries])
        lines.emplace_back(ChartFrame::FundsSeries, ChartFrame::SeriesName(ChartFrame::FundsSeries) + QLatin1Char(' ') + money(month.Funds));
    if (shown[ChartFrame::TotalIncomeSeries])
        lines.emplace_back(ChartFrame::TotalIncomeSeries,
                           ChartFrame::SeriesName(ChartFrame::TotalIncomeSeries) + QLatin1Char(' ') + money(month.TotalIncome));
    return lines;
}

ChartReadout ReadOutMonth(const ChartFrame& frame, const MonthRecord& month, int index, const ChartSeriesShown& shown,
                          const ChartMoneyText& money, QPointF pointer, QSizeF size, double lineHeight,
                          const std::function<double(const QString&)>& textWidth)
{
    ChartReadout readout;
    readout.X = frame.X(index);
    for (int series = 0; series < ChartFrame::SeriesCount; ++series) {
        const std::vector<QPointF>& points = frame.Lines[static_cast<std::size_t>(series)].Points;
        // A series may have fewer points than there are months, so the index is checked against
        // each line. The dot takes only its height from the point and its x from the frame, which
        // keeps it on the month's line.
        if (shown[static_cast<std::size_t>(series)] && index < static_cast<int>(points.size()))
            readout.Dots.emplace_back(series, QPointF(readout.X, points[static_cast<std::size_t>(index)].y()));
    }

    constexpr double swatch = 16;
    const auto lines = ChartReadoutLines(month, shown, money);
    double widest = 0;
    for (const auto& [series, text] : lines)
        widest = std::max(widest, textWidth(text));
    // The text starts 26 from the box's left edge and its rectangle is widest + 2 wide, which
    // leaves 8 free on the right. The 12 in the height is 6 above and 6 below the rows.
    const QSizeF boxSize(widest + swatch + 20, lineHeight * static_cast<double>(lines.size()) + 12);
    double left = readout.X + 14;
    // For example, with X at 300, a box 120 wide and a widget 400 wide, 314 + 120 passes 398, so
    // the box flips to the left and starts at 166.
    if (left + boxSize.width() > size.width() - 2)
        left = readout.X - 14 - boxSize.width();
    // The inner max keeps the upper bound from dropping below 2, as std::clamp needs its bounds in
    // order. A box taller than the widget starts at 2 and runs past the bottom.
    const double top = std::clamp(pointer.y() - boxSize.height() / 2, 2.0, std::max(2.0, size.height() - boxSize.height() - 2));
    readout.Box = QRectF(QPointF(std::max(2.0, left), top), boxSize);

    double y = readout.Box.top() + 6;
    for (const auto& [series, text] : lines) {
        ChartReadout::Row row{series, text, QRectF(readout.Box.left() + 10 + swatch, y, widest + 2, lineHeight), {}};
        if (series >= 0)
            row.Swatch = QLineF(readout.Box.left() + 8, y + lineHeight / 2, readout.Box.left() + 8 + swatch - 4, y + lineHeight / 2);
        readout.Rows.push_back(row);
        y += lineHeight;
    }
    return readout;
}
