// SPDX-License-Identifier: GPL-3.0-or-later
// The history chart's layout without a window: panes, axes, lines, marks and the pointer's readout.
#include <QtTest>

#include <algorithm>
#include <functional>
#include <vector>

#include "chart/ChartFrame.h"
#include "chart/ChartLayout.h"
#include "chart/ChartReadout.h"

namespace {

// A font of made-up sizes: every character 7 pixels wide, lines 15 high.
const ChartTextMetrics Metrics{15, [](const QString& text) { return QSizeF(7.0 * double(text.size()), 15); }};
const ChartSeriesShown AllShown{true, true, true, true, true, true, true};

// `count` months from 2001年01月, each filled in by `fill` from its index.
std::vector<MonthRecord> Months(int count, const std::function<void(int, MonthRecord&)>& fill)
{
    std::vector<MonthRecord> months(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        MonthRecord& month = months[static_cast<std::size_t>(i)];
        month.Month = std::chrono::year{2001} / std::chrono::January + std::chrono::months{i};
        for (int c = 0; c < CompanyCount; ++c)
            month.Companies[static_cast<std::size_t>(c)].Value = 10'000'000.0 * (c + 1);
        month.Funds = 50'000'000;
        fill(i, month);
    }
    return months;
}

QString Money(double yen) { return QString::number(yen, 'f', 0) + QStringLiteral("円"); }

bool Contains(const QRectF& outer, const QRectF& inner)
{
    return inner.left() >= outer.left() && inner.right() <= outer.right() && inner.top() >= outer.top() &&
           inner.bottom() <= outer.bottom();
}

QRectF TextBox(const ChartLabel& label)
{
    return QRectF(label.At, Metrics.LabelSize(label.Text));
}

// The pane a series is drawn in: the one its line may cover.
const ChartPane& PaneOf(const ChartFrame& frame, int series)
{
    const QRectF clip = frame.Lines[static_cast<std::size_t>(series)].Clip;
    for (const ChartPane& pane : frame.Panes)
        if (clip.contains(pane.Plot))
            return pane;
    qFatal("series %d is in no pane", series);
}

// The highest and lowest a series reaches, in yen.
std::pair<double, double> Range(const std::vector<MonthRecord>& months, int series)
{
    const auto yen = [series](const MonthRecord& month) {
        return series == ChartFrame::FundsSeries ? month.Funds : month.TotalIncome;
    };
    const auto [low, high] = std::minmax_element(months.cbegin(), months.cend(),
                                                 [&yen](const MonthRecord& a, const MonthRecord& b) { return yen(a) < yen(b); });
    return {yen(*low), yen(*high)};
}

} // namespace

class ChartLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void everythingFitsTheSizeInPanesStackedTopToBottom_data();
    void everythingFitsTheSizeInPanesStackedTopToBottom();
    void theMonthsRunAcrossThePlotAndBackUnderThePointer();
    void valuesLieOnTheLogarithmicAxisAndMoneyOnItsPane();
    void aCompanysLineIsBoldWhereItWasOwnedAndItsMarksDoNotPileUp();
    void aHiddenSeriesIsNeitherDrawnNorScaled();
    void theReadoutStandsBesideThePointerWithinTheChart();
    void eachMoneyAxisFitsItsOwnSeries_data();
    void eachMoneyAxisFitsItsOwnSeries();
    void totalIncomeStaysReadableBesideFundsOfHundredsOfMillions();
};

void ChartLayoutTest::everythingFitsTheSizeInPanesStackedTopToBottom_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<int>("months");
    QTest::newRow("the least size, a new game") << QSizeF(240, 220) << 1;
    QTest::newRow("the usual size, a year") << QSizeF(720, 460) << 13;
    QTest::newRow("tall and narrow, a whole game") << QSizeF(300, 900) << 1201;
    QTest::newRow("wide and low, a whole game") << QSizeF(1600, 300) << 1201;
}

