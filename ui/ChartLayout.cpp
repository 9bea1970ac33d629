// SPDX-License-Identifier: GPL-3.0-or-later
// Lays out the history chart: from the months, the shown series and the size to a frame ready to paint.
#include "ChartLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ChartLinePainter.h"
#include "ChartScale.h"

namespace {

// Room around a pane's plot that its lines may cover: the width of the boldest line.
constexpr double CompanyReach = 6;
constexpr double MoneyReach = 4;

// Grid lines on a pixel's middle, so a one-pixel line is sharp.
double Sharp(double y)
{
    return std::round(y) + 0.5;
}

// The axis labels right-aligned left of the plot, centred on their amounts, top to bottom.
void Label(ChartPane& pane, const std::vector<AxisTick>& ticks, const ChartTextMetrics& metrics)
{
    for (auto tick = ticks.rbegin(); tick != ticks.rend(); ++tick) {
        if (tick->Label.isEmpty())
            continue;
        const QSizeF size = metrics.LabelSize(tick->Label);
        pane.Labels.push_back(
            {tick->Label, QPointF(pane.Plot.left() - 6 - size.width(), pane.Y(tick->Value) - size.height() / 2)});
    }
}

void Entitle(ChartPane& pane, const QString& title, double lineHeight)
{
    pane.Title = {title, QPointF(pane.Plot.left(), pane.Plot.top() - lineHeight - 3)};
}

// A company's line with its owned stretches, its marks and where they are.
void PlotCompany(ChartFrame& frame, std::span<const MonthRecord> months, int company)
{
    const ChartPane& pane = frame.Panes.front();
    ChartLine& line = frame.Lines[static_cast<std::size_t>(company)];
    line.Points.resize(months.size());
    line.Bold.resize(months.size());
    line.Thin.resize(months.size());
    line.Clip = pane.Plot.adjusted(-CompanyReach, -CompanyReach, CompanyReach, CompanyReach);
    for (std::size_t i = 0; i < months.size(); ++i) {
        const MonthRecord::Company& record = months[i].Companies[static_cast<std::size_t>(company)];
        line.Points[i] = QPointF(frame.X(static_cast<double>(i)), pane.Y(record.Value));
        line.Bold[i] = record.Owned;
        line.Thin[i] = !record.Owned;
    }

    // The commands where they were given. Marks closer than half a mark's width would only pile
    // up on one another, so only the first of such a crowd is kept.
    constexpr std::array<MonthRecord::Mark, 3> kinds{MonthRecord::Bought, MonthRecord::Sold, MonthRecord::Financed};
    std::array<double, 3> lastX{-1e9, -1e9, -1e9};
    for (std::size_t i = 0; i < months.size(); ++i) {
        const std::uint8_t marks = months[i].Companies[static_cast<std::size_t>(company)].Marks;
        for (std::size_t kind = 0; marks != 0 && kind < kinds.size(); ++kind) {
            if (!(marks & kinds[kind]) || line.Points[i].x() - lastX[kind] < frame.MarkSize)
                continue;
            lastX[kind] = line.Points[i].x();
            frame.Marks.push_back({line.Points[i], company, kinds[kind]});
        }
    }
}

void PlotMoney(ChartFrame& frame, std::span<const MonthRecord> months, int series, const ChartPane& pane)
{
    ChartLine& line = frame.Lines[static_cast<std::size_t>(series)];
    line.Points.resize(months.size());
    line.Clip = pane.Plot.adjusted(-MoneyReach, -MoneyReach, MoneyReach, MoneyReach);
    for (std::size_t i = 0; i < months.size(); ++i) {
        const double yen = series == ChartFrame::FundsSeries ? months[i].Funds : months[i].TotalIncome;
        line.Points[i] = QPointF(frame.X(static_cast<double>(i)), pane.Y(yen));
    }
}

} // namespace

