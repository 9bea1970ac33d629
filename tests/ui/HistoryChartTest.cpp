// SPDX-License-Identifier: GPL-3.0-or-later
// The history chart drawn offscreen: its scales in Japanese money, its legend switches, the pointer's readout.
#include <QCheckBox>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <memory>

#include "chart/ChartLinePainter.h"
#include "chart/ChartScale.h"
#include "Game.h"
#include "GameAppearance.h"
#include "GameHistory.h"
#include "chart/HistoryChartView.h"
#include "chart/HistoryChartWindow.h"
#include "WindowPlacement.h"

namespace {

// Money as the test writes it, so the readout shows it used the formatting it was handed.
QString TestMoney(double yen) { return QStringLiteral("¥") + QString::number(yen, 'f', 0); }

// Pixels of about this colour (the lines' own colour, not the blend at their edges).
int CountColour(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (std::abs(qRed(row[x]) - colour.red()) + std::abs(qGreen(row[x]) - colour.green()) +
                    std::abs(qBlue(row[x]) - colour.blue()) <= 24)
                ++count;
    }
    return count;
}

// A short game: A社 and B社 bought in the opening month, B社 financed in month 5, A社 sold in
// month 20.
struct PlayedGame {
    Game game{[] { return std::chrono::sys_days{std::chrono::year{2020} / 1 / 1} + std::chrono::hours{12}; }};
    GameHistory history;

    explicit PlayedGame(int months = 30)
    {
        game.NewGame();
        history.Start(game.State);
        play(0);
        for (int month = 1; month < months; ++month) {
            game.AdvanceMonth();
            history.RecordMonth(game.State);
            play(month);
        }
    }
    void play(int month)
    {
        if (month == 0)
            history.RecordCommand(game.State, MonthRecord::Bought, game.Purchase({true, true}).Affected);
        if (month == 5) {
            game.State.Companies[1].Tone = 0;
            history.RecordCommand(game.State, MonthRecord::Financed, game.Finance({false, true}).Affected);
        }
        if (month == 20)
            history.RecordCommand(game.State, MonthRecord::Sold, game.Sell({true}).Affected);
    }
};

struct ShownChart {
    std::unique_ptr<HistoryChartWindow> window;
    HistoryChartView* view = nullptr;