void ChartLayoutTest::everythingFitsTheSizeInPanesStackedTopToBottom()
{
    QFETCH(QSizeF, size);
    QFETCH(int, months);
    // Debts and a fortune, so the money axis has labels on both sides of zero.
    const auto history = Months(months, [](int i, MonthRecord& month) { month.Funds = (i % 7 - 3) * 40'000'000.0; });
    const ChartFrame frame = LayOutChart(history, AllShown, size, Metrics);
    const QRectF whole(QPointF(0, 0), size);

    QVERIFY(frame.Panes.size() >= 2);
    double below = 0; // where the last pane's title may begin
    for (const ChartPane& pane : frame.Panes) {
        QVERIFY(Contains(whole, pane.Plot));
        QVERIFY(pane.Plot.height() > 10);
        QVERIFY(pane.Plot.left() == frame.Panes.front().Plot.left() && pane.Plot.right() == frame.Panes.front().Plot.right());
        QVERIFY2(TextBox(pane.Title).top() >= below, qPrintable(pane.Title.Text)); // below the pane above
        QVERIFY(TextBox(pane.Title).bottom() <= pane.Plot.top());
        below = pane.Plot.bottom();
        QVERIFY(!pane.Labels.empty());
        for (const ChartLabel& label : pane.Labels) {
            QVERIFY2(Contains(whole, TextBox(label)), qPrintable(label.Text));
            QVERIFY(TextBox(label).right() < pane.Plot.left());
        }
        for (const ChartGridLine& line : pane.Grid)
            QVERIFY(line.Y >= pane.Plot.top() - 1 && line.Y <= pane.Plot.bottom() + 1);
    }
    QVERIFY(!frame.YearLabels.empty());
    for (const ChartLabel& year : frame.YearLabels) {
        QVERIFY2(Contains(whole, TextBox(year)), qPrintable(year.Text));
        QVERIFY(TextBox(year).top() > frame.Panes.back().Plot.bottom());
    }
    // Year labels never touch one another.
    for (std::size_t i = 1; i < frame.YearLabels.size(); ++i)
        QVERIFY(TextBox(frame.YearLabels[i - 1]).right() < TextBox(frame.YearLabels[i]).left());
}

void ChartLayoutTest::theMonthsRunAcrossThePlotAndBackUnderThePointer()
{
    const QSizeF size(720, 460);
    // A new game still spans a year, so its first months do not fill the width.
    const ChartFrame young = LayOutChart(Months(3, [](int, MonthRecord&) {}), AllShown, size, Metrics);
    const QRectF plot = young.Panes.front().Plot;
    QCOMPARE(young.Lines[0].Points.front().x(), plot.left());
    QCOMPARE(young.Lines[0].Points.back().x(), plot.left() + plot.width() * 2 / 12);

    const ChartFrame full = LayOutChart(Months(1201, [](int, MonthRecord&) {}), AllShown, size, Metrics);
    QCOMPARE(full.Lines[0].Points.back().x(), full.Panes.front().Plot.right());
    QCOMPARE(full.YearLabels.back().Text, QStringLiteral("2100年"));

    // Any pane's height at a month's x reads that month; beyond the panes or the history, none.
    for (int month : {0, 1, 600, 1200}) {
        for (const ChartPane& pane : full.Panes)
            QCOMPARE(full.MonthAt(QPointF(full.X(month), pane.Plot.center().y())), month);
    }
    QCOMPARE(full.MonthAt(QPointF(full.X(600), full.Panes.front().Plot.top() - 2)), -1);
    QCOMPARE(full.MonthAt(QPointF(full.Panes.front().Plot.left() - 20, full.Panes.front().Plot.center().y())), -1);
    QCOMPARE(young.MonthAt(QPointF(young.X(10), plot.center().y())), 2); // the last month there is
    const ChartFrame none = LayOutChart({}, AllShown, size, Metrics);
    QCOMPARE(none.MonthAt(none.Panes.front().Plot.center()), -1);
}

