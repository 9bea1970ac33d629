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
    const double line = metrics.LineHeight;

    // Top to bottom, each pane under its title: the companies' values, then the funds and the
    // total income, each on an axis of its own (sharing one, an income of millions would lie flat
    // on zero under funds of 億), then the years. The values get half the height: they hold five
    // lines. A money series hidden takes its pane with it, so the others grow.
    struct Band {
        int Series; // -1 for the companies' values
        double Weight;
    };
    std::vector<Band> bands{{-1, 50}};
    if (shown[ChartFrame::FundsSeries])
        bands.push_back({ChartFrame::FundsSeries, 27});
    if (shown[ChartFrame::TotalIncomeSeries])
        bands.push_back({ChartFrame::TotalIncomeSeries, 23});
    const double top = line + 6;
    const double gap = line + 14;
    const double bottom = line + 8;
    const double yearWidth = metrics.LabelSize(QStringLiteral("2000年")).width();
    const double right = std::ceil(yearWidth / 2) + 8; // room for the last year's label
    const auto gaps = static_cast<double>(bands.size() - 1);
    const double panes = std::max(40.0 * static_cast<double>(bands.size()), size.height() - top - gap * gaps - bottom);
    double weights = 0;
    for (const Band& band : bands)
        weights += band.Weight;
    std::vector<double> heights;
    double given = 0;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        heights.push_back(i + 1 < bands.size() ? std::round(panes * bands[i].Weight / weights) : panes - given);
        given += heights.back();
    }
    const auto labelsFitting = [&](double paneHeight) { return std::max(2, static_cast<int>(paneHeight / (line * 2.2))); };

    // The extremes of what is shown; the money's from zero, which its axes always show.
    bool hasValues = false;
    double smallestValue = std::numeric_limits<double>::infinity();
    double largestValue = 0;
    std::array<double, ChartFrame::SeriesCount> smallest{};
    std::array<double, ChartFrame::SeriesCount> largest{};
    for (const MonthRecord& month : months) {
        for (std::size_t c = 0; c < CompanyCount; ++c) {
            if (!shown[c])
                continue;
            smallestValue = std::min(smallestValue, month.Companies[c].Value);
            largestValue = std::max(largestValue, month.Companies[c].Value);
            hasValues = true;
        }
        smallest[ChartFrame::FundsSeries] = std::min(smallest[ChartFrame::FundsSeries], month.Funds);
        largest[ChartFrame::FundsSeries] = std::max(largest[ChartFrame::FundsSeries], month.Funds);
        smallest[ChartFrame::TotalIncomeSeries] = std::min(smallest[ChartFrame::TotalIncomeSeries], month.TotalIncome);
        largest[ChartFrame::TotalIncomeSeries] = std::max(largest[ChartFrame::TotalIncomeSeries], month.TotalIncome);
    }
    const LogScale values = hasValues ? FitLogScale(smallestValue, largestValue, labelsFitting(heights[0])) : LogScale{};
    std::vector<LinearScale> money; // one for each band after the values
    for (std::size_t i = 1; i < bands.size(); ++i) {
        const auto series = static_cast<std::size_t>(bands[i].Series);
        money.push_back(FitLinearScale(smallest[series], largest[series], labelsFitting(heights[i])));
    }

    // The plots start right of the widest label.
    double labelWidth = metrics.LabelSize(QStringLiteral("1000万")).width();
    for (const AxisTick& tick : values.Ticks)
        labelWidth = std::max(labelWidth, metrics.LabelSize(tick.Label).width());
    for (const LinearScale& scale : money)
        for (const AxisTick& tick : scale.Ticks)
            labelWidth = std::max(labelWidth, metrics.LabelSize(tick.Label).width());
    const double left = std::ceil(labelWidth) + 12;
    const double plotWidth = std::max(40.0, size.width() - left - right);

    frame.Panes.reserve(bands.size());
    double y = top;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        ChartPane& pane = frame.Panes.emplace_back();
        pane.Series = bands[i].Series;
        pane.Plot = QRectF(left, y, plotWidth, heights[i]);
        y += heights[i] + gap;
        if (i == 0) {
            pane.Logarithmic = true;
            pane.Low = values.Low;
            pane.High = values.High;
            pane.LogLow = std::log2(values.Low);
            pane.LogSpan = std::log2(values.High) - pane.LogLow;
            Entitle(pane, QStringLiteral("評価額（対数目盛）"), line);
            for (const AxisTick& tick : values.Ticks)
                pane.Grid.push_back({Sharp(pane.Y(tick.Value)), tick.Label.isEmpty() ? ChartGridLine::Kind::Guide : ChartGridLine::Kind::Grid});
            Label(pane, values.Ticks, metrics);
            continue;
        }
        const LinearScale& scale = money[i - 1];
        pane.Low = scale.Low;
        pane.High = scale.High;
        Entitle(pane, ChartFrame::SeriesName(pane.Series), line);
        for (const AxisTick& tick : scale.Ticks)
            pane.Grid.push_back({Sharp(pane.Y(tick.Value)), tick.Value == 0 ? ChartGridLine::Kind::Zero : ChartGridLine::Kind::Grid});
        Label(pane, scale.Ticks, metrics);
    }

    // The time axis, the same in every pane.
    frame.Months = static_cast<int>(months.size());
    frame.LastIndex = std::max(12, frame.Months - 1);
    const std::chrono::year_month first = months.empty() ? std::chrono::year{2001} / std::chrono::January : months.front().Month;
    for (const AxisTick& tick : YearTicks(first, frame.LastIndex, plotWidth / frame.LastIndex, yearWidth + line)) {
        const double x = frame.X(tick.Value);
        frame.YearLines.push_back(std::round(x) + 0.5);
        frame.YearLabels.push_back(
            {tick.Label, QPointF(x - metrics.LabelSize(tick.Label).width() / 2, frame.Panes.back().Plot.bottom() + 3)});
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
    for (const ChartPane& pane : frame.Panes)
        if (pane.Series >= 0)
            PlotMoney(frame, months, pane.Series, pane);
    return frame;
}