    explicit ShownChart(const GameHistory& history)
        : window(std::make_unique<HistoryChartWindow>(history, TestMoney))
    {
        PlaceWindow(*window, nullptr); // sized to the screen, as the game opens it
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        view = window->View();
    }
    QImage picture() const { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

} // namespace

class HistoryChartTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallGameAppearance(*qApp); }

    // ---- Scales ----

    void amountsReadTheJapaneseWay_data()
    {
        QTest::addColumn<double>("yen");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("below 万") << 5000.0 << "5000";
        QTest::newRow("万 and the rest") << 12'345.0 << "1万2345";
        QTest::newRow("1000万") << 1e7 << "1000万";
        QTest::newRow("1億") << 1e8 << "1億";
        QTest::newRow("億 and 万") << 1.5e8 << "1億5000万";
        QTest::newRow("10億") << 1e9 << "10億";
        QTest::newRow("1兆") << 1e12 << "1兆";
        QTest::newRow("1京") << 1e16 << "1京";
        QTest::newRow("a debt") << -2e8 << "-2億";
        QTest::newRow("a fraction is rounded") << 49'999'999.6 << "5000万";
    }
    void amountsReadTheJapaneseWay()
    {
        QFETCH(double, yen);
        QFETCH(QString, text);
        QCOMPARE(JapaneseAmount(yen), text);
    }

    void theScalesStepThroughRoundAmounts()
    {
        // The opening values lie within two decades: 1-2-5 steps, all labelled.
        LogScale narrow = FitLogScale(10'000'000, 100'000'000, 8);
        QStringList labels;
        for (const AxisTick& tick : narrow.Ticks)
            labels << tick.Label;
        QCOMPARE(labels, (QStringList{"1000万", "2000万", "5000万", "1億"}));

        // Nine decades in room for four labels: whole decades, every third one named.
        LogScale wide = FitLogScale(10'000'000, 5e15, 4);
        labels.clear();
        for (const AxisTick& tick : wide.Ticks)
            labels << tick.Label;
        QCOMPARE(labels, (QStringList{"", "", "10億", "", "", "1兆", "", "", "1000兆"}));

        // Money always shows zero, so a debt lies below it; the axis ends a little past the
        // values, never a whole step, with round ticks within.
        LinearScale money = FitLinearScale(-30'000'000, 50'000'000, 6);
        labels.clear();
        for (const AxisTick& tick : money.Ticks)
            labels << tick.Label;
        QCOMPARE(labels, (QStringList{"-2000万", "0", "2000万", "4000万"}));
        QVERIFY(money.Low <= -30'000'000 && money.Low >= -35'000'000);
        QVERIFY(money.High >= 50'000'000 && money.High <= 55'000'000);

        const std::vector<AxisTick> years = YearTicks(std::chrono::year{2001} / std::chrono::January, 1200, 0.5, 40);
        QCOMPARE(years.front().Label, QStringLiteral("2010年"));
        QCOMPARE(years.front().Value, 108.0); // January 2010 is month 108
        QCOMPARE(years.back().Label, QStringLiteral("2100年"));
    }

    // ---- Lines ----

    void aLineCoversItsWidthOnlyWhereItIsDrawnAndWithinItsClip()
    {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QRgb blue = qRgb(0, 0, 255);
        const QPointF points[] = {{0, 10.5}, {20, 10.5}, {40, 10.5}, {50, 35.5}};
        const std::uint8_t drawn[] = {1, 0, 1}; // the middle stretch left out
        ChartLinePainter(image, QRectF(0, 0, 45, 40)).Draw(points, drawn, 3, QColor(blue));

        // Three pixels high where flat: rows 9..11 whole, the rows beside them untouched.
        QCOMPARE(image.pixel(10, 9), blue);
        QCOMPARE(image.pixel(10, 11), blue);
        QCOMPARE(image.pixel(10, 8), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(10, 12), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(30, 10), qRgb(255, 255, 255)); // the stretch left out
        // The steep stretch is as wide as the flat one across, and stops at the clip.
        QCOMPARE(image.pixel(43, 18), blue);
        QCOMPARE(image.pixel(44, 18), blue);
        QCOMPARE(image.pixel(45, 23), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(48, 30), qRgb(255, 255, 255));
    }

    // ---- The window ----

    void theChartShowsItsAxesLabelsAndLegend()
    {
        PlayedGame played;
        ShownChart chart(played.history);
        QCOMPARE(chart.window->windowTitle(), QStringLiteral("推移グラフ"));
        QCOMPARE(chart.window->accessibleName(), QStringLiteral("推移グラフ"));
        for (int series = 0; series < HistoryChartView::SeriesCount; ++series) {
            QCheckBox* entry = chart.window->LegendEntry(series);
            QCOMPARE(entry->text(), QStringList({"A社", "B社", "C社", "D社", "E社", "資金", "総月収"})[series]);
            QVERIFY(entry->isChecked());
            QVERIFY(entry->isVisible());
        }

        // The values of 30 months from the opening position lie between 1000万 and 1億 or so.
        const QStringList values = chart.view->AxisLabels(0);
        QVERIFY2(values.contains("1000万") && values.contains("1億"), qPrintable(values.join(' ')));
        const QStringList funds = chart.view->AxisLabels(HistoryChartView::FundsSeries);
        QVERIFY2(funds.contains("0") && funds.contains("2000万"), qPrintable(funds.join(' ')));
        const QStringList income = chart.view->AxisLabels(HistoryChartView::TotalIncomeSeries);
        QVERIFY2(income.contains("0") && income.size() >= 2, qPrintable(income.join(' ')));
        QCOMPARE(chart.view->YearLabels(), (QStringList{"2001年", "2002年", "2003年"}));

        // Every series is drawn in its colour, and the labels left of the panes in dark text.
        const QImage picture = chart.picture();
        for (int series = 0; series < HistoryChartView::SeriesCount; ++series)
            QVERIFY2(CountColour(picture, HistoryChartView::SeriesColor(series)) > 20,
                     qPrintable(HistoryChartView::SeriesName(series)));
        const int plotLeft = chart.view->PointOfMonth(0).x() * picture.devicePixelRatio();
        QVERIFY(CountColour(picture.copy(0, 0, plotLeft - 4, picture.height()), QColor(51, 51, 51)) > 50);
    }

    void aSeriesSwitchedOffInTheLegendDisappears()
    {
        PlayedGame played;
        ShownChart chart(played.history);
        const QColor a = HistoryChartView::SeriesColor(0);
        const QColor funds = HistoryChartView::SeriesColor(HistoryChartView::FundsSeries);
        QVERIFY(CountColour(chart.picture(), a) > 20);

        chart.window->LegendEntry(0)->click();
        chart.window->LegendEntry(HistoryChartView::FundsSeries)->click();
        QVERIFY(!chart.view->IsSeriesVisible(0));
        const QImage hidden = chart.picture();
        QCOMPARE(CountColour(hidden, a), 0);
        QCOMPARE(CountColour(hidden, funds), 0);
        QVERIFY(CountColour(hidden, HistoryChartView::SeriesColor(1)) > 20); // the others stay

        chart.window->LegendEntry(0)->click();
        QVERIFY(CountColour(chart.picture(), a) > 20);
    }

    void thePointerReadsTheMonthAndItsAmountsAsMoney()
    {
        PlayedGame played;
        ShownChart chart(played.history);
        QCOMPARE(chart.view->HoverText(), QString());

        QTest::mouseMove(chart.view, chart.view->PointOfMonth(5));
        const MonthRecord& month = played.history.Months()[5];
        QStringList lines = chart.view->HoverText().split('\n');
        QCOMPARE(lines.value(0), QStringLiteral("2001年06月"));
        QCOMPARE(lines.value(2), QStringLiteral("B社 %1 調子 %2 自社 資金投入")
                                     .arg(TestMoney(month.Companies[1].Value))
                                     .arg(month.Companies[1].Tone));
        QCOMPARE(lines.value(6), QStringLiteral("資金 ") + TestMoney(month.Funds));
        QCOMPARE(lines.value(7), QStringLiteral("総月収 ") + TestMoney(month.TotalIncome));

        // A series switched off leaves the readout too.
        chart.window->LegendEntry(0)->click();
        lines = chart.view->HoverText().split('\n');
        QVERIFY(lines.value(1).startsWith(QStringLiteral("B社 ")));

        QTest::mouseMove(chart.window.get(), QPoint(5, 5)); // off the chart, over the legend
        QCoreApplication::processEvents();
        QCOMPARE(chart.view->HoverText(), QString());
    }

    void theChartFollowsTheHistoryAsItGrows()
    {
        PlayedGame played(12);
        ShownChart chart(played.history);
        QCOMPARE(chart.view->YearLabels(), (QStringList{"2001年", "2002年"}));
        const QImage before = chart.picture();

        for (int month = 0; month < 25; ++month) {
            played.game.AdvanceMonth();
            played.history.RecordMonth(played.game.State);
        }
        chart.window->HistoryChanged();
        QCOMPARE(chart.view->YearLabels(), (QStringList{"2001年", "2002年", "2003年", "2004年"}));
        QVERIFY(chart.picture() != before);
        QTest::mouseMove(chart.view, chart.view->PointOfMonth(36));
        QVERIFY2(chart.view->HoverText().startsWith(QStringLiteral("2004年01月")), qPrintable(chart.view->HoverText()));
    }
};

QTEST_MAIN(HistoryChartTest)
#include "HistoryChartTest.moc"
