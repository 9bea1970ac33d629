// SPDX-License-Identifier: GPL-3.0-or-later
// The main window plays the game as the rules say: start-up, display, clock, commands, dialogs,
// resizing and hints, driven through its real widgets and actions offscreen.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QClipboard>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

#include "EffectLog.h"
#include "GameAppearance.h"
#include "HintTexts.h"
#include "HistoryChartView.h"
#include "HistoryChartWindow.h"
#include "HorizontalUpDown.h"
#include "MoneyFormat.h"
#include "RecordingDialogs.h"
#include "SoundBoard.h"
#include "TAboutForm.h"
#include "TMainForm.h"

namespace {

std::chrono::system_clock::time_point Noon()
{
    using namespace std::chrono;
    return sys_days{year{2020} / 1 / 1} + hours{12};
}

QString Money(double yen) { return MoneyFormat().Format(yen); }

// Everything one window needs, made fresh for each test.
struct Rig {
    EffectLog music;
    EffectLog effects;
    int volumeLaunches = 0;
    bool volumeControlInstalled = true;
    SoundBoard sound{music, effects, [this] {
        ++volumeLaunches;
        return volumeControlInstalled;
    }};
    RecordingDialogs dialogs;
    std::unique_ptr<TMainForm> window;

    // The window is put on screen as the program does, unless a test wants to see what
    // happens before that.
    explicit Rig(bool songMissing = false, bool show = true)
    {
        if (songMissing)
            music.broken.insert("music001.mid");
        window = std::make_unique<TMainForm>(sound, dialogs, [] { return Noon(); });
        if (show) {
            window->show();
            QCoreApplication::processEvents();
        }
    }

    QAction* action(const char* name) const { return window->action(name); }
    QTreeWidget* table() const { return window->findChild<QTreeWidget*>(QStringLiteral("ListView1")); }
    QString panel(int i) const
    {
        return window->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i))->text();
    }
    QString hint() const { return window->findChild<QPlainTextEdit*>(QStringLiteral("HintMemo"))->toPlainText(); }
    HorizontalUpDown* upDown() const { return window->findChild<HorizontalUpDown*>(QStringLiteral("UpDown1")); }
    void check(std::initializer_list<int> rows)
    {
        for (int row : rows)
            table()->topLevelItem(row)->setCheckState(0, Qt::Checked);
    }
    QList<bool> checks() const
    {
        QList<bool> list;
        for (int i = 0; i < 5; ++i)
            list << (table()->topLevelItem(i)->checkState(0) == Qt::Checked);
        return list;
    }
    QStringList checkedSpeeds() const
    {
        QStringList names;
        for (const char* name : {"SpeedFastestCmd", "SpeedFastCmd", "SpeedMiddleCmd", "SpeedSlowCmd", "SpeedStopCmd"})
            if (action(name)->isChecked())
                names << QString::fromLatin1(name);
        return names;
    }
};

} // namespace