void ChartLayoutTest::valuesLieOnTheLogarithmicAxisAndMoneyOnItsPane()
{
    // A's value doubles every month: on a logarithmic axis, equal steps up.
    const auto history = Months(8, [](int i, MonthRecord& month) {
        month.Companies[0].Value = 1'000'000.0 * std::pow(2.0, i);
        month.Funds = 1'000'000.0 * i;
    });
    const ChartFrame frame = LayOutChart(history, AllShown, QSizeF(720, 460), Metrics);
    const ChartPane& values = frame.Panes.front();
    const std::vector<QPointF>& a = frame.Lines[0].Points;
    for (std::size_t i = 2; i < a.size(); ++i)
        QVERIFY(std::abs((a[i].y() - a[i - 1].y()) - (a[1].y() - a[0].y())) < 1e-6);
    QVERIFY(a.back().y() < a.front().y()); // up is more
    for (const ChartLine* line : {&frame.Lines[0], &frame.Lines[4]})
        for (const QPointF& point : line->Points)
            QVERIFY(point.y() >= values.Plot.top() && point.y() <= values.Plot.bottom());
    QCOMPARE(values.High, 2e8); // 1億2800万 at the top, rounded up
    QCOMPARE(values.Labels.front().Text, QStringLiteral("1億"));

    // The funds on a pane of their own below, rising as they grow.
    const ChartPane& money = frame.Panes[1];
    const std::vector<QPointF>& funds = frame.Lines[ChartFrame::FundsSeries].Points;
    QCOMPARE(funds.front().y(), money.Y(0));
    for (std::size_t i = 1; i < funds.size(); ++i)
        QVERIFY(funds[i].y() < funds[i - 1].y());
    for (const QPointF& point : funds)
        QVERIFY(point.y() >= money.Plot.top() && point.y() <= money.Plot.bottom());
    QVERIFY(std::any_of(money.Grid.cbegin(), money.Grid.cend(),
                        [&](const ChartGridLine& line) { return line.Style == ChartGridLine::Kind::Zero && std::abs(line.Y - money.Y(0)) <= 1; }));
}

void ChartLayoutTest::aCompanysLineIsBoldWhereItWasOwnedAndItsMarksDoNotPileUp()
{
    // B is bought in month 2 and sold in month 5; C is financed every month of a whole game.
    const auto history = Months(1201, [](int i, MonthRecord& month) {
        month.Companies[1].Owned = i >= 2 && i < 5;
        if (i == 2)
            month.Companies[1].Marks = MonthRecord::Bought;
        if (i == 5)
            month.Companies[1].Marks = MonthRecord::Sold;
        month.Companies[2].Marks = MonthRecord::Financed;
    });
    const ChartFrame frame = LayOutChart(history, AllShown, QSizeF(720, 460), Metrics);
    const ChartLine& b = frame.Lines[1];
    QCOMPARE(std::vector<std::uint8_t>(b.Bold.begin(), b.Bold.begin() + 7), (std::vector<std::uint8_t>{0, 0, 1, 1, 1, 0, 0}));
    for (std::size_t i = 0; i < b.Bold.size(); ++i)
        QCOMPARE(b.Thin[i], std::uint8_t(!b.Bold[i]));

    std::vector<ChartMark> ofB;
    std::vector<ChartMark> ofC;
    for (const ChartMark& mark : frame.Marks)
        (mark.Company == 1 ? ofB : ofC).push_back(mark);
    QCOMPARE(ofB.size(), std::size_t(2));
    QCOMPARE(ofB[0].Kind, MonthRecord::Bought);
    QCOMPARE(ofB[0].Centre, b.Points[2]);
    QCOMPARE(ofB[1].Kind, MonthRecord::Sold);
    QCOMPARE(ofB[1].Centre, b.Points[5]); // closer than a mark to the first, but of another kind

    // 1201 marks in some 600 pixels: each kept one at least half a mark's width from the last.
    QVERIFY(ofC.size() > 20 && ofC.size() < 300);
    for (std::size_t i = 1; i < ofC.size(); ++i)
        QVERIFY(ofC[i].Centre.x() - ofC[i - 1].Centre.x() >= frame.MarkSize);
}

