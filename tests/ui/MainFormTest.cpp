// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as the player first meets it: start-up, the display of the game, the table, the
// window's size, the hints, the About box, help and the volume control, through its real widgets offscreen.
#include <QTest>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QWindow>
#include <QStatusBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>

#include <cstdlib>
#include <numeric>

#include "CompanyTable.h"
#include "GameAppearance.h"
#include "HintTexts.h"
#include "TAboutForm.h"
#include "MainFormRig.h"
#include "ShownWindow.h"

class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallGameAppearance(*qApp); }

    // ---- Start-up and display ----

    void startUpShowsTheOpeningGameAtTheSlowSpeed()
    {
        Rig rig;
        QCOMPARE(rig.window->windowTitle(), QStringLiteral("ザミロカ"));
        QTreeWidget* table = rig.table();
        QCOMPARE(table->topLevelItemCount(), 5);
        const QStringList headers = {"社名", "自社", "評価額", "月収", "調子"};
        for (int c = 0; c < 5; ++c)
            QCOMPARE(table->headerItem()->text(c), headers[c]);
        const char* names[] = {"A社", "B社", "C社", "D社", "E社"};
        const double values[] = {10'000'000, 30'000'000, 50'000'000, 80'000'000, 100'000'000};
        const char* tones[] = {"5", "5", "5", "0", "0"};
        for (int i = 0; i < 5; ++i) {
            QTreeWidgetItem* row = table->topLevelItem(i);
            QCOMPARE(row->text(0), QString::fromUtf8(names[i]));
            QCOMPARE(row->text(1), QString());
            QCOMPARE(row->text(2), Money(values[i]));
            QCOMPARE(row->text(3), Money(0));
            QCOMPARE(row->text(4), QString::fromLatin1(tones[i]));
            QCOMPARE(row->checkState(0), Qt::Unchecked);
        }
        QCOMPARE(rig.panel(0), QStringLiteral("2001年01月"));
        QCOMPARE(rig.panel(1), QStringLiteral("資金 ") + Money(50'000'000));
        if (qgetenv("LC_ALL") == "C.UTF-8") // as ctest runs it: no regional settings, so the Japanese form
            QCOMPARE(rig.panel(1), QStringLiteral("資金 ￥50,000,000"));
        QCOMPARE(rig.panel(2), QStringLiteral("総月収 ") + Money(0));
        QCOMPARE(rig.panel(3), QStringLiteral("スピード：遅い"));
        QCOMPARE(rig.panel(4), QString());
        QCOMPARE(rig.window->Timer1.interval(), 3000);
        QVERIFY(rig.window->Timer1.isTicking());
        QCOMPARE(rig.checkedSpeeds(), QStringList{"SpeedSlowCmd"});
        // Effects, music and the hint pane start switched on, and their items say so.
        QVERIFY(rig.window->SoundCmd->isChecked() && rig.sound.SoundOn);
        QVERIFY(rig.window->MusicCmd->isChecked() && rig.sound.MusicOn);
        QVERIFY(rig.window->HintViewCmd->isChecked());
        QCOMPARE(rig.hint(), HintText(1));
        QVERIFY(rig.dialogs.shown.empty());
        // The song starts from the data folder beside the program.
        QCOMPARE(rig.music.calls, (QStringList{"open music001.mid", "play"}));
        QVERIFY(rig.window->DataDir.endsWith(QStringLiteral("/dat/")));
        QVERIFY(rig.window->HelpFile.endsWith(QStringLiteral(".html")));
    }

    void aMissingSongIsReportedOnceOverTheWindowAndStartUpGoesOn()
    {
        Rig rig(true, false);
        // The box waits for the window, so that it opens over it rather than alone on the screen.
        QVERIFY(rig.dialogs.shown.empty());
        bool windowUpUnderTheBox = false;
        bool tickingUnderTheFirstBox = true;
        rig.dialogs.whileShown = [&] {
            windowUpUnderTheBox = rig.window->isVisible();
            tickingUnderTheFirstBox = rig.window->Timer1.isTicking();
        };
        rig.window->show();
        QTRY_COMPARE(rig.dialogs.shown.size(), std::size_t{1});
        QVERIFY(windowUpUnderTheBox);
        QVERIFY(!tickingUnderTheFirstBox);
        QVERIFY(rig.window->Timer1.isTicking());
        QCOMPARE(rig.dialogs.shown[0].kind, QStringLiteral("error"));
        QVERIFY(rig.sound.MusicOn);
        QVERIFY(rig.window->MusicCmd->isChecked());
        QCOMPARE(rig.panel(0), QStringLiteral("2001年01月"));
        QCOMPARE(rig.hint(), HintText(1));
        // After the box, the status bar keeps saying why there is no music.
        QCOMPARE(rig.panel(4), QStringLiteral("音楽なし"));
        QCOMPARE(rig.window->findChild<QLabel*>(QStringLiteral("StatusPanel4"))->toolTip(), rig.dialogs.shown[0].text);

        // Switching music off and on again reports it once more, with the clock paused under the
        // box, and leaves the switch on.
        rig.window->MusicCmd->trigger();
        QVERIFY(!rig.sound.MusicOn);
        bool tickingUnderTheBox = true;
        rig.dialogs.whileShown = [&] { tickingUnderTheBox = rig.window->Timer1.isTicking(); };
        rig.window->MusicCmd->trigger();
        QTRY_COMPARE(rig.dialogs.shown.size(), std::size_t{2});
        QVERIFY(!tickingUnderTheBox);
        QVERIFY(rig.window->Timer1.isTicking());
        QVERIFY(rig.sound.MusicOn);
        QVERIFY(rig.window->MusicCmd->isChecked());
        QCOMPARE(rig.panel(4), QStringLiteral("音楽なし"));

        // A song that plays again takes the word away.
        rig.music.broken.clear();
        rig.window->MusicCmd->trigger();
        rig.window->MusicCmd->trigger();
        QTest::qWait(50);
        QCOMPARE(rig.dialogs.shown.size(), std::size_t{2});
        QCOMPARE(rig.panel(4), QString());
    }

    void switchingMusicOffStopsItAndOnRestartsTheSong()
    {
        Rig rig;
        rig.music.calls.clear();
        rig.window->MusicCmd->trigger();
        QVERIFY(!rig.window->MusicCmd->isChecked());
        QCOMPARE(rig.music.calls, QStringList{"stop"});
        rig.sound.MediaPlayer1Notify(); // the stopped play reports back: ignored
        QCOMPARE(rig.music.calls, QStringList{"stop"});
        rig.window->MusicCmd->trigger();
        QVERIFY(rig.window->MusicCmd->isChecked());
        QCOMPARE(rig.music.calls, (QStringList{"stop", "open music001.mid", "play"}));
        QVERIFY(rig.dialogs.shown.empty());
    }

    void negativeFundsUseTheRegionalNegativeForm()
    {
        Rig rig;
        rig.state().Funds = -1'234'567;
        rig.window->RefreshView();
        QCOMPARE(rig.panel(1), QStringLiteral("資金 ") + Money(-1'234'567));
        QVERIFY(rig.panel(1).contains(QLatin1Char('-')));
        QVERIFY(!rig.panel(1).contains(QLatin1Char('(')));
    }

    // Every panel, the silent-sound word too, stays whole and in sight at every width the window
    // allows: with room each keeps its design width, short of room they give up what their texts
    // leave unused, and past that the window's least width grows.
    void theStatusPanelsStayWholeAndInSightAtEveryWidth_data()
    {
        QTest::addColumn<double>("funds");
        QTest::addColumn<double>("income");
        QTest::addColumn<int>("leastWidth"); // the window's least outer width, or 0: more than 500
        QTest::newRow("opening amounts") << 50'000'000.0 << 0.0 << 500;
        QTest::newRow("fourteen digits") << -123'456'789'012'345.0 << -98'765'432'109'876.0 << 0;
    }
    void theStatusPanelsStayWholeAndInSightAtEveryWidth()
    {
        QFETCH(double, funds);
        QFETCH(double, income);
        QFETCH(int, leastWidth);
        Rig rig;
        rig.window->ShowSoundStatus(QString(), QStringLiteral("理由"));
        rig.state().Funds = funds;
        rig.state().TotalIncome = income;
        rig.window->RefreshView();
        for (const int width : {300, 500, 520, 540, 560, 632, 900}) {
            rig.window->resize(width, 300);
            QCoreApplication::processEvents();
            const int shown = rig.window->width();
            const int decorations = rig.window->frameGeometry().width() - shown;
            if (leastWidth)
                QCOMPARE(rig.window->frameGeometry().width(), std::max(width + decorations, leastWidth));
            int right = -1;
            for (int i = 0; i < 5; ++i) {
                auto* panel = rig.window->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i));
                const QRect inWindow(panel->mapTo(rig.window.get(), QPoint(0, 0)), panel->size());
                const QString where = QStringLiteral("panel %1 at width %2").arg(i).arg(width);
                QVERIFY2(panel->isVisible(), qPrintable(where));
                QVERIFY2(inWindow.left() > right, qPrintable(where));   // never over its neighbour
                QVERIFY2(inWindow.right() < shown, qPrintable(where));  // never under the window's edge
                QVERIFY2(panel->width() >= panel->sizeHint().width(), qPrintable(where)); // its text is never cut
                right = inWindow.right();
            }
        }
        // With room to spare the least widths are the design widths.
        rig.window->resize(1200, 300);
        QCoreApplication::processEvents();
        const int designWidths[5] = {75, 150, 150, 90, 50};
        for (int i = 0; i < 5; ++i) {
            auto* panel = rig.window->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i));
            QCOMPARE(panel->width(), std::max(designWidths[i], panel->sizeHint().width()));
        }
    }

    // The columns share the table's width in their design proportions (50 : 50 : 100 : 100 : 50),
    // each at least its design width or its texts' width.
    void theColumnsShareTheWidthInTheirDesignProportions_data()
    {
        QTest::addColumn<QList<int>>("least");
        QTest::addColumn<int>("available");
        QTest::addColumn<QList<int>>("widths");
        const QList<int> design{50, 50, 100, 100, 50};
        QTest::newRow("the table at the window's design size") << design << 630 << QList<int>{90, 90, 180, 180, 90};
        QTest::newRow("a wide window: the rounding's pixels from the left") << design << 1200 << QList<int>{172, 172, 343, 342, 171};
        QTest::newRow("exactly the design widths") << design << 350 << design;
        QTest::newRow("narrower than the design widths: each at its least") << design << 300 << design;
        QTest::newRow("a long amount keeps its width, the others share the rest")
            << QList<int>{50, 50, 230, 100, 50} << 630 << QList<int>{80, 80, 230, 160, 80};
        QTest::newRow("a column held leaves too little for another, which is held too")
            << QList<int>{50, 50, 230, 170, 50} << 630 << QList<int>{77, 77, 230, 170, 76};
        QTest::newRow("amounts wider than the table: each at its least")
            << QList<int>{50, 50, 300, 280, 50} << 630 << QList<int>{50, 50, 300, 280, 50};
    }
    void theColumnsShareTheWidthInTheirDesignProportions()
    {
        QFETCH(QList<int>, least);
        QFETCH(int, available);
        QFETCH(QList<int>, widths);
        QCOMPARE(CompanyTable::ShareWidths({50, 50, 100, 100, 50}, least, available), widths);
    }

    // The table as the player sees it: at the design size and wider the columns fill it in their
    // proportions; an amount too long for its share widens its column, and a new game gives the
    // room back.
    void theTableUsesItsRoomAndAnAmountWidensItsColumn()
    {
        Rig rig;
        QTreeWidget* table = rig.table();
        QHeaderView* header = table->header();
        const auto sections = [header] {
            QList<int> widths;
            for (int c = 0; c < 5; ++c)
                widths << header->sectionSize(c);
            return widths;
        };
        const auto inProportion = [](const QList<int>& widths) {
            const int unit = widths[0];
            return std::abs(widths[1] - unit) <= 1 && std::abs(widths[4] - unit) <= 1 && std::abs(widths[2] - 2 * unit) <= 2 &&
                   std::abs(widths[3] - 2 * unit) <= 2;
        };
        for (const int width : {632, 1200}) {
            rig.window->resize(width, 400);
            QCoreApplication::processEvents();
            const QList<int> widths = sections();
            QCOMPARE(std::accumulate(widths.begin(), widths.end(), 0), table->viewport()->width());
            QVERIFY2(inProportion(widths), qPrintable(QStringLiteral("%1: %2, %3, %4, %5, %6")
                                                          .arg(width).arg(widths[0]).arg(widths[1]).arg(widths[2]).arg(widths[3]).arg(widths[4])));
            QVERIFY(widths[2] > 100);
        }
        for (int c : {2, 3, 4})
            QCOMPARE(table->topLevelItem(0)->textAlignment(c) & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));

        rig.window->resize(632, 400);
        QCoreApplication::processEvents();
        rig.state().Companies[4].Value = 9e15;
        rig.state().Companies[4].Income = -4.5e14;
        rig.window->RefreshView();
        const QFontMetrics metrics(table->font());
        for (int c : {2, 3})
            QVERIFY(header->sectionSize(c) > metrics.horizontalAdvance(table->topLevelItem(4)->text(c)));
        for (int c : {0, 1, 4})
            QVERIFY(header->sectionSize(c) >= 50);

        rig.dialogs.answers = {true};
        rig.menu("ゲーム(&G)", "最初から(&I)")->trigger();
        QVERIFY(inProportion(sections()));
    }

    void theTableIsPlayedWithTheArrowsAndSpaceAndNamesEachRowsState()
    {
        Rig rig;
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        QTreeWidget* table = rig.table();
        // The table has the keys from the start, on A社, with nothing highlighted or checked.
        QCOMPARE(rig.window->focusWidget(), static_cast<QWidget*>(table));
        QCOMPARE(table->currentItem(), table->topLevelItem(0));
        QVERIFY(table->selectedItems().isEmpty());
        QCOMPARE(table->accessibleName(), QStringLiteral("会社一覧"));
        QCOMPARE(table->topLevelItem(0)->data(0, Qt::AccessibleTextRole).toString(), QStringLiteral("A社"));

        // It shows that it has the keyboard, in the frame around it, and where they work, on
        // the row the arrows and Space work on.
        const QColor highlight = table->palette().color(QPalette::Highlight);
        const auto frameColour = [table] { return table->grab().toImage().pixelColor(0, table->height() / 2); };
        // A row is marked when it looks unlike an unmarked row (E社, never current here).
        const auto rowMarked = [table](int row) {
            const QImage rows = table->viewport()->grab().toImage();
            const auto look = [&rows, table](int at) {
                return rows.copy(table->visualRect(table->model()->index(at, 1))); // the 自社 cell, empty in a new game
            };
            return look(row) != look(4);
        };
        QCOMPARE(frameColour(), highlight);
        QVERIFY(rowMarked(0));
        QVERIFY(!rowMarked(1));
        rig.window->findChild<QPushButton*>(QStringLiteral("Button1"))->setFocus(Qt::TabFocusReason);
        QVERIFY(frameColour() != highlight);
        QVERIFY(!rowMarked(0));
        table->setFocus(Qt::TabFocusReason);

        // The first Space checks A社.
        QTest::keyClick(table, Qt::Key_Space);
        QCOMPARE(rig.checks(), (QList<bool>{true, false, false, false, false}));
        QTest::keyClick(table, Qt::Key_Down);
        QTest::keyClick(table, Qt::Key_Down);
        QTest::keyClick(table, Qt::Key_Space);
        QCOMPARE(rig.checks(), (QList<bool>{true, false, true, false, false}));
        QTest::keyClick(table, Qt::Key_Space);
        QCOMPARE(rig.checks(), (QList<bool>{true, false, false, false, false}));

        // Space works on the row, whichever of its cells was clicked last.
        const QRect valueCell = table->visualItemRect(table->topLevelItem(3)).adjusted(160, 0, 0, 0);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, valueCell.topLeft() + QPoint(5, 3));
        QCOMPARE(table->currentItem(), table->topLevelItem(3));
        QCOMPARE(table->currentIndex().column(), 0); // the keys stay on the company's cell
        QTest::keyClick(table, Qt::Key_Space);
        QCOMPARE(rig.checks(), (QList<bool>{true, false, false, true, false}));

        rig.menu("選択(&S)", "すべて選択(&A)")->trigger();
        QCOMPARE(rig.checks(), (QList<bool>{true, true, true, true, true}));
        // A new game starts the keys on A社 again, with nothing checked or highlighted.
        rig.dialogs.answers = {true};
        rig.menu("ゲーム(&G)", "最初から(&I)")->trigger();
        QCOMPARE(table->currentItem(), table->topLevelItem(0));
        QVERIFY(table->selectedItems().isEmpty());
        QTest::keyClick(table, Qt::Key_Space);
        QCOMPARE(rig.checks(), (QList<bool>{true, false, false, false, false}));
    }

    // Tab goes round every control that takes keys: each is named for a screen reader and
    // shows when it has them. The hint text is read, not played, so Tab passes it by.
    void everyTabStopHasANameAndShowsItHasTheKeys()
    {
        Rig rig;
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        QTreeWidget* table = rig.table();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(table));
        QStringList stops;
        QWidget* stop = table;
        do {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(stop);
            const QString name = accessible->text(QAccessible::Name);
            QVERIFY2(!name.isEmpty(), stop->metaObject()->className());
            stops << name;
            const QImage focused = stop->grab().toImage();
            QTest::keyClick(stop, Qt::Key_Tab);
            QWidget* next = QApplication::focusWidget();
            QVERIFY2(next != stop, qPrintable(name));
            QVERIFY2(stop->grab().toImage() != focused, qPrintable(name + QStringLiteral(" shows no mark")));
            stop = next;
        } while (stop != table && stops.size() < 20);
        QCOMPARE(stop, static_cast<QWidget*>(table));
        QCOMPARE(stops, (QStringList{"会社一覧", "買収", "売却", "資金投入", "停止", "前のヒント", "次のヒント"}));
        // The hint text is still named (the arrows carry the hint: ScreenReaderTest).
        QCOMPARE(rig.window->findChild<QPlainTextEdit*>(QStringLiteral("HintMemo"))->accessibleName(), QStringLiteral("ヒント"));
    }

    // A menu opened with the mouse and closed with Esc gives the keyboard back to the table and
    // takes its hint off the status bar, over which months would otherwise go on unseen.
    void aMenuClosedWithEscLeavesNoHintAndGivesTheKeysBack()
    {
        Rig rig;
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        QTreeWidget* table = rig.table();
        table->setFocus(Qt::TabFocusReason);
        QMenuBar* bar = rig.window->menuBar();
        QAction* selectMenu = nullptr;
        for (QAction* top : bar->actions())
            if (top->text() == QStringLiteral("選択(&S)"))
                selectMenu = top;
        QTest::mouseMove(bar, bar->actionGeometry(selectMenu).center());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(selectMenu).center());
        QTRY_VERIFY(selectMenu->menu()->isVisible());
        QCOMPARE(rig.window->statusBar()->currentMessage(), QStringLiteral("いろいろな選択をします。"));
        QTest::keyClick(selectMenu->menu(), Qt::Key_Escape);
        QTRY_VERIFY(!selectMenu->menu()->isVisible());
        QTest::mouseMove(rig.window->centralWidget(), QPoint(300, 150));
        QCoreApplication::processEvents();
        QTRY_COMPARE(rig.window->statusBar()->currentMessage(), QString());
        QTRY_COMPARE(rig.window->focusWidget(), static_cast<QWidget*>(table));
        QTest::keyClick(rig.window->focusWidget(), Qt::Key_Down);
        QCOMPARE(table->currentItem(), table->topLevelItem(1));
    }

    // ---- Window size and the hint pane ----

    void theWindowKeepsItsMinimumSize()
    {
        Rig rig;
        rig.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        rig.window->resize(300, 100);
        QCOMPARE(rig.window->frameGeometry().width(), 500);
        QCOMPARE(rig.window->frameGeometry().height(), 274);

        rig.window->HintViewCmd->trigger(); // hide the hints
        QVERIFY(!rig.window->HintViewCmd->isChecked());
        rig.window->resize(600, 100);
        QCOMPARE(rig.window->frameGeometry().height(), 210);

        rig.window->HintViewCmd->trigger(); // showing does not enlarge by itself...
        QCOMPARE(rig.window->frameGeometry().height(), 210);
        rig.window->resize(600, 200); // ...the next size change does
        QCOMPARE(rig.window->frameGeometry().height(), 274);
        QCOMPARE(rig.window->width(), 600); // wide enough already: left alone
    }

    // The window manager is told the same least size, frame included, so that no drag of an edge
    // goes below it: 500 × 274 with the hints, 500 × 210 without; the hints shown in a low window
    // raise it only from the next size change on, while the window manager knows at once.
    void theWindowManagerIsToldTheLeastSize()
    {
        Rig rig;
        rig.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        TMainForm& window = *rig.window;
        const auto told = [&window] {
            return window.windowHandle()->minimumSize() + (window.frameGeometry().size() - window.size());
        };
        QCOMPARE(told(), QSize(500, 274));

        window.HintViewCmd->trigger(); // hide the hints
        QCOMPARE(told(), QSize(500, 210));
        window.resize(600, 250);
        window.HintViewCmd->trigger(); // shown again in a window 250 high: it stays so...
        QCOMPARE(window.height(), 250);
        QCOMPARE(told(), QSize(500, 274)); // ...and a drag starting now goes no lower than 274
        window.resize(600, 260);
        QCOMPARE(window.frameGeometry().height(), 274);
        QCOMPARE(told(), QSize(500, 274));
    }

    void hidingAndShowingTheHintsKeepsThePanelsInOrderAndTheHint()
    {
        Rig rig;
        rig.window->show();
        rig.window->resize(632, 400);
        QTest::mouseClick(rig.upDown()->forwardButton(), Qt::LeftButton);
        QWidget* panel1 = rig.window->findChild<QWidget*>(QStringLiteral("Panel1"));
        QWidget* hintPanel = rig.window->findChild<QWidget*>(QStringLiteral("HintPanel"));
        for (int round = 0; round < 2; ++round) {
            rig.window->HintViewCmd->trigger();
            QVERIFY(hintPanel->isHidden());
            rig.window->HintViewCmd->trigger();
            QVERIFY(!hintPanel->isHidden());
        }
        QCoreApplication::processEvents();
        QCOMPARE(panel1->geometry().bottom() + 1, hintPanel->geometry().top());
        QCOMPARE(panel1->height(), 66);
        QCOMPARE(hintPanel->height(), 64);
        QCOMPARE(rig.hint(), HintText(2));
    }

    void theHintsWrapAroundBothEnds()
    {
        Rig rig;
        HorizontalUpDown* upDown = rig.upDown();
        QCOMPARE(upDown->toolTip(), QStringLiteral("前後のヒントに移動。"));
        QTest::mouseClick(upDown->backButton(), Qt::LeftButton);
        QCOMPARE(rig.hint(), HintText(22));
        for (int i = 0; i < 22; ++i)
            QTest::mouseClick(upDown->forwardButton(), Qt::LeftButton);
        QCOMPARE(rig.hint(), HintText(22));
        QTest::mouseClick(upDown->forwardButton(), Qt::LeftButton);
        QCOMPARE(rig.hint(), HintText(1));
        QCOMPARE(upDown->position(), 1);
    }

    void hintFourteenQuotesTheInterestWithTwoDecimals()
    {
        QCOMPARE(HintText(14),
                 QStringLiteral("資金には年 0.10％の利子がつきます。実際は毎月その1/12で計算され、加算されます。"));
        QCOMPARE(HintText(0), QString());
        QCOMPARE(HintText(23), QString());
    }

    void theInterestTheHintQuotesIsTheInterestAMonthPays()
    {
        const QRegularExpressionMatch quoted = QRegularExpression(QStringLiteral("年 ([0-9.]+)％")).match(HintText(14));
        QVERIFY(quoted.hasMatch());
        const double yearlyPercent = quoted.captured(1).toDouble();
        Rig rig; // nothing owned, so a month adds the interest alone
        rig.state().Funds = 12'000'000;
        rig.window->Timer1Timer();
        QCOMPARE(rig.panel(1), QStringLiteral("資金 ") + Money(12'000'000 * (1 + yearlyPercent / 100 / 12)));
    }

    // ---- About box, help and volume ----

    void theAboutBoxPausesTheClockAndCopiesTheAddresses()
    {
        Rig rig;
        bool pausedWhileOpen = false;
        QString productName, caption;
        QSize size;
        bool hasIcon = false;
        bool copied = false;
        rig.dialogs.runDialog = [&](QDialog& dialog) {
            auto& about = static_cast<TAboutForm&>(dialog);
            pausedWhileOpen = !rig.window->Timer1.isEnabled();
            productName = about.ProductName->text();
            caption = about.windowTitle();
            size = about.size();
            hasIcon = !about.ProgramIcon->pixmap().isNull();
            QTest::mouseClick(about.MailButton1, Qt::LeftButton);
            const QString mail = QGuiApplication::clipboard()->text();
            QTest::mouseClick(about.URLButton1, Qt::LeftButton);
            const QString url = QGuiApplication::clipboard()->text();
            copied = mail == about.Email->text() && url == about.URL->text();
            return int(QDialog::Accepted);
        };
        const int starts = rig.window->Timer1.countdownStarts();
        rig.menu("ヘルプ(&H)", "バージョン情報(&A)")->trigger();
        QVERIFY(pausedWhileOpen);
        QCOMPARE(size, QSize(468, 120));
        QVERIFY(hasIcon);
        QVERIFY(copied);
        QCOMPARE(productName, QStringLiteral("ザミロカ  Version 1.00"));
        QCOMPARE(caption, rig.window->windowTitle());
        QVERIFY(rig.window->Timer1.isEnabled());
        QCOMPARE(rig.window->Timer1.countdownStarts(), starts + 1); // a full interval after closing
        QCOMPARE(rig.dialogs.shown.size(), std::size_t{1});
        QCOMPARE(rig.window->findChildren<TAboutForm*>().size(), 0); // destroyed afterwards
    }

    void aMissingHelpFileIsReportedByName()
    {
        Rig rig;
        rig.window->HelpFile = QStringLiteral("/nonexistent/zamiroka.html");
        rig.menu("ヘルプ(&H)", "トピックの検索(&T)")->trigger();
        QCOMPARE(rig.dialogs.shown.size(), std::size_t{1});
        QCOMPARE(rig.dialogs.shown[0].kind, QStringLiteral("error"));
        QVERIFY(rig.dialogs.shown[0].text.contains(QStringLiteral("/nonexistent/zamiroka.html")));
    }

    void f1OpensTheHelpAtItsTopicFinder()
    {
        Rig rig;
        rig.window->HelpFile = qEnvironmentVariable("ZAMIROKA_TEST_DATA") + QStringLiteral("/zamiroka.html");
        rig.window->show();
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        QTest::keyClick(rig.table(), Qt::Key_F1);
        QWidget* help = ShownWindow(QStringLiteral("HelpWindow"));
        QVERIFY(rig.dialogs.shown.empty());
        QVERIFY(help);
        QVERIFY(help->isVisible());
        auto* tabs = help->findChild<QTabWidget*>(QStringLiteral("HelpTabs"));
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("目次"));
    }

    // The game runs on behind the help and the chart, so its keys work there too: Esc stops the
    // clock, F1 and Ctrl+R bring the help and the chart forward. Ctrl+A checks every company from
    // the chart but is the help's own there (it selects text, as in any text); Ctrl+W closes
    // either window.
    void theGamesKeysWorkFromTheChartAndTheHelp_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("outcome");
        for (const char* from : {"HistoryChartWindow", "HelpWindow"}) {
            const bool help = QByteArray(from) == "HelpWindow";
            QTest::addRow("Esc in %s", from) << from << QKeySequence(Qt::Key_Escape) << "clock stopped";
            QTest::addRow("F1 in %s", from) << from << QKeySequence(Qt::Key_F1) << "HelpWindow in front";
            QTest::addRow("Ctrl+R in %s", from) << from << QKeySequence(Qt::CTRL | Qt::Key_R) << "HistoryChartWindow in front";
            QTest::addRow("Ctrl+A in %s", from) << from << QKeySequence(Qt::CTRL | Qt::Key_A)
                                                << (help ? "nothing checked" : "all checked");
            QTest::addRow("Ctrl+W in %s", from) << from << QKeySequence(Qt::CTRL | Qt::Key_W) << "closed";
        }
    }

    void theGamesKeysWorkFromTheChartAndTheHelp()
    {
        QFETCH(QString, from);
        QFETCH(QKeySequence, key);
        QFETCH(QString, outcome);
        Rig rig;
        rig.window->HelpFile = qEnvironmentVariable("ZAMIROKA_TEST_DATA") + QStringLiteral("/zamiroka.html");
        rig.window->SpeedFastestCmd->trigger();
        if (from == QStringLiteral("HelpWindow"))
            rig.menu("ヘルプ(&H)", "トピックの検索(&T)")->trigger();
        else
            rig.window->HistoryCmd->trigger();
        QWidget* window = ShownWindow(from);
        QVERIFY(window);
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window); // the window itself, not one beside it

        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : window, key);

        if (outcome == QStringLiteral("clock stopped")) {
            QCOMPARE(rig.checkedSpeeds(), QStringList{"SpeedStopCmd"});
            QVERIFY(window->isVisible());
        } else if (outcome.endsWith(QStringLiteral(" in front"))) {
            QWidget* front = ShownWindow(outcome.section(QLatin1Char(' '), 0, 0));
            QVERIFY(front);
            QTRY_COMPARE(QApplication::activeWindow(), front);
        } else if (outcome == QStringLiteral("all checked")) {
            QCOMPARE(rig.checks(), (QList<bool>{true, true, true, true, true}));
        } else if (outcome == QStringLiteral("nothing checked")) {
            QCOMPARE(rig.checks(), (QList<bool>{false, false, false, false, false}));
        } else {
            QVERIFY(!window->isVisible());
        }
        if (outcome != QStringLiteral("clock stopped"))
            QCOMPARE(rig.checkedSpeeds(), QStringList{"SpeedFastestCmd"});
        QVERIFY(rig.dialogs.shown.empty());
    }

    // The help and the chart are windows of their own, never held above the game's window, so a
    // click on the game brings it forward; the game's boxes open over it.
    void theHelpAndTheChartNeverStayAboveTheGame()
    {
        Rig rig;
        rig.window->HelpFile = qEnvironmentVariable("ZAMIROKA_TEST_DATA") + QStringLiteral("/zamiroka.html");
        rig.menu("ヘルプ(&H)", "トピックの検索(&T)")->trigger();
        rig.window->HistoryCmd->trigger();
        for (const char* name : {"HelpWindow", "HistoryChartWindow"}) {
            QWidget* window = ShownWindow(QString::fromLatin1(name));
            QVERIFY2(window && window->windowHandle(), name);
            QVERIFY2(!window->windowHandle()->transientParent(), name);
        }
        QWindow* boxOver = nullptr;
        rig.dialogs.runDialog = [&boxOver](QDialog& dialog) {
            dialog.show();
            boxOver = dialog.windowHandle()->transientParent();
            dialog.hide();
            return 0;
        };
        rig.menu("ゲーム(&G)", "ゲーム番号(&N)...")->trigger();
        QCOMPARE(boxOver, rig.window->windowHandle());
    }

    // Closing the help or the chart gives the keys back to the window and control that had them
    // when it opened, as a window manager would and as happens without one.
    void closingTheHelpOrTheChartGivesTheKeysBack_data()
    {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("from");
        QTest::newRow("help from the table") << "HelpWindow" << "ListView1";
        QTest::newRow("help from a button") << "HelpWindow" << "Button2";
        QTest::newRow("chart from the table") << "HistoryChartWindow" << "ListView1";
        QTest::newRow("chart from a button") << "HistoryChartWindow" << "Button4";
        QTest::newRow("help from the chart") << "HelpWindow" << "HistoryChartWindow";
    }

    void closingTheHelpOrTheChartGivesTheKeysBack()
    {
        QFETCH(QString, opened);
        QFETCH(QString, from);
        Rig rig;
        rig.window->HelpFile = qEnvironmentVariable("ZAMIROKA_TEST_DATA") + QStringLiteral("/zamiroka.html");
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        QWidget* keys = rig.window->findChild<QWidget*>(from);
        if (from == QStringLiteral("HistoryChartWindow")) {
            QTest::keyClick(rig.table(), Qt::Key_R, Qt::ControlModifier);
            QWidget* chart = ShownWindow(from);
            QVERIFY(chart);
            QTRY_COMPARE(QApplication::activeWindow(), chart);
            keys = chart->findChild<QWidget*>(QStringLiteral("HistoryLegend2"));
        }
        QVERIFY(keys);
        keys->setFocus(Qt::TabFocusReason);
        QTest::keyClick(keys, opened == QStringLiteral("HelpWindow") ? Qt::Key_F1 : Qt::Key_R,
                        opened == QStringLiteral("HelpWindow") ? Qt::NoModifier : Qt::ControlModifier);
        QWidget* window = ShownWindow(opened);
        QVERIFY(window);
        QTRY_COMPARE(QApplication::activeWindow(), window);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!window->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), keys->window());
        QCOMPARE(QApplication::focusWidget(), keys);
    }

    void theVolumeCommandStartsTheVolumeControl()
    {
        Rig rig;
        rig.menu("ゲーム(&G)", "ボリューム コントロール を起動(&V)")->trigger();
        QCOMPARE(rig.volumeLaunches, 1);
        QVERIFY(rig.dialogs.shown.empty());
    }

    void withoutAVolumeControlTheVolumeCommandSaysWhatToInstallWithTheClockPaused()
    {
        Rig rig;
        rig.volumeControlInstalled = false;
        bool clockRanUnderTheBox = true;
        rig.dialogs.whileShown = [&] { clockRanUnderTheBox = rig.window->Timer1.isEnabled(); };
        rig.menu("ゲーム(&G)", "ボリューム コントロール を起動(&V)")->trigger();
        QCOMPARE(rig.volumeLaunches, 1);
        QCOMPARE(rig.dialogs.shown.size(), 1U);
        QCOMPARE(rig.dialogs.shown[0].kind, QStringLiteral("information"));
        QCOMPARE(rig.dialogs.shown[0].caption, QStringLiteral("ボリューム コントロール"));
        QVERIFY(rig.dialogs.shown[0].text.contains(QStringLiteral("pavucontrol")));
        QVERIFY(!clockRanUnderTheBox);
        QVERIFY(rig.window->Timer1.isEnabled());
    }

    void theStatusBarsFifthPanelTellsWhatKeepsTheGameSilent()
    {
        Rig rig;
        const auto* panel = rig.window->findChild<QLabel*>(QStringLiteral("StatusPanel4"));
        QCOMPARE(rig.panel(4), QString());
        rig.window->ShowSoundStatus(QStringLiteral("曲の理由"), QString());
        QCOMPARE(rig.panel(4), QStringLiteral("音楽なし"));
        QCOMPARE(panel->toolTip(), QStringLiteral("曲の理由"));
        rig.window->ShowSoundStatus(QStringLiteral("曲の理由"), QStringLiteral("効果音の理由"));
        QCOMPARE(rig.panel(4), QStringLiteral("音なし"));
        QCOMPARE(panel->toolTip(), QStringLiteral("曲の理由\n効果音の理由"));
        rig.window->ShowSoundStatus(QString(), QString());
        QCOMPARE(rig.panel(4), QString());
        QCOMPARE(panel->toolTip(), QString());
    }
};

QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