class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InstallGameAppearance(*qApp);
    }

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
        if (qgetenv("LC_ALL") == "C.UTF-8") // as ctest runs it: the C library's own plain form
            QCOMPARE(rig.panel(1), QStringLiteral("資金 50000000.00"));
        QCOMPARE(rig.panel(2), QStringLiteral("総月収 ") + Money(0));
        QCOMPARE(rig.panel(3), QStringLiteral("スピード：遅い"));
        QCOMPARE(rig.panel(4), QString());
        QCOMPARE(rig.window->Timer1.interval(), 3000);
        QVERIFY(rig.window->Timer1.isTicking());
        QCOMPARE(rig.checkedSpeeds(), QStringList{"SpeedSlowCmd"});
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
        QVERIFY(rig.action("MusicCmd")->isChecked());
        QCOMPARE(rig.panel(0), QStringLiteral("2001年01月"));
        QCOMPARE(rig.hint(), HintText(1));

        // Switching music off and on again reports it once more, with the clock paused under the
        // box, and leaves the switch on.
        rig.action("MusicCmd")->trigger();
        QVERIFY(!rig.sound.MusicOn);
        bool tickingUnderTheBox = true;
        rig.dialogs.whileShown = [&] { tickingUnderTheBox = rig.window->Timer1.isTicking(); };
        rig.action("MusicCmd")->trigger();
        QCOMPARE(rig.dialogs.shown.size(), std::size_t{2});
        QVERIFY(!tickingUnderTheBox);
        QVERIFY(rig.window->Timer1.isTicking());
        QVERIFY(rig.sound.MusicOn);
        QVERIFY(rig.action("MusicCmd")->isChecked());
    }

    void switchingMusicOffStopsItAndOnRestartsTheSong()
    {
        Rig rig;
        rig.music.calls.clear();
        rig.action("MusicCmd")->trigger();
        QVERIFY(!rig.action("MusicCmd")->isChecked());
        QCOMPARE(rig.music.calls, QStringList{"stop"});
        rig.sound.MediaPlayer1Notify(); // the stopped play reports back: ignored
        QCOMPARE(rig.music.calls, QStringList{"stop"});
        rig.action("MusicCmd")->trigger();
        QVERIFY(rig.action("MusicCmd")->isChecked());
        QCOMPARE(rig.music.calls, (QStringList{"stop", "open music001.mid", "play"}));
        QVERIFY(rig.dialogs.shown.empty());
    }

    void negativeFundsUseTheRegionalNegativeForm()
    {
        Rig rig;
        rig.window->game().State.Funds = -1'234'567;
        rig.window->RefreshView();
        QCOMPARE(rig.panel(1), QStringLiteral("資金 ") + Money(-1'234'567));
        QVERIFY(rig.panel(1).contains(QLatin1Char('-')));
        QVERIFY(!rig.panel(1).contains(QLatin1Char('(')));
    }

    void theStatusPanelsNeverDrawOverEachOtherAndKeepTheirAmountsWhole()
    {
        Rig rig;
        rig.window->game().State.Funds = -123'456'789'012'345.0;
        rig.window->game().State.TotalIncome = -98'765'432'109'876.0;
        rig.window->RefreshView();
        for (const int width : {500, 520, 540, 632, 900}) {
            rig.window->resize(width, 300);
            QCoreApplication::processEvents();
            int right = -1;
            for (int i = 0; i < 5; ++i) {
                auto* panel = rig.window->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i));
                QVERIFY2(panel->geometry().left() > right, qPrintable(QStringLiteral("panel %1 at width %2").arg(i).arg(width)));
                QVERIFY(panel->width() >= panel->sizeHint().width()); // its text is never cut
                right = panel->geometry().right();
            }
        }
        // The least widths are the design widths.
        const int designWidths[5] = {75, 150, 150, 90, 50};
        for (int i = 0; i < 5; ++i) {
            auto* panel = rig.window->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i));
            QCOMPARE(panel->width(), std::max(designWidths[i], panel->sizeHint().width()));
        }
    }

    void aMoneyColumnWidensForItsLongestAmountAndANewGameNarrowsItAgain()
    {
        Rig rig;
        QHeaderView* header = rig.table()->header();
        QCOMPARE(header->sectionSize(2), 100);
        QCOMPARE(header->sectionSize(3), 100);
        rig.window->game().State.Companies[4].Value = 9e15;
        rig.window->game().State.Companies[4].Income = -4.5e14;
        rig.window->RefreshView();
        const QFontMetrics metrics(rig.table()->font());
        for (int c : {2, 3})
            QVERIFY(header->sectionSize(c) > metrics.horizontalAdvance(rig.table()->topLevelItem(4)->text(c)));
        QCOMPARE(header->sectionSize(0), 50); // the others keep their design widths
        QCOMPARE(header->sectionSize(4), 50);

        rig.dialogs.answers = {true};
        rig.action("GameStartCmd")->trigger();
        QCOMPARE(header->sectionSize(2), 100);
    }

    void theTableIsPlayedWithTheArrowsAndSpaceAndNamesEachRowsState()
    {
        Rig rig;
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        QTreeWidget* table = rig.table();
        table->setFocus(Qt::TabFocusReason);
        QVERIFY(table->hasFocus());
        // A new game marks no row.
        QCOMPARE(table->currentItem(), nullptr);
        QVERIFY(table->selectedItems().isEmpty());
        QCOMPARE(table->accessibleName(), QStringLiteral("会社一覧"));
        QCOMPARE(table->topLevelItem(0)->data(0, Qt::AccessibleTextRole).toString(), QStringLiteral("A社 未選択"));

        QTest::keyClick(table, Qt::Key_Down);
        QCOMPARE(table->currentItem(), table->topLevelItem(0));
        QTest::keyClick(table, Qt::Key_Space);
        QTest::keyClick(table, Qt::Key_Down);
        QTest::keyClick(table, Qt::Key_Down);
        QTest::keyClick(table, Qt::Key_Space);
        QCOMPARE(rig.checks(), (QList<bool>{true, false, true, false, false}));
        QCOMPARE(table->topLevelItem(2)->data(0, Qt::AccessibleTextRole).toString(), QStringLiteral("C社 選択"));
        QTest::keyClick(table, Qt::Key_Space);
        QCOMPARE(rig.checks(), (QList<bool>{true, false, false, false, false}));
        QCOMPARE(table->topLevelItem(2)->data(0, Qt::AccessibleTextRole).toString(), QStringLiteral("C社 未選択"));

        // Space works on the row, whichever of its cells was clicked last.
        const QRect valueCell = table->visualItemRect(table->topLevelItem(3)).adjusted(160, 0, 0, 0);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, valueCell.topLeft() + QPoint(5, 3));
        QCOMPARE(table->currentItem(), table->topLevelItem(3));
        QVERIFY(table->currentIndex().column() > 0);
        QTest::keyClick(table, Qt::Key_Space);
        QCOMPARE(rig.checks(), (QList<bool>{true, false, false, true, false}));

        // A selection rule is heard too.
        rig.action("SelectAllCmd")->trigger();
        QCOMPARE(table->topLevelItem(4)->data(0, Qt::AccessibleTextRole).toString(), QStringLiteral("E社 選択"));
        rig.dialogs.answers = {true};
        rig.action("GameStartCmd")->trigger();
        QCOMPARE(table->currentItem(), nullptr);
    }

    // ---- Actions and menus ----

    void everyActionHasItsCaptionHintAndShortcut()
    {
        Rig rig;
        struct Row { const char* name; const char* caption; const char* hint; QKeySequence shortcut; bool checked; };
        const Row rows[] = {
            {"GameStartCmd", "最初から(&I)", "ゲームを最初からやり直します。", {}, false},
            {"ExitCmd", "終了(&X)", "ゲームを終了します。", {}, false},
            {"HintViewCmd", "ヒント表示(&H)", "ヒントの表示・非表示", {}, true},
            {"AboutCmd", "バージョン情報(&A)", "バージョン情報表示。", {}, false},
            {"SpeedStopCmd", "停止(&O)", "スピードを停止状態にします。", QKeySequence(Qt::Key_Escape), false},
            {"SelectAllCmd", "すべて選択(&A)", "すべて選択", QKeySequence(Qt::CTRL | Qt::Key_A), false},
            {"PurchaseCmd", "買収(&P)", "評価額で買収します。", {}, false},
            {"SellCmd", "売却(&L)", "評価額の半額で売却します。", {}, false},
            {"FinancingCmd", "資金投入(&F)", "評価額の1/10の資金を投入し、調子を1上昇させます。", {}, false},
            {"SoundCmd", "効果音(&S)", "", {}, true},
            {"MusicCmd", "音楽(&M)", "", {}, true},
            {"VolumeCmd", "ボリューム コントロール を起動(&V)", "", {}, false},
            {"HelpTopicSearch1", "トピックの検索(&T)", "", QKeySequence(Qt::Key_F1), false},
            {"HistoryCmd", "推移グラフ(&R)", "資金と会社の評価額の推移をグラフで表示します。",
             QKeySequence(Qt::CTRL | Qt::Key_R), false},
        };
        for (const Row& row : rows) {
            QAction* act = rig.action(row.name);
            QVERIFY2(act, row.name);
            QCOMPARE(act->text(), QString::fromUtf8(row.caption));
            QCOMPARE(act->statusTip(), QString::fromUtf8(row.hint));
            QCOMPARE(act->shortcut(), row.shortcut);
            QCOMPARE(act->isChecked(), row.checked);
        }
        const QList<QAction*> actions = rig.window->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(actions.size(), 33);
        // No two actions share a shortcut.
        QList<QKeySequence> shortcuts;
        for (QAction* act : actions)
            if (!act->shortcut().isEmpty()) {
                QVERIFY2(!shortcuts.contains(act->shortcut()), qPrintable(act->shortcut().toString()));
                shortcuts << act->shortcut();
            }
        // The buttons show their action's caption and hint.
        const std::pair<const char*, const char*> buttons[] = {
            {"Button1", "PurchaseCmd"}, {"Button2", "SellCmd"}, {"Button3", "FinancingCmd"}, {"Button4", "SpeedStopCmd"}};
        for (const auto& [button, act] : buttons) {
            auto* push = rig.window->findChild<QPushButton*>(QString::fromLatin1(button));
            QCOMPARE(push->text(), rig.action(act)->text());
            QCOMPARE(push->toolTip(), rig.action(act)->toolTip());
        }
    }

    void theMenuListsTheActionsInOrder()
    {
        Rig rig;
        QStringList menus;
        for (QAction* top : rig.window->menuBar()->actions()) {
            QStringList items;
            for (QAction* item : top->menu()->actions())
                items << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
            menus << top->text() + QStringLiteral(": ") + items.join(QLatin1Char(' '));
        }
        QCOMPARE(menus, (QStringList{
            "ゲーム(&G): GameStartCmd HistoryCmd - SoundCmd MusicCmd - VolumeCmd - ExitCmd",
            "スピード(&M): SpeedFastestCmd SpeedFastCmd SpeedMiddleCmd SpeedSlowCmd SpeedStopCmd",
            "選択(&S): SelectAllCmd SelectAllNotCmd SelectAllPrivateCompanyCmd SelectAllNotPrivateCompanyCmd "
            "Select5ToneCmd SelectOver4ToneCmd SelectOver3ToneCmd SelectOver2ToneCmd SelectOver1ToneCmd "
            "SelectOver0ToneCmd SelectUnder0ToneCmd SelectUnderMinus1ToneCmd SelectUnderMinus2ToneCmd "
            "SelectUnderMinus3ToneCmd SelectUnderMinus4ToneCmd SelectMinus5ToneCmd",
            "命令(&C): PurchaseCmd SellCmd FinancingCmd",
            "ヘルプ(&H): HelpTopicSearch1 - HintViewCmd - AboutCmd",
        }));
        // Hints go to the status bar only: no tooltip pops up over the neighbouring items.
        for (QAction* top : rig.window->menuBar()->actions())
            QVERIFY(!top->menu()->toolTipsVisible());
    }

    // ---- Company commands ----

    void aPurchaseSaleAndFinancingRoundPlaysOneEffectPerCompany()
    {
        Rig rig;
        TMainForm& window = *rig.window;
        rig.check({0, 1});
        const int startsBefore = window.Timer1.countdownStarts();
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        QCOMPARE(rig.effects.calls, (QStringList{"open sound001.wav", "play", "play"}));
        QCOMPARE(rig.table()->topLevelItem(0)->text(1), QStringLiteral("○"));
        QCOMPARE(rig.table()->topLevelItem(1)->text(1), QStringLiteral("○"));
        QCOMPARE(rig.panel(1), QStringLiteral("資金 ") + Money(10'000'000));
        QCOMPARE(window.Timer1.countdownStarts(), startsBefore + 1); // paused, then resumed
        QVERIFY(window.Timer1.isTicking());
        QCOMPARE(rig.checks(), (QList<bool>{true, true, false, false, false})); // the selection stays

        window.game().State.Companies[1].Tone = 3;
        rig.action("FinancingCmd")->trigger(); // only B社 is below tone 5: 3,000,000
        QCOMPARE(rig.panel(1), QStringLiteral("資金 ") + Money(7'000'000));
        QCOMPARE(rig.table()->topLevelItem(1)->text(4), QStringLiteral("4"));

        rig.check({0});
        window.findChild<QTreeWidget*>()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        rig.action("SellCmd")->trigger();
        QCOMPARE(rig.effects.calls, (QStringList{"open sound001.wav", "play", "play", "open sound003.wav", "play",
                                                 "open sound002.wav", "play"}));
        QCOMPARE(rig.panel(1), QStringLiteral("資金 ") + Money(12'000'000));
        QVERIFY(rig.dialogs.shown.empty());
    }

    void withEffectsOffCommandsAreSilentUntilSwitchedOnAgain()
    {
        Rig rig;
        rig.action("SoundCmd")->trigger();
        QVERIFY(!rig.action("SoundCmd")->isChecked());
        rig.check({0});
        rig.action("PurchaseCmd")->trigger();
        QVERIFY(rig.effects.calls.isEmpty());
        QVERIFY(rig.window->game().State.Companies[0].PrivateCompany);
        rig.action("SoundCmd")->trigger();
        QVERIFY(rig.action("SoundCmd")->isChecked());
        rig.action("SellCmd")->trigger();
        QCOMPARE(rig.effects.calls, (QStringList{"open sound002.wav", "play"}));
    }

    void aBrokenEffectIsReportedOnceAndTheCommandCompletes()
    {
        Rig rig;
        rig.effects.broken.insert("sound001.wav");
        rig.window->game().State.Funds = 1e12;
        rig.action("SelectAllCmd")->trigger();
        rig.action("PurchaseCmd")->trigger();
        QStringList kinds;
        for (const auto& shown : rig.dialogs.shown)
            kinds << shown.kind + QLatin1Char(' ') + shown.caption;
        QCOMPARE(kinds, (QStringList{"error ", "information ゲームクリア"}));
        QCOMPARE(rig.table()->topLevelItem(4)->text(1), QStringLiteral("○"));
    }

    void aPurchaseBeyondTheFundsChangesNothingButRestartsTheInterval()
    {
        Rig rig;
        rig.check({0, 1, 4});
        const int startsBefore = rig.window->Timer1.countdownStarts();
        rig.action("PurchaseCmd")->trigger();
        QVERIFY(rig.effects.calls.isEmpty());
        QCOMPARE(rig.panel(1), QStringLiteral("資金 ") + Money(50'000'000));
        QCOMPARE(rig.window->Timer1.countdownStarts(), startsBefore + 1);
    }

    void theClearBoxComesOnceWithTheClockAlreadyStopped()
    {
        Rig rig;
        rig.window->game().State.Funds = 1e12;
        QStringList speedsWhileShown;
        rig.dialogs.whileShown = [&] { speedsWhileShown << rig.checkedSpeeds().join(QLatin1Char(',')); };
        rig.check({0, 1, 2, 3});
        rig.action("PurchaseCmd")->trigger();
        QVERIFY(rig.dialogs.shown.empty());
        rig.check({4});
        rig.action("PurchaseCmd")->trigger();
        QCOMPARE(rig.dialogs.shown.size(), std::size_t{1});
        QCOMPARE(rig.dialogs.shown[0].caption, QStringLiteral("ゲームクリア"));
        QCOMPARE(rig.dialogs.shown[0].text,
                 QStringLiteral("おめでとうございます。すべての会社を買収しました。ゲームクリアです。"));
        QCOMPARE(speedsWhileShown, QStringList{"SpeedStopCmd"});
        QCOMPARE(rig.window->Timer1.interval(), 0);
        QCOMPARE(rig.panel(3), QStringLiteral("スピード：停止"));
    }

    // ---- Game clock ----

    void aMonthTickAdvancesAndRedisplays()
    {
        Rig rig;
        rig.window->Timer1Timer();
        QCOMPARE(rig.panel(0), QStringLiteral("2001年02月"));
        const TCompany& a = rig.window->game().State.Companies[0];
        QCOMPARE(rig.table()->topLevelItem(0)->text(2), Money(a.Value));
        QCOMPARE(rig.table()->topLevelItem(0)->text(4), QString::number(a.Tone));
    }

    void bankruptcyAndTheYear2101ShowTheirBoxesInOrderWithTheClockStopped()
    {
        Rig rig;
        rig.action("SpeedFastestCmd")->trigger();
        rig.window->game().State.CurrentDate = std::chrono::year{2100} / std::chrono::December / 1;
        rig.window->game().State.Funds = -10;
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
        rig.action("SpeedFastCmd")->trigger();
        rig.window->Timer1Timer();
        QCOMPARE(rig.panel(0), QStringLiteral("2101年01月"));
        QCOMPARE(rig.dialogs.shown.size(), std::size_t{2});
        const int startsBefore = rig.window->Timer1.countdownStarts();
        rig.action("SelectAllCmd")->trigger();
        QCOMPARE(rig.checks(), (QList<bool>{true, true, true, true, true}));
        rig.action("PurchaseCmd")->trigger();
        rig.action("SellCmd")->trigger();
        rig.action("FinancingCmd")->trigger();
        QCOMPARE(rig.window->Timer1.countdownStarts(), startsBefore); // not even paused
        QVERIFY(rig.effects.calls.isEmpty());
        QCOMPARE(rig.table()->topLevelItem(0)->text(1), QString());
    }

    void afterBankruptcyTheGamePlaysOnWithoutASecondBox()
    {
        Rig rig;
        rig.window->game().State.Funds = -10;
        rig.window->Timer1Timer();
        QCOMPARE(rig.dialogs.shown.size(), std::size_t{1});
        QCOMPARE(rig.checkedSpeeds(), QStringList{"SpeedStopCmd"});
        rig.action("SpeedFastestCmd")->trigger();
        QCOMPARE(rig.window->Timer1.interval(), 100);
        rig.window->Timer1Timer();
        QCOMPARE(rig.dialogs.shown.size(), std::size_t{1});
        QCOMPARE(rig.panel(0), QStringLiteral("2001年03月"));
    }

    void choosingASpeedRestartsTheCountdownOnlyWhenItChanges()
    {
        Rig rig;
        GameTimer& timer = rig.window->Timer1;
        int starts = timer.countdownStarts();
        rig.action("SpeedSlowCmd")->trigger(); // already slow
        QCOMPARE(timer.countdownStarts(), starts);
        QCOMPARE(rig.checkedSpeeds(), QStringList{"SpeedSlowCmd"});
        const struct { const char* name; int interval; const char* word; } speeds[] = {
            {"SpeedFastestCmd", 100, "最速"}, {"SpeedFastCmd", 1000, "速い"}, {"SpeedMiddleCmd", 2000, "普通"},
            {"SpeedSlowCmd", 3000, "遅い"}, {"SpeedStopCmd", 0, "停止"}};
        for (const auto& speed : speeds) {
            rig.action(speed.name)->trigger();
            QCOMPARE(timer.interval(), speed.interval);
            QCOMPARE(rig.panel(3), QStringLiteral("スピード：") + QString::fromUtf8(speed.word));
            QCOMPARE(rig.checkedSpeeds(), QStringList{QString::fromLatin1(speed.name)});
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
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        rig.table()->setFocus();
        QTest::keyClick(rig.table(), Qt::Key_Escape);
        QCOMPARE(rig.checkedSpeeds(), QStringList{"SpeedStopCmd"});
        QCOMPARE(rig.window->Timer1.interval(), 0);
    }

    void escapeReachesTheWindowsKeyHandlerEvenWithoutItsShortcut()
    {
        // The window sees every key before its controls: Esc stops the clock through the key
        // handler on its own, whatever becomes of the shortcut.
        Rig rig;
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        rig.action("SpeedStopCmd")->setShortcut(QKeySequence());
        rig.table()->setFocus();
        QTest::keyClick(rig.table(), Qt::Key_Escape);
        QCOMPARE(rig.checkedSpeeds(), QStringList{"SpeedStopCmd"});
        QCOMPARE(rig.window->Timer1.interval(), 0);
    }

    void theRunningClockAdvancesTheMonthOnItsOwn()
    {
        // Not through Timer1Timer called by hand: the timer itself must drive the month.
        Rig rig;
        rig.action("SpeedFastestCmd")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(rig.panel(0), QStringLiteral("2001年03月"), 10000);
        rig.action("SpeedStopCmd")->trigger();
        const QString stopped = rig.panel(0);
        QTest::qWait(300);
        QCOMPARE(rig.panel(0), stopped);
    }

    void controlAChecksEveryRowEvenWithTheTableFocused()
    {
        Rig rig;
        rig.window->show();
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        rig.table()->setFocus();
        QTest::keyClick(rig.table(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(rig.checks(), (QList<bool>{true, true, true, true, true}));
    }

    void selectionRulesReplaceTheChecksWithoutTouchingTheClock()
    {
        Rig rig;
        rig.check({3});
        const int starts = rig.window->Timer1.countdownStarts();
        rig.action("Select5ToneCmd")->trigger();
        QCOMPARE(rig.checks(), (QList<bool>{true, true, true, false, false}));
        rig.action("SelectUnder0ToneCmd")->trigger();
        QCOMPARE(rig.checks(), (QList<bool>{false, false, false, true, true}));
        rig.action("SelectAllPrivateCompanyCmd")->trigger();
        QCOMPARE(rig.checks(), (QList<bool>{false, false, false, false, false}));
        QCOMPARE(rig.window->Timer1.countdownStarts(), starts);
        // A month never touches the checks.
        rig.check({2});
        rig.window->Timer1Timer();
        QCOMPARE(rig.checks(), (QList<bool>{false, false, true, false, false}));
    }

    // ---- Restart and exit ----

    void restartAsksFirstAndComesBackAtTheSlowSpeed()
    {
        Rig rig;
        rig.action("SpeedFastestCmd")->trigger();
        rig.check({0});
        rig.action("PurchaseCmd")->trigger();
        rig.window->Timer1Timer();

        int starts = rig.window->Timer1.countdownStarts();
        rig.action("GameStartCmd")->trigger(); // answered No
        QCOMPARE(rig.dialogs.shown.back().kind, QStringLiteral("question"));
        QCOMPARE(rig.dialogs.shown.back().caption, QStringLiteral("確認"));
        QCOMPARE(rig.dialogs.shown.back().text, QStringLiteral("ゲームを最初からやり直します。よろしいですか？"));
        QCOMPARE(rig.panel(0), QStringLiteral("2001年02月"));
        QCOMPARE(rig.checkedSpeeds(), QStringList{"SpeedFastestCmd"});
        QCOMPARE(rig.window->Timer1.countdownStarts(), starts + 1);

        rig.dialogs.answers = {true};
        rig.sound.SoundOn = false; // the switches outlive a game
        rig.action("GameStartCmd")->trigger();
        QCOMPARE(rig.panel(0), QStringLiteral("2001年01月"));
        QCOMPARE(rig.panel(3), QStringLiteral("スピード：遅い"));
        QCOMPARE(rig.checkedSpeeds(), QStringList{"SpeedSlowCmd"});
        QCOMPARE(rig.checks(), (QList<bool>{false, false, false, false, false}));
        QCOMPARE(rig.table()->topLevelItem(0)->text(1), QString());
        QVERIFY(rig.window->Timer1.isTicking());
        QVERIFY(!rig.sound.SoundOn);
        QVERIFY(rig.sound.MusicOn);
    }

    void exitAsksFirstAndClosesOnlyOnYes()
    {
        Rig rig;
        rig.window->show();
        rig.action("ExitCmd")->trigger();
        QCOMPARE(rig.dialogs.shown.back().text, QStringLiteral("ゲームを終了しますか？"));
        QVERIFY(rig.window->isVisible());
        QVERIFY(rig.window->Timer1.isTicking());
        rig.dialogs.answers = {true};
        rig.action("ExitCmd")->trigger();
        QVERIFY(!rig.window->isVisible());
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

        rig.action("HintViewCmd")->trigger(); // hide the hints
        QVERIFY(!rig.action("HintViewCmd")->isChecked());
        rig.window->resize(600, 100);
        QCOMPARE(rig.window->frameGeometry().height(), 210);

        rig.action("HintViewCmd")->trigger(); // showing does not enlarge by itself...
        QCOMPARE(rig.window->frameGeometry().height(), 210);
        rig.window->resize(600, 200); // ...the next size change does
        QCOMPARE(rig.window->frameGeometry().height(), 274);
        QCOMPARE(rig.window->width(), 600); // wide enough already: left alone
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
            rig.action("HintViewCmd")->trigger();
            QVERIFY(hintPanel->isHidden());
            rig.action("HintViewCmd")->trigger();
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

    // ---- The history and its chart ----

    void theHistoryRecordsWhatTheGameDidMonthByMonth()
    {
        Rig rig;
        TMainForm& window = *rig.window;
        const TGameState& state = window.game().State;
        std::vector<TGameState> monthEnds; // the state as each month ended, just before the next tick
        std::vector<std::array<std::uint8_t, 5>> marks;
        // Runs a command through the window and works out from the state which companies it changed.
        const auto command = [&](const char* name, MonthRecord::Mark mark) {
            const TGameState before = state;
            rig.action(name)->trigger();
            for (int i = 0; i < 5; ++i) {
                const TCompany& was = before.Companies[i];
                const TCompany& is = state.Companies[i];
                const bool changed = mark == MonthRecord::Bought  ? !was.PrivateCompany && is.PrivateCompany
                                     : mark == MonthRecord::Sold ? was.PrivateCompany && !is.PrivateCompany
                                                                 : is.Tone == was.Tone + 1;
                if (changed)
                    marks.back()[i] |= mark;
            }
        };
        for (int month = 0; month < 48; ++month) {
            marks.push_back({});
            if (month == 0) {
                rig.check({0, 1});
                command("PurchaseCmd", MonthRecord::Bought);
            }
            if (month % 5 == 2) {
                rig.action("SelectAllPrivateCompanyCmd")->trigger();
                command("FinancingCmd", MonthRecord::Financed);
            }
            if (month == 20) {
                rig.action("SelectAllNotCmd")->trigger();
                rig.check({0});
                command("SellCmd", MonthRecord::Sold);
                rig.check({2});
                command("PurchaseCmd", MonthRecord::Bought); // A社 again and C社, if the funds allow
            }
            monthEnds.push_back(state);
            window.Timer1Timer();
        }
        monthEnds.push_back(state);
        marks.push_back({});

        const auto months = window.history().Months();
        QCOMPARE(months.size(), monthEnds.size());
        int marked = 0;
        for (std::size_t m = 0; m < months.size(); ++m) {
            const MonthRecord& record = months[m];
            const TGameState& expected = monthEnds[m];
            QCOMPARE(record.Month, expected.CurrentDate.year() / expected.CurrentDate.month());
            QCOMPARE(record.Funds, expected.Funds);
            QCOMPARE(record.TotalIncome, expected.TotalIncome);
            for (int i = 0; i < 5; ++i) {
                const MonthRecord::Company& company = record.Companies[i];
                QCOMPARE(company.Value, expected.Companies[i].Value);
                QCOMPARE(company.Income, expected.Companies[i].Income);
                QCOMPARE(company.Tone, expected.Companies[i].Tone);
                QCOMPARE(company.Owned, expected.Companies[i].PrivateCompany);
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
        for (int month = 0; month < 1203; ++month) // three ticks past the year 2101
            window.Timer1Timer();
        QCOMPARE(rig.dialogs.texts().back(), QStringLiteral("2101年になりました。ゲームオーバーです。"));
        QCOMPARE(window.history().size(), std::size_t{1201});
        QCOMPARE(window.history().Months().back().Month, std::chrono::year{2101} / std::chrono::January);

        rig.dialogs.answers = {true};
        rig.action("GameStartCmd")->trigger();
        QCOMPARE(window.history().size(), std::size_t{1});
        const MonthRecord& opening = window.history().Months().front();
        QCOMPARE(opening.Month, std::chrono::year{2001} / std::chrono::January);
        QCOMPARE(opening.Funds, 50'000'000.0);
        QCOMPARE(opening.Companies[4].Value, 100'000'000.0);
        window.Timer1Timer();
        QCOMPARE(window.history().size(), std::size_t{2});

        // A game frozen long before its history is full adds nothing either.
        window.game().State.CurrentDate = std::chrono::year{2100} / std::chrono::December / 1;
        for (int month = 0; month < 3; ++month)
            window.Timer1Timer();
        QCOMPARE(window.history().size(), std::size_t{3});
        QCOMPARE(window.history().Months().back().Month, std::chrono::year{2101} / std::chrono::January);
    }

    void theChartOpensOneWindowHoweverOftenItIsChosenAndLeavesTheClockRunning()
    {
        Rig rig;
        TMainForm& window = *rig.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(window.findChildren<HistoryChartWindow*>().isEmpty()); // not made before it is asked for
        rig.action("SpeedFastestCmd")->trigger();
        const int starts = window.Timer1.countdownStarts();

        rig.action("HistoryCmd")->trigger();
        rig.action("HistoryCmd")->trigger();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(rig.table(), Qt::Key_R, Qt::ControlModifier);
        const QList<HistoryChartWindow*> charts = window.findChildren<HistoryChartWindow*>();
        QCOMPARE(charts.size(), 1);
        HistoryChartWindow* chart = charts.front();
        QVERIFY(chart->isVisible());
        QVERIFY(chart->isWindow());
        QVERIFY(!chart->isModal());
        QCOMPARE(chart->accessibleName(), QStringLiteral("推移グラフ"));
        QVERIFY(window.Timer1.isTicking());
        QCOMPARE(window.Timer1.countdownStarts(), starts); // never paused
        QVERIFY(rig.dialogs.shown.empty());

        // It follows the game as the months pass.
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        const QImage before = chart->View()->grab().toImage();
        window.Timer1Timer();
        QVERIFY(chart->View()->grab().toImage() != before);

        // Esc stops the clock from the chart too, since the game runs on behind it.
        chart->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(chart));
        QTest::keyClick(chart, Qt::Key_Escape);
        QCOMPARE(rig.checkedSpeeds(), QStringList{"SpeedStopCmd"});
        QVERIFY(chart->isVisible());

        // Closed and chosen again, it is the same window.
        chart->close();
        QVERIFY(!chart->isVisible());
        rig.action("HistoryCmd")->trigger();
        QCOMPARE(window.findChildren<HistoryChartWindow*>(), charts);
        QVERIFY(chart->isVisible());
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
        rig.action("AboutCmd")->trigger();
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
        rig.action("HelpTopicSearch1")->trigger();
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
        QWidget* help = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QStringLiteral("HelpWindow"))
                help = window;
        QVERIFY(rig.dialogs.shown.empty());
        QVERIFY(help);
        QVERIFY(help->isVisible());
        auto* tabs = help->findChild<QTabWidget*>(QStringLiteral("HelpTabs"));
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("目次"));
    }

    void theVolumeCommandStartsTheVolumeControl()
    {
        Rig rig;
        rig.action("VolumeCmd")->trigger();
        QCOMPARE(rig.volumeLaunches, 1);
        QVERIFY(rig.dialogs.shown.empty());
    }

    void withoutAVolumeControlTheVolumeCommandSaysWhatToInstallWithTheClockPaused()
    {
        Rig rig;
        rig.volumeControlInstalled = false;
        bool clockRanUnderTheBox = true;
        rig.dialogs.whileShown = [&] { clockRanUnderTheBox = rig.window->Timer1.isEnabled(); };
        rig.action("VolumeCmd")->trigger();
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
        QCOMPARE(rig.panel(4), QString());
        rig.window->ShowSoundStatus(QStringLiteral("音楽なし"), QStringLiteral("理由"));
        QCOMPARE(rig.panel(4), QStringLiteral("音楽なし"));
        QCOMPARE(rig.window->findChild<QLabel*>(QStringLiteral("StatusPanel4"))->toolTip(), QStringLiteral("理由"));
        rig.window->ShowSoundStatus(QString(), QString());
        QCOMPARE(rig.panel(4), QString());
    }
};

QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
