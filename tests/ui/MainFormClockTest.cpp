// SPDX-License-Identifier: GPL-3.0-or-later
// The game clock: months, the end-of-game notices with the clock stopped under them, the speeds, the
// keys that stop it, and the history the months and commands leave behind for the chart.
#include <QTest>

#include <QPushButton>
#include <QToolButton>

#include "GameAppearance.h"
#include "chart/HistoryChartView.h"
#include "chart/HistoryChartWindow.h"
#include "ShownWindow.h"
#include "MainFormRig.h"

// Drives the main window through months of play and checks what the clock, the status bar, the
// notices and the history make of them. Each test builds its own Rig, which holds the window,
// gives access to the game state and records the dialogs. Most tests call Timer1Timer() directly,
// one call for one month, so they need not wait for real time. Clock changes are read from the
// timer's interval and from its count of countdown starts, which is compared with a value taken
// beforehand.
class MainFormClockTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this once before the first test. The appearance belongs to the application, so
    // every window made afterwards has it.
    void initTestCase() { InstallGameAppearance(*qApp); }

    // ---- Game clock ----

    void aMonthTickAdvancesAndRedisplays()
    {
        Rig rig;
        rig.window->Timer1Timer();
        QCOMPARE(rig.panel(0), QStringLiteral("2001年02月"));
        // Read after the tick, so the table is compared with the new month's figures, not with the
        // opening ones.
        const TCompany& a = rig.state().Companies[0];
        QCOMPARE(rig.table()->topLevelItem(0)->text(2), Money(a.Value));
        QCOMPARE(rig.table()->topLevelItem(0)->text(4), QString::number(a.Tone));
    }

    void bankruptcyAndTheYear2101ShowTheirBoxesInOrderWithTheClockStopped()
    {
        Rig rig;
        rig.window->SpeedFastestCmd->trigger();
        // One tick from December 2100 reaches January 2101, and with the funds already negative
        // both endings fall due in that same tick. The bankruptcy box has to come first.
        rig.state().CurrentDate = std::chrono::year{2100} / std::chrono::December / 1;
        rig.state().Funds = -10;
        bool ticking = true;
        rig.dialogs.whileShown = [&] { ticking = ticking && rig.window->Timer1.isTicking(); };
        rig.window->Timer1Timer();
        QCOMPARE(rig.dialogs.texts(), (QStringList{"資金がマイナスになりました。あなたは破産しました。ゲームオーバーです。",
                                                   "2101年になりました。ゲームオーバーです。"}));
        QCOMPARE(rig.dialogs.shown[0].caption, QStringLiteral("ゲームオーバー"));
        QCOMPARE(rig.dialogs.shown[1].caption, QStringLiteral("ゲームオーバー"));
        QVERIFY(!ticking);
        QCOMPARE(rig.panel(0), QStringLiteral("2101年01月"));

        // Frozen: the clock may run again, but ticks and company commands do nothing.
        rig.window->SpeedFastCmd->trigger();
        // The date stays at January 2101 and no third box appears, although a speed has been
        // chosen again.
        rig.window->Timer1Timer();
        QCOMPARE(rig.panel(0), QStringLiteral("2101年01月"));
        QCOMPARE(rig.dialogs.shown.size(), std::size_t{2});
        // Taken after the speed change, which starts a countdown of its own. From here on a
        // command that stopped and restarted the clock would raise the count.
        const int startsBefore = rig.window->Timer1.countdownStarts();
        // Selecting still works in a frozen game. With all five rows checked the commands below
        // have companies to act on, so their doing nothing is not due to an empty selection.
        rig.menu("選択(&S)", "すべて選択(&A)")->trigger();
        QCOMPARE(rig.checks(), (QList<bool>{true, true, true, true, true}));
        rig.window->PurchaseCmd->trigger();
        rig.window->SellCmd->trigger();
        rig.window->FinancingCmd->trigger();
        QCOMPARE(rig.window->Timer1.countdownStarts(), startsBefore); // not even paused
        QVERIFY(rig.effects.calls.isEmpty());
        QCOMPARE(rig.table()->topLevelItem(0)->text(1), QString());
    }

    void afterBankruptcyTheGamePlaysOnWithoutASecondBox()
    {
        Rig rig;
        rig.state().Funds = -10;
        rig.window->Timer1Timer();
        QCOMPARE(rig.dialogs.shown.size(), std::size_t{1});
        // The notice leaves the clock at 停止, not at the speed that was running before.
        QCOMPARE(rig.checkedSpeeds(), QStringList{"SpeedStopCmd"});
        // Unlike the year 2101, bankruptcy does not freeze the game: a speed can be chosen again
        // and the next tick counts, so two ticks from January give March. The funds were never
        // refilled, yet the box does not come back.
        rig.window->SpeedFastestCmd->trigger();
        QCOMPARE(rig.window->Timer1.interval(), 100);
        rig.window->Timer1Timer();
        QCOMPARE(rig.dialogs.shown.size(), std::size_t{1});
        QCOMPARE(rig.panel(0), QStringLiteral("2001年03月"));
    }

    void eachSpeedItemSetsItsIntervalAndSaysSoRestartingTheCountdownOnlyOnAChange()
    {
        Rig rig;
        GameTimer& timer = rig.window->Timer1;
        // The count only has meaning as a difference, so it is taken again before each step that
        // is checked.
        int starts = timer.countdownStarts();
        rig.menu("スピード(&M)", "遅い(&S)")->trigger(); // already slow
        QCOMPARE(timer.countdownStarts(), starts);
        QCOMPARE(rig.checkedSpeeds(), QStringList{"SpeedSlowCmd"});
        // Fastest first, 停止 last; the status bar names the speed as the menu does.
        const struct { const char* item; int interval; const char* word; } speeds[] = {
            {"最速(&T)", 100, "最速"}, {"速い(&F)", 1000, "速い"}, {"普通(&M)", 2000, "普通"},
            {"遅い(&S)", 3000, "遅い"}, {"停止(&O)", 0, "停止"}};
        const QList<QAction*> items = rig.menuItems("スピード(&M)");
        // Checked before the loop, which indexes the menu items by the rows of the table above.
        QCOMPARE(items.size(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(items[i]->text(), QString::fromUtf8(speeds[i].item));
            starts = timer.countdownStarts();
            // Each row differs from the speed before it, so every trigger is a real change: the
            // interval goes from 3000 to 100, 1000, 2000, 3000 and then 0.
            items[i]->trigger();
            QCOMPARE(timer.interval(), speeds[i].interval);
            // A running speed starts exactly one new countdown; 停止, with interval 0, starts none.
            QCOMPARE(timer.countdownStarts(), starts + (speeds[i].interval ? 1 : 0));
            QCOMPARE(rig.panel(3), QStringLiteral("スピード：") + QString::fromUtf8(speeds[i].word));
            // The list holds one name, so the item chosen before must have lost its check mark.
            QCOMPARE(rig.checkedSpeeds(), QStringList{items[i]->objectName()});
        }
        QVERIFY(!timer.isTicking());
        starts = timer.countdownStarts();
        QTest::keyClick(rig.window.get(), Qt::Key_Escape); // already stopped: nothing changes
        QCOMPARE(rig.checkedSpeeds(), QStringList{"SpeedStopCmd"});
        QCOMPARE(timer.countdownStarts(), starts);
    }

    void escapeStopsTheClockFromAnywhereInTheWindow()
    {
        Rig rig;
        rig.window->show();
        // Keyboard focus needs an active window, so the test waits for that before it gives the
        // table the focus.
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        rig.table()->setFocus();
        // The key goes to the table, not to the window, and still has to stop the clock.
        QTest::keyClick(rig.table(), Qt::Key_Escape);
        QCOMPARE(rig.checkedSpeeds(), QStringList{"SpeedStopCmd"});
        QCOMPARE(rig.window->Timer1.interval(), 0);
    }

    void escapeReachesTheWindowsKeyHandlerEvenWithoutItsShortcut()
    {
        // The window sees every key before its controls: Esc stops the clock through the key
        // handler on its own, whatever becomes of the shortcut.
        // handler on its own, whatever becomes of the shortcut, and whichever control has the
        // focus, those that have a use for Esc of their own too.
        Rig rig;
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        // An empty key sequence takes the shortcut off the action, which leaves the key handler as
        // the only way for Esc to work.
        rig.window->SpeedStopCmd->setShortcut(QKeySequence());
        QWidget* const controls[] = {rig.table(), rig.window->findChild<QWidget*>(QStringLiteral("HintMemo")),
                                     rig.window->findChild<QWidget*>(QStringLiteral("Button1")),
                                     rig.upDown()->forwardButton()};
        for (QWidget* control : controls) {
            // Sets the clock going again in each round; otherwise the stop from the previous
            // control would satisfy the checks for the next one.
            rig.window->SpeedFastestCmd->trigger();
            control->setFocus();
            QTest::keyClick(control, Qt::Key_Escape);
            // The class name in the message tells which of the controls kept the key to itself.
            QVERIFY2(rig.checkedSpeeds() == QStringList{"SpeedStopCmd"}, control->metaObject()->className());
            QCOMPARE(rig.window->Timer1.interval(), 0);
        }
    }

    void theRunningClockAdvancesTheMonthOnItsOwn()
    {
        // Not through Timer1Timer called by hand: the timer itself must drive the month.
        Rig rig;
        rig.window->SpeedFastestCmd->trigger();
        // Two ticks at 100 ms each are enough. The 10 seconds are only the limit for a slow
        // machine, as the wait ends once the month is seen.
        QTRY_COMPARE_WITH_TIMEOUT(rig.panel(0), QStringLiteral("2001年03月"), 10000);
        rig.window->SpeedStopCmd->trigger();
        const QString stopped = rig.panel(0);
        // Three intervals of the fastest speed, time enough for a clock still running to move the
        // date.
        QTest::qWait(300);
        QCOMPARE(rig.panel(0), stopped);
    }

    void controlAChecksEveryRowEvenWithTheTableFocused()
    {
        Rig rig;
        rig.window->show();
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        rig.table()->setFocus();
        // Qt's item views have a Ctrl+A of their own that highlights rows. What counts here are
        // the check marks, so the window's command must win over the table's.
        QTest::keyClick(rig.table(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(rig.checks(), (QList<bool>{true, true, true, true, true}));
    }

    // ---- The history and its chart ----

    void theHistoryRecordsWhatTheGameDidMonthByMonth()
    {
        Rig rig;
        TMainForm& window = *rig.window;
        // A reference to the live state: it changes with each command and tick, while every
        // push_back below stores a copy.
        const TGameState& state = rig.state();
        std::vector<TGameState> monthEnds; // the state as each month ended, just before the next tick
        // One entry per month with a byte of mark bits for each company, in step with monthEnds.
        std::vector<std::array<std::uint8_t, 5>> marks;
        // Runs a command through the window and works out from the state which companies it changed.
        const auto command = [&](QAction* act, MonthRecord::Mark mark) {
            // A copy, since the trigger changes the state that the reference shows.
            const TGameState before = state;
            act->trigger();
            for (int i = 0; i < 5; ++i) {
                const TCompany& was = before.Companies[i];
                const TCompany& is = state.Companies[i];
                // What counts as changed depends on the command: a purchase turns PrivateCompany
                // on, a sale turns it off, and financing raises Tone by exactly one. A command
                // refused for lack of funds changes nothing and so expects no mark.
                const bool changed = mark == MonthRecord::Bought  ? !was.PrivateCompany && is.PrivateCompany
                                     : mark == MonthRecord::Sold ? was.PrivateCompany && !is.PrivateCompany
                                                                 : is.Tone == was.Tone + 1;
                // The bits are added, not assigned, because a company can be sold and bought again
                // within one month, as A社 may be in month 20.
                if (changed)
                    marks.back()[i] |= mark;
            }
        };
        for (int month = 0; month < 48; ++month) {
            // Must come before the month's commands, which write their marks into the last entry.
            marks.push_back({});
            if (month == 0) {
                rig.check({0, 1});
                command(window.PurchaseCmd, MonthRecord::Bought);
            }
            // Months 2, 7, 12 and so on up to 47, so never the same month as the trade in month
            // 20.
            if (month % 5 == 2) {
                rig.menu("選択(&S)", "自社をすべて選択")->trigger();
                command(window.FinancingCmd, MonthRecord::Financed);
            }
            if (month == 20) {
                // The financing in month 17 left the player's companies checked; without clearing
                // them the sale would take more than A社.
                rig.menu("選択(&S)", "すべて非選択")->trigger();
                rig.check({0});
                command(window.SellCmd, MonthRecord::Sold);
                rig.check({2});
                command(window.PurchaseCmd, MonthRecord::Bought); // A社 again and C社, if the funds allow
            }
            // Stored after the commands and before the tick, as a month's record has to show the
            // state its commands led to, not the one it began with.
            monthEnds.push_back(state);
            window.Timer1Timer();
        }
        // The month reached by the last tick is still open but already has its record: 48 ticks
        // give 49 entries, and marks needs one more as well.
        monthEnds.push_back(state);
        marks.push_back({});

        const auto months = window.session().History().Months();
        // Has to hold before the loop, which uses the same index for all three lists.
        QCOMPARE(months.size(), monthEnds.size());
        int marked = 0;
        for (std::size_t m = 0; m < months.size(); ++m) {
            const MonthRecord& record = months[m];
            const TGameState& expected = monthEnds[m];
            // Year and month only; the day in CurrentDate is dropped.
            QCOMPARE(record.Month, expected.CurrentDate.year() / expected.CurrentDate.month());
            QCOMPARE(record.Funds, expected.Funds);
            QCOMPARE(record.TotalIncome, expected.TotalIncome);
            for (int i = 0; i < 5; ++i) {
                const MonthRecord::Company& company = record.Companies[i];
                QCOMPARE(company.Value, expected.Companies[i].Value);
                QCOMPARE(company.Income, expected.Companies[i].Income);
                QCOMPARE(company.Tone, expected.Companies[i].Tone);
                QCOMPARE(company.Owned, expected.Companies[i].PrivateCompany);
                // The whole byte is compared, so a mark too many fails just as a missing one does.
                QCOMPARE(company.Marks, marks[m][i]);
                marked += company.Marks != 0;
            }
        }
        QCOMPARE(months.back().Month, std::chrono::year{2005} / std::chrono::January);
        QVERIFY(marked >= 5); // the script gave commands that did something
    }

    void aWholeGameFillsTheHistoryOnceAndANewGameStartsItAfresh()
    {
        Rig rig;
        TMainForm& window = *rig.window;
        // 1200 ticks lead from January 2001 to January 2101. With the opening month that makes
        // 1201 records, and the last three ticks must add none.
        for (int month = 0; month < 1203; ++month) // three ticks past the year 2101
            window.Timer1Timer();
        QCOMPARE(rig.dialogs.texts().back(), QStringLiteral("2101年になりました。ゲームオーバーです。"));
        QCOMPARE(window.session().History().size(), std::size_t{1201});
        QCOMPARE(window.session().History().Months().back().Month, std::chrono::year{2101} / std::chrono::January);

        rig.dialogs.answers = {true};
        rig.menu("ゲーム(&G)", "最初から(&I)")->trigger();
        // The opening position is itself a record, so a new game starts with one and not with an
        // empty history.
        QCOMPARE(window.session().History().size(), std::size_t{1});
        const MonthRecord& opening = window.session().History().Months().front();
        QCOMPARE(opening.Month, std::chrono::year{2001} / std::chrono::January);
        QCOMPARE(opening.Funds, 50'000'000.0);
        QCOMPARE(opening.Companies[4].Value, 100'000'000.0);
        window.Timer1Timer();
        QCOMPARE(window.session().History().size(), std::size_t{2});

        // A game frozen long before its history is full adds nothing either.
        rig.state().CurrentDate = std::chrono::year{2100} / std::chrono::December / 1;
        // The first of these ticks reaches January 2101 and adds a record to the two already
        // there; the other two meet a frozen game, so the history stays at three.
        for (int month = 0; month < 3; ++month)
            window.Timer1Timer();
        QCOMPARE(window.session().History().size(), std::size_t{3});
        QCOMPARE(window.session().History().Months().back().Month, std::chrono::year{2101} / std::chrono::January);
    }

    void theChartOpensOneWindowHoweverOftenItIsChosenAndLeavesTheClockRunning()
    {
        Rig rig;
        TMainForm& window = *rig.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(GameWindows<HistoryChartWindow>().isEmpty()); // not made before it is asked for
        rig.window->SpeedFastestCmd->trigger();
        // Taken once the fastest speed is set, so the comparison below covers only what opening
        // the chart does.
        const int starts = window.Timer1.countdownStarts();

        rig.window->HistoryCmd->trigger();
        rig.window->HistoryCmd->trigger();
        // The chart may have become the active window. The main window must be active again for
        // its Ctrl+R to be the third way the chart is asked for.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(rig.table(), Qt::Key_R, Qt::ControlModifier);
        const QList<HistoryChartWindow*> charts = GameWindows<HistoryChartWindow>();
        QCOMPARE(charts.size(), 1);
        HistoryChartWindow* chart = charts.front();
        QVERIFY(chart->isVisible());
        QVERIFY(chart->isWindow());
        // A modal chart would block the main window, and the game could not be played beside it.
        QVERIFY(!chart->isModal());
        QCOMPARE(chart->accessibleName(), QStringLiteral("推移グラフ"));
        QVERIFY(window.Timer1.isTicking());
        QCOMPARE(window.Timer1.countdownStarts(), starts); // never paused
        QVERIFY(rig.dialogs.shown.empty());

        // It follows the game as the months pass.
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        // The picture is compared as a whole; after one more month the lines must be drawn
        // differently.
        const QImage before = chart->View()->grab().toImage();
        window.Timer1Timer();
        QVERIFY(chart->View()->grab().toImage() != before);

        // Esc stops the clock from the chart too, since the game runs on behind it.
        chart->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(chart));
        QTest::keyClick(chart, Qt::Key_Escape);
        QCOMPARE(rig.checkedSpeeds(), QStringList{"SpeedStopCmd"});
        // Esc stops the clock but must not close the chart, as it would a QDialog by default.
        QVERIFY(chart->isVisible());

        // Closed and chosen again, it is the same window.
        chart->close();
        QVERIFY(!chart->isVisible());
        rig.window->HistoryCmd->trigger();
        // The lists hold pointers, so equality means the very same window: closing only hid it,
        // and no second one was made.
        QCOMPARE(GameWindows<HistoryChartWindow>(), charts);
        QVERIFY(chart->isVisible());
    }

};

// Supplies main() with a QApplication. The class is declared in a source file, so its moc output
// is included after it.
QTEST_MAIN(MainFormClockTest)
#include "MainFormClockTest.moc"
