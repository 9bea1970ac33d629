// SPDX-License-Identifier: GPL-3.0-or-later
// The main window plays the game as the rules say: start-up, display, clock, commands, dialogs,
// resizing and hints, driven through its real widgets and actions offscreen.
#include <QAction>
#include <QApplication>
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
#include "HorizontalUpDown.h"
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

QString Money(double yen) { return QLocale::system().toCurrencyString(yen); }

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

    explicit Rig(bool songMissing = false)
    {
        if (songMissing)
            music.broken.insert("music001.mid");
        window = std::make_unique<TMainForm>(sound, dialogs, [] { return Noon(); });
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

    void aMissingSongIsReportedOnceAndStartUpGoesOn()
    {
        Rig rig(true);
        QCOMPARE(rig.dialogs.shown.size(), std::size_t{1});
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
        QCOMPARE(rig.panel(1), QStringLiteral("資金 ") + QLocale::system().toCurrencyString(-1'234'567.0));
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
        };
        for (const Row& row : rows) {
            QAction* act = rig.action(row.name);
            QVERIFY2(act, row.name);
            QCOMPARE(act->text(), QString::fromUtf8(row.caption));
            QCOMPARE(act->statusTip(), QString::fromUtf8(row.hint));
            QCOMPARE(act->shortcut(), row.shortcut);
            QCOMPARE(act->isChecked(), row.checked);
        }
        QCOMPARE(rig.window->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly).size(), 32);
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
            "ゲーム(&G): GameStartCmd - SoundCmd MusicCmd - VolumeCmd - ExitCmd",
            "スピード(&M): SpeedFastestCmd SpeedFastCmd SpeedMiddleCmd SpeedSlowCmd SpeedStopCmd",
            "選択(&S): SelectAllCmd SelectAllNotCmd SelectAllPrivateCompanyCmd SelectAllNotPrivateCompanyCmd "
            "Select5ToneCmd SelectOver4ToneCmd SelectOver3ToneCmd SelectOver2ToneCmd SelectOver1ToneCmd "
            "SelectOver0ToneCmd SelectUnder0ToneCmd SelectUnderMinus1ToneCmd SelectUnderMinus2ToneCmd "
            "SelectUnderMinus3ToneCmd SelectUnderMinus4ToneCmd SelectMinus5ToneCmd",
            "命令(&C): PurchaseCmd SellCmd FinancingCmd",
            "ヘルプ(&H): HelpTopicSearch1 - HintViewCmd - AboutCmd",
        }));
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