void ChartLayoutTest::aHiddenSeriesIsNeitherDrawnNorScaled()
{
    // E soars to 1000億 or so; hidden, the others fill the value axis.
    const auto history = Months(24, [](int i, MonthRecord& month) { month.Companies[4].Value = 1e8 * std::pow(1.35, i); });
    ChartSeriesShown shown = AllShown;
    const ChartFrame all = LayOutChart(history, shown, QSizeF(720, 460), Metrics);
    shown[4] = false;
    shown[ChartFrame::FundsSeries] = false;
    const ChartFrame fewer = LayOutChart(history, shown, QSizeF(720, 460), Metrics);

    QVERIFY(fewer.Lines[4].Points.empty());
    QVERIFY(fewer.Lines[ChartFrame::FundsSeries].Points.empty());
    QCOMPARE(fewer.Lines[3].Points.size(), std::size_t(24));
    // The funds' pane goes with them, and the others grow into its room.
    QCOMPARE(all.Panes.size(), std::size_t(3));
    QCOMPARE(fewer.Panes.size(), std::size_t(2));
    QCOMPARE(fewer.Panes[1].Title.Text, QStringLiteral("総月収"));
    QVERIFY(fewer.Panes[0].Plot.height() > all.Panes[0].Plot.height());
    QVERIFY(fewer.Panes[1].Plot.height() > all.Panes[2].Plot.height());
    QCOMPARE(all.Panes.front().High, 1e11); // E ends at 996億
    QCOMPARE(fewer.Panes.front().High, 5e7); // D at 4000万 is the highest left

    // Laid out again in the memory of the last frame, nothing of that frame shows.
    const ChartFrame again = LayOutChart(history, shown, QSizeF(720, 460), Metrics, all);
    QVERIFY(again.Lines[4].Points.empty());
    QVERIFY(again.Lines[ChartFrame::FundsSeries].Points.empty());
    QCOMPARE(again.Lines[3].Points, fewer.Lines[3].Points);
    QCOMPARE(again.Marks.size(), fewer.Marks.size());
    QCOMPARE(again.Panes.size(), fewer.Panes.size());
}

void ChartLayoutTest::theReadoutStandsBesideThePointerWithinTheChart()
{
    const QSizeF size(720, 460);
    const auto history = Months(100, [](int i, MonthRecord& month) {
        month.Companies[1].Owned = true;
        month.Companies[1].Marks = i == 40 ? MonthRecord::Financed : 0;
        month.TotalIncome = 300'000;
    });
    ChartSeriesShown shown = AllShown;
    shown[0] = false;
    const ChartFrame frame = LayOutChart(history, shown, size, Metrics);
    const auto width = [](const QString& text) { return 7.0 * double(text.size()); };

    const ChartReadout left = ReadOutMonth(frame, history[40], 40, shown, Money, QPointF(frame.X(40), 100), size, 15, width);
    QStringList rows;
    for (const ChartReadout::Row& row : left.Rows)
        rows << row.Text;
    QCOMPARE(rows.size(), 1 + 4 + 2); // the month, B to E, funds and income
    QCOMPARE(rows[0], QStringLiteral("2004年05月"));
    QCOMPARE(rows[1], QStringLiteral("B社 20000000円 調子 0 自社 資金投入"));
    QCOMPARE(rows[6], QStringLiteral("総月収 300000円"));
    QCOMPARE(left.Rows[0].Series, -1);
    QCOMPARE(left.Rows[6].Series, ChartFrame::TotalIncomeSeries);
    QVERIFY(left.Box.left() > left.X); // right of the pointer while there is room
    QCOMPARE(left.Dots.size(), std::size_t(6));
    QCOMPARE(left.Dots.front().second, frame.Lines[1].Points[40]);
    for (const ChartReadout::Row& row : left.Rows)
        QVERIFY(Contains(left.Box, row.TextBox));

    // Near the right edge and low down, it turns to the left and stays within the chart.
    const ChartReadout right = ReadOutMonth(frame, history[99], 99, shown, Money, QPointF(frame.X(99), 455), size, 15, width);
    QVERIFY(right.Box.right() < right.X);
    QVERIFY(Contains(QRectF(QPointF(0, 0), size), right.Box));
}

void ChartLayoutTest::eachMoneyAxisFitsItsOwnSeries_data()
{
    // Funds and total income of each month from these ranges, the lowest first, the highest last.
    QTest::addColumn<double>("lowestFunds");
    QTest::addColumn<double>("highestFunds");
    QTest::addColumn<double>("lowestIncome");
    QTest::addColumn<double>("highestIncome");
    QTest::newRow("a new game") << 50'000'000.0 << 50'000'000.0 << 0.0 << 0.0;
    QTest::newRow("funds of 億, a small loss once") << 40'000'000.0 << 520'000'000.0 << -1'200'000.0 << 4'800'000.0;
    QTest::newRow("a debt, never a loss") << -30'000'000.0 << 60'000'000.0 << 0.0 << 900'000.0;
    QTest::newRow("funds of 兆, losses larger than gains") << 2e9 << 3e12 << -9e10 << 2e10;
}