ChartFrame LayOutChart(std::span<const MonthRecord> months, const ChartSeriesShown& shown, QSizeF size,
                       const ChartTextMetrics& metrics, ChartFrame recycled)
{
    ChartFrame frame;
    frame.Lines = std::move(recycled.Lines);
    for (ChartLine& line : frame.Lines) {
        line.Points.clear();
        line.Bold.clear();
        line.Thin.clear();
    }
    frame.Marks = std::move(recycled.Marks);
    frame.Marks.clear();
    frame.Panes.reserve(2);
    const double line = metrics.LineHeight;

    // Top to bottom: the value pane's title, the value pane, the money pane's title, the money
    // pane, the years. The value pane gets the larger share: it holds five lines.
    const double top = line + 6;
    const double gap = line + 14;
    const double bottom = line + 8;
    const double yearWidth = metrics.LabelSize(QStringLiteral("2000年")).width();
    const double right = std::ceil(yearWidth / 2) + 8; // room for the last year's label
    const double panes = std::max(40.0, size.height() - top - gap - bottom);
    const double valueHeight = std::round(panes * 0.6);
    const double moneyHeight = panes - valueHeight;
    const auto labelsFitting = [&](double paneHeight) { return std::max(2, static_cast<int>(paneHeight / (line * 2.2))); };

    bool hasValues = false;
    bool hasMoney = false;
    double smallestValue = std::numeric_limits<double>::infinity();
    double largestValue = 0;
    double smallestMoney = 0;
    double largestMoney = 0;
    for (const MonthRecord& month : months) {
        for (int c = 0; c < CompanyCount; ++c) {
            if (!shown[static_cast<std::size_t>(c)])
                continue;
            smallestValue = std::min(smallestValue, month.Companies[static_cast<std::size_t>(c)].Value);
            largestValue = std::max(largestValue, month.Companies[static_cast<std::size_t>(c)].Value);
            hasValues = true;
        }
        if (shown[ChartFrame::FundsSeries]) {
            smallestMoney = std::min(smallestMoney, month.Funds);
            largestMoney = std::max(largestMoney, month.Funds);
            hasMoney = true;
        }
        if (shown[ChartFrame::TotalIncomeSeries]) {
            smallestMoney = std::min(smallestMoney, month.TotalIncome);
            largestMoney = std::max(largestMoney, month.TotalIncome);
            hasMoney = true;
        }
    }
    const LogScale values = hasValues ? FitLogScale(smallestValue, largestValue, labelsFitting(valueHeight)) : LogScale{};
    const LinearScale money = hasMoney ? FitLinearScale(smallestMoney, largestMoney, labelsFitting(moneyHeight)) : LinearScale{};

    double labelWidth = metrics.LabelSize(QStringLiteral("1000万")).width();
    for (const std::vector<AxisTick>* ticks : {&values.Ticks, &money.Ticks})
        for (const AxisTick& tick : *ticks)
            labelWidth = std::max(labelWidth, metrics.LabelSize(tick.Label).width());
    const double left = std::ceil(labelWidth) + 12;
    const double plotWidth = std::max(40.0, size.width() - left - right);

    ChartPane& valuePane = frame.Panes.emplace_back();
    valuePane.Plot = QRectF(left, top, plotWidth, valueHeight);
    valuePane.Logarithmic = true;
    valuePane.Low = values.Low;
    valuePane.High = values.High;
    valuePane.LogLow = std::log2(values.Low);
    valuePane.LogSpan = std::log2(values.High) - valuePane.LogLow;
    Entitle(valuePane, QStringLiteral("評価額（対数目盛）"), line);
    for (const AxisTick& tick : values.Ticks)
        valuePane.Grid.push_back({Sharp(valuePane.Y(tick.Value)),
                                  tick.Label.isEmpty() ? ChartGridLine::Kind::Guide : ChartGridLine::Kind::Grid});
    Label(valuePane, values.Ticks, metrics);

    ChartPane& moneyPane = frame.Panes.emplace_back();
    moneyPane.Plot = QRectF(left, top + valueHeight + gap, plotWidth, moneyHeight);
    moneyPane.Low = money.Low;
    moneyPane.High = money.High;
    Entitle(moneyPane, QStringLiteral("資金・総月収"), line);
    for (const AxisTick& tick : money.Ticks)
        moneyPane.Grid.push_back({Sharp(moneyPane.Y(tick.Value)), tick.Value == 0 ? ChartGridLine::Kind::Zero : ChartGridLine::Kind::Grid});
    Label(moneyPane, money.Ticks, metrics);

    // The time axis, the same in every pane.
    frame.Months = static_cast<int>(months.size());
    frame.LastIndex = std::max(12, frame.Months - 1);
    const std::chrono::year_month first = months.empty() ? std::chrono::year{2001} / std::chrono::January : months.front().Month;
    for (const AxisTick& tick : YearTicks(first, frame.LastIndex, plotWidth / frame.LastIndex, yearWidth + line)) {
        const double x = frame.X(tick.Value);
        frame.YearLines.push_back(std::round(x) + 0.5);
        frame.YearLabels.push_back({tick.Label, QPointF(x - metrics.LabelSize(tick.Label).width() / 2, moneyPane.Plot.bottom() + 3)});
    }

    if (months.empty())
        return frame;
    // Measuring the labels runs Qt's text code, which may leave the processor slow at the
    // arithmetic of the points (see ChartLinePainter).
    ChartLinePainter::ClearWideVectorState();
    frame.MarkSize = std::max(4.0, line * 0.38);
    for (int c = 0; c < CompanyCount; ++c)
        if (shown[static_cast<std::size_t>(c)])
            PlotCompany(frame, months, c);
    for (int series : {ChartFrame::FundsSeries, ChartFrame::TotalIncomeSeries})
        if (shown[static_cast<std::size_t>(series)])
            PlotMoney(frame, months, series, moneyPane);
    return frame;
}