// Zero on every money axis, so a debt or a loss shows below its line; beyond that the axis
// ends a little past the series' own extremes, however the other series runs.
void ChartLayoutTest::eachMoneyAxisFitsItsOwnSeries()
{
    QFETCH(double, lowestFunds);
    QFETCH(double, highestFunds);
    QFETCH(double, lowestIncome);
    QFETCH(double, highestIncome);
    const auto history = Months(60, [&](int i, MonthRecord& month) {
        const double share = i / 59.0;
        month.Funds = lowestFunds + share * (highestFunds - lowestFunds);
        month.TotalIncome = lowestIncome + share * (highestIncome - lowestIncome);
    });
    const ChartFrame frame = LayOutChart(history, AllShown, QSizeF(720, 460), Metrics);

    for (const int series : {ChartFrame::FundsSeries, ChartFrame::TotalIncomeSeries}) {
        const ChartPane& pane = PaneOf(frame, series);
        const auto [lowest, highest] = Range(history, series);
        const double low = std::min(0.0, lowest);
        const double high = std::max(0.0, highest);
        const QString name = ChartFrame::SeriesName(series);
        const QString axis = QStringLiteral("%1: %2 .. %3").arg(name).arg(pane.Low, 0, 'g', 4).arg(pane.High, 0, 'g', 4);
        QVERIFY2(pane.Low <= low && pane.High >= high, qPrintable(axis));
        if (high > low) {
            QVERIFY2(pane.Low >= low - (high - low) / 8, qPrintable(axis)); // never a whole step below
            QVERIFY2(pane.High <= high + (high - low) / 8, qPrintable(axis));
        }
        QVERIFY2(lowest < 0 || pane.Low == 0, qPrintable(axis));
        QVERIFY2(std::none_of(pane.Labels.cbegin(), pane.Labels.cend(), [&](const ChartLabel& label) { return label.Text.startsWith('-'); })
                     || lowest < 0,
                 qPrintable(axis));
        QVERIFY(std::any_of(pane.Grid.cbegin(), pane.Grid.cend(), [](const ChartGridLine& line) { return line.Style == ChartGridLine::Kind::Zero; }));
        QVERIFY2(pane.Labels.size() >= 2, qPrintable(axis));
    }
}

// Funds of several 億 beside an income of a few million yen a month: the income gets an axis of
// its own, so its rises and falls fill its pane instead of lying flat on zero.
void ChartLayoutTest::totalIncomeStaysReadableBesideFundsOfHundredsOfMillions()
{
    const auto history = Months(240, [](int i, MonthRecord& month) {
        month.Funds = 50'000'000.0 + i * 2'500'000.0; // to 6億5000万
        month.TotalIncome = 2'000'000.0 + 1'500'000.0 * std::sin(i / 10.0);
    });
    const ChartFrame frame = LayOutChart(history, AllShown, QSizeF(720, 460), Metrics);
    const ChartPane& pane = PaneOf(frame, ChartFrame::TotalIncomeSeries);
    const std::vector<QPointF>& income = frame.Lines[ChartFrame::TotalIncomeSeries].Points;
    const auto [top, bottom] = std::minmax_element(income.cbegin(), income.cend(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    QVERIFY2(bottom->y() - top->y() >= pane.Plot.height() / 2,
             qPrintable(QStringLiteral("%1 of %2 pixels").arg(bottom->y() - top->y()).arg(pane.Plot.height())));
    QVERIFY(pane.Plot.height() >= 60);
    QVERIFY(&pane != &PaneOf(frame, ChartFrame::FundsSeries));
    QCOMPARE(pane.Title.Text, QStringLiteral("総月収"));
    QCOMPARE(PaneOf(frame, ChartFrame::FundsSeries).Title.Text, QStringLiteral("資金"));
}

QTEST_GUILESS_MAIN(ChartLayoutTest)
#include "ChartLayoutTest.moc"
