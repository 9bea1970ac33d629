// SPDX-License-Identifier: GPL-3.0-or-later
// Every menu item and button runs the command it names: the company commands with their effects and
// notices, the selection rules, restart and exit, and a failure in any handler is told and survived.
#include <QTest>

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <functional>
#include <stdexcept>

#include "GameAppearance.h"
#include "GameNumberDialog.h"
#include "ShownWindow.h"
#include "MainFormRig.h"

namespace {

// The tone a tone item of the 選択 menu names: "調子が 5 の会社を選択", "調子が-1 以下の会社を選択".
QRegularExpressionMatch ToneItem(const QString& caption)
{
    // Group 1 is the signed digit and group 2 the comparison. The space before the number is
    // optional because a negative tone is written without it: "調子が-1 以下の会社を選択" gives "-1" and
    // "以下の". Static, so the pattern is built once for all calls.
    static const QRegularExpression pattern(QStringLiteral("^調子が ?(-?\\d) (の|以上の|以下の)会社を選択$"));
    return pattern.match(caption);
}

// The number in a tone caption. A caption the pattern does not match ends the whole test run
// through qFatal, so a reworded or new kind of item cannot slip by as tone 0.
int ToneNamed(const QString& caption)
{
    const QRegularExpressionMatch match = ToneItem(caption);
    if (!match.hasMatch())
        qFatal("not a tone item: %s", qPrintable(caption));
    return match.captured(1).toInt();
}

// Whether a selection item's caption promises to check a company of this tone, owned or not.
bool Promises(const QString& caption, int tone, bool owned)
{
    // The four group items are told by their exact captions, the accelerator included. They must
    // be handled before ToneNamed, which accepts tone items only.
    if (caption == QStringLiteral("すべて選択(&A)"))
        return true;
    if (caption == QStringLiteral("すべて非選択"))
        return false;
    if (caption == QStringLiteral("自社をすべて選択"))
        return owned;
    if (caption == QStringLiteral("自社以外をすべて選択"))
        return !owned;
    const int named = ToneNamed(caption);
    const QString how = ToneItem(caption).captured(2);
    // A plain "の" means exactly that tone and falls through to the last comparison. For "調子が 0
    // 以下の会社を選択", tone -1 gives -1 <= 0 and is promised, tone 1 is not.
    return how == QStringLiteral("以上の") ? tone >= named : how == QStringLiteral("以下の") ? tone <= named : tone == named;
}

} // namespace

// Qt Test runs each private slot below as one test, after initTestCase. Every test builds its own
// Rig, so funds, checks, dialogs and logged sounds do not carry over. A failed QCOMPARE or QVERIFY
// returns from its slot at once.
class MainFormCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallGameAppearance(*qApp); }

    // ---- Menus and buttons ----

    void eachSelectItemChecksExactlyTheRowsItsCaptionNames()
    {
        Rig rig;
        const QList<QAction*> items = rig.menuItems("選択(&S)");
        QCOMPARE(items.size(), 16);
        // Markets that put every tone beside its neighbours; B社 and D社 owned.
        const int markets[][5] = {{-5, -4, -3, -2, -1}, {-1, 0, 1, 2, 3}, {1, 2, 3, 4, 5}, {5, -5, 0, 4, -4}};
        for (const auto& tones : markets) {
            for (int i = 0; i < 5; ++i) {
                rig.state().Companies[i].Tone = static_cast<std::int8_t>(tones[i]);
                // Rows 1 and 3 are the owned ones. Only the game state is written and the table is
                // not refreshed here, so an item passes by following the state.
                rig.state().Companies[i].PrivateCompany = i % 2 == 1;
            }
            for (QAction* item : items) {
                // Rows 0, 2 and 4 start checked and the owned rows 1 and 3 unchecked. "自社をすべて選択"
                // therefore has to flip all five: it must clear as well as set.
                for (int i = 0; i < 5; ++i) // the rule replaces whatever was checked before
                    rig.table()->topLevelItem(i)->setCheckState(0, i % 2 ? Qt::Unchecked : Qt::Checked);
                item->trigger();
                QList<bool> promised;
                for (int i = 0; i < 5; ++i)
                    promised << Promises(item->text(), tones[i], i % 2 == 1);
                QVERIFY2(rig.checks() == promised, qPrintable(item->text()));
            }
        }
        // After the four group items, the tone items run from the best tone down to the worst.
        int previous = 5;
        for (QAction* item : items.mid(4)) {
            const int tone = ToneNamed(item->text());
            // Equal neighbours are allowed, since one tone can have several items, such as the
            // exact one and a comparison. Starting from 5 also rules out an item naming a higher
            // tone.
            QVERIFY2(tone <= previous, qPrintable(item->text()));
            previous = tone;
        }
    }

    void everyOtherMenuItemRunsTheCommandItNames()
    {
        // One row of the table: the menu and item captions as the player sees them, and a check
        // that looks for the command's own trace in the rig afterwards.
        struct Item {
            const char* menu;
            const char* item;
            std::function<bool(Rig&)> ran;
        };
        const auto asked = [](const char* text) {
            // The emptiness test comes first because back() on an empty list is undefined. The
            // lambda keeps only the pointer, which is fine for the string literals passed to it.
            return [text](Rig& rig) { return !rig.dialogs.shown.empty() && rig.dialogs.shown.back().text == QString::fromUtf8(text); };
        };
        // The rows stand in the order of the menus, since the list of tried items is compared with
        // the real menus in order at the end. A new, moved or renamed item in these three menus
        // needs its row changed here too.
        const Item items[] = {
            {"ゲーム(&G)", "最初から(&I)", asked("ゲームを最初からやり直します。よろしいですか？")},
            {"ゲーム(&G)", "ゲーム番号(&N)...", [](Rig& rig) { return !rig.dialogs.shown.empty() && rig.dialogs.shown.back().caption == QStringLiteral("ゲーム番号"); }},
            {"ゲーム(&G)", "推移グラフ(&R)", [](Rig&) { return ShownWindow(QStringLiteral("HistoryChartWindow")) != nullptr; }},
            {"ゲーム(&G)", "効果音(&S)", [](Rig& rig) { return !rig.sound.SoundOn && !rig.window->SoundCmd->isChecked(); }},
            {"ゲーム(&G)", "音楽(&M)", [](Rig& rig) { return !rig.sound.MusicOn && rig.music.calls.endsWith(QStringLiteral("stop")); }},
            {"ゲーム(&G)", "ボリューム コントロール を起動(&V)", [](Rig& rig) { return rig.volumeLaunches == 1; }},
            {"ゲーム(&G)", "終了(&X)", asked("ゲームを終了しますか？")},
            {"命令(&C)", "買収(&P)", [](Rig& rig) { return rig.state().Companies[0].PrivateCompany && rig.effects.calls.contains(QStringLiteral("open sound001.wav")); }},
            {"命令(&C)", "売却(&L)", [](Rig& rig) { return !rig.state().Companies[1].PrivateCompany && rig.effects.calls.contains(QStringLiteral("open sound002.wav")); }},
            {"命令(&C)", "資金投入(&F)", [](Rig& rig) { return rig.state().Companies[1].Tone == 1 && rig.effects.calls.contains(QStringLiteral("open sound003.wav")); }},
            {"ヘルプ(&H)", "トピックの検索(&T)", [](Rig& rig) { return rig.dialogs.shown.size() == 1 && rig.dialogs.shown[0].text.contains(QStringLiteral("/nonexistent/")); }},
            {"ヘルプ(&H)", "ヒント表示(&H)", [](Rig& rig) { return rig.window->findChild<QWidget*>(QStringLiteral("HintPanel"))->isHidden(); }},
            {"ヘルプ(&H)", "バージョン情報(&A)", [](Rig& rig) { return !rig.dialogs.shown.empty() && rig.dialogs.shown.back().kind == QStringLiteral("dialog"); }},
        };
        QStringList listed;
        // This rig only supplies the captions and no command is run on it. Its menuItems leaves
        // separators out, so they need no rows.
        const Rig untouched;
        for (const char* menu : {"ゲーム(&G)", "命令(&C)", "ヘルプ(&H)"})
            for (QAction* item : untouched.menuItems(menu))
                listed << QString::fromUtf8(menu) + QLatin1Char(' ') + item->text();
        QStringList tried;
        for (const Item& item : items) {
            // A fresh rig for each row, so that a dialog or sound left by one command cannot
            // satisfy the check of the next.
            Rig rig;
            // A company to act on: A社 checked and for sale; B社 owned, checked, at tone 0.
            rig.check({0, 1});
            // With both rows checked, one setup serves all three company commands: 買収 has A社 to
            // buy, 売却 has B社 to sell, and 資金投入 can lift B社 from tone 0 to the expected 1.
            rig.state().Companies[1].PrivateCompany = true;
            rig.state().Companies[1].Tone = 0;
            // No help file is at this path, so the topics command ends in a single box, and the
            // path in its text shows that this setting was used.
            rig.window->HelpFile = QStringLiteral("/nonexistent/zamiroka.html");
            rig.menu(item.menu, item.item)->trigger();
            QVERIFY2(item.ran(rig), item.item);
            tried << QString::fromUtf8(item.menu) + QLatin1Char(' ') + QString::fromUtf8(item.item);
        }
        QCOMPARE(tried, listed); // and no item of these menus goes untried
    }

    void eachButtonRunsTheCommandItShowsAndHintsAtIt()
    {
        const struct {
            const char* button;
            std::function<bool(Rig&)> ran;
        } buttons[] = {
            {"Button1", [](Rig& rig) { return rig.state().Companies[0].PrivateCompany; }},
            {"Button2", [](Rig& rig) { return !rig.state().Companies[1].PrivateCompany; }},
            {"Button3", [](Rig& rig) { return rig.state().Companies[1].Tone == 1; }},
            {"Button4", [](Rig& rig) { return rig.window->Timer1.interval() == 0 && rig.panel(3) == QStringLiteral("スピード：停止"); }},
        };
        for (const auto& button : buttons) {
            Rig rig;
            rig.check({0, 1});
            rig.state().Companies[1].PrivateCompany = true;
            rig.state().Companies[1].Tone = 0;
            auto* push = rig.window->findChild<QPushButton*>(QString::fromLatin1(button.button));
            // The menu item of the same caption: the button does what it does, and hints at it the same way.
            QAction* command = nullptr;
            // Buttons 1 to 3 have their counterparts among the company commands and Button4 in the
            // speed menu. The match is on the full caption, so a button and its item must be
            // worded alike.
            for (const char* menu : {"命令(&C)", "スピード(&M)"})
                for (QAction* item : rig.menuItems(menu))
                    if (item->text() == push->text())
                        command = item;
            // Must hold before the hints are compared, because command is dereferenced there.
            QVERIFY2(command, button.button);
            QVERIFY(!push->toolTip().isEmpty());
            QCOMPARE(push->toolTip(), command->toolTip());
            QTest::mouseClick(push, Qt::LeftButton);
            QVERIFY2(button.ran(rig), button.button);
        }
    }

    void noTwoActionsShareAKeyAndMenuHintsStayInTheStatusBar()
    {
        Rig rig;
        QList<QKeySequence> shortcuts;
        // Only the window's own actions are looked at, not those belonging to child widgets.
        for (QAction* act : rig.window->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
            if (!act->shortcut().isEmpty()) {
                // Qt treats a key shared by two active actions as ambiguous and triggers neither,
                // so a duplicate would silently disable both commands.
                QVERIFY2(!shortcuts.contains(act->shortcut()), qPrintable(act->shortcut().toString()));
                shortcuts << act->shortcut();
            }
        // Keeps the loop above from passing on nothing: with no actions found there would be no
        // duplicates either.
        QVERIFY(shortcuts.size() >= 4); // Esc, Ctrl+A, F1, Ctrl+R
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
        // Countdown starts are compared as a difference, because showing the window may already
        // have started the clock.
        const int startsBefore = window.Timer1.countdownStarts();
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        // The file is opened once and then played for each company bought: two companies, one
        // "open" and two "play".
        QCOMPARE(rig.effects.calls, (QStringList{"open sound001.wav", "play", "play"}));
        QCOMPARE(rig.table()->topLevelItem(0)->text(1), QStringLiteral("○"));
        QCOMPARE(rig.table()->topLevelItem(1)->text(1), QStringLiteral("○"));
        // The game starts with 50,000,000. A社 costs 10,000,000 and B社 30,000,000, which leaves
        // 10,000,000.
        QCOMPARE(rig.panel(1), QStringLiteral("資金 ") + Money(10'000'000));
        QCOMPARE(window.Timer1.countdownStarts(), startsBefore + 1); // paused, then resumed
        QVERIFY(window.Timer1.isTicking());
        QCOMPARE(rig.checks(), (QList<bool>{true, true, false, false, false})); // the selection stays

        // Both rows are still checked, but A社 stands at the top tone 5 and gets no money. B社 goes
        // from 3 to 4, and the funds from 10,000,000 to 7,000,000.
        rig.state().Companies[1].Tone = 3;
        rig.window->FinancingCmd->trigger(); // only B社 is below tone 5: 3,000,000
        QCOMPARE(rig.panel(1), QStringLiteral("資金 ") + Money(7'000'000));
        QCOMPARE(rig.table()->topLevelItem(1)->text(4), QStringLiteral("4"));

        rig.check({0});
        // rig.check only sets checks and never clears any, so B社 has to be unchecked by hand to
        // sell A社 alone.
        window.findChild<QTreeWidget*>()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        rig.window->SellCmd->trigger();
        // The log runs on through the whole test, so this list also shows that the financing and
        // the sale each opened their own file and played it once.
        QCOMPARE(rig.effects.calls, (QStringList{"open sound001.wav", "play", "play", "open sound003.wav", "play",
                                                 "open sound002.wav", "play"}));
        // A社 was bought for 10,000,000 and brings in 5,000,000: 7,000,000 + 5,000,000 =
        // 12,000,000.
        QCOMPARE(rig.panel(1), QStringLiteral("資金 ") + Money(12'000'000));
        QVERIFY(rig.dialogs.shown.empty());
    }

    void withEffectsOffCommandsAreSilentUntilSwitchedOnAgain()
    {
        Rig rig;
        rig.window->SoundCmd->trigger();
        QVERIFY(!rig.window->SoundCmd->isChecked());
        rig.check({0});
        rig.window->PurchaseCmd->trigger();
        // Nothing is logged at all, not even an "open": with effects off the file is not touched,
        // while the purchase itself goes through.
        QVERIFY(rig.effects.calls.isEmpty());
        QVERIFY(rig.state().Companies[0].PrivateCompany);
        rig.window->SoundCmd->trigger();
        QVERIFY(rig.window->SoundCmd->isChecked());
        rig.window->SellCmd->trigger();
        // A社 is still checked from the purchase, so the sale has a company to act on. The purchase
        // made in silence is not played afterwards.
        QCOMPARE(rig.effects.calls, (QStringList{"open sound002.wav", "play"}));
    }

    void aBrokenEffectIsReportedOnceAndTheCommandCompletes()
    {
        Rig rig;
        rig.effects.broken.insert("sound001.wav");
        // Enough to buy all five companies at once. That also clears the game, which is where the
        // information box below comes from.
        rig.state().Funds = 1e12;
        rig.menu("選択(&S)", "すべて選択(&A)")->trigger();
        rig.window->PurchaseCmd->trigger();
        // Waits with the event loop running, because the error box comes only after the command
        // has returned. Five purchases with one broken file must still give a single error box.
        QTRY_COMPARE(rig.dialogs.shown.size(), std::size_t{2});
        QStringList kinds;
        for (const auto& shown : rig.dialogs.shown)
            kinds << shown.kind + QLatin1Char(' ') + shown.caption;
        // The file is read after the command: its box comes after the command's own.
        QCOMPARE(kinds, (QStringList{"information ゲームクリア", "error "}));
        QCOMPARE(rig.table()->topLevelItem(4)->text(1), QStringLiteral("○"));
    }

    void aPurchaseBeyondTheFundsChangesNothingButRestartsTheInterval()
    {
        Rig rig;
        // A社 and B社 together cost 40,000,000 and would fit into the 50,000,000, but the third does
        // not. The purchase is all or nothing, so the two affordable ones are not bought either.
        rig.check({0, 1, 4});
        const int startsBefore = rig.window->Timer1.countdownStarts();
        rig.window->PurchaseCmd->trigger();
        QVERIFY(rig.effects.calls.isEmpty());
        QCOMPARE(rig.panel(1), QStringLiteral("資金 ") + Money(50'000'000));
        // Even a refused command pauses the clock and resumes it, so the month's countdown begins
        // anew.
        QCOMPARE(rig.window->Timer1.countdownStarts(), startsBefore + 1);
    }

    void theClearBoxComesOnceWithTheClockAlreadyStopped()
    {
        Rig rig;
        rig.state().Funds = 1e12;
        QStringList speedsWhileShown;
        // Reads the checked speed while the box is up. Looking only after the command could not
        // tell a clock stopped before the box from one stopped after it.
        rig.dialogs.whileShown = [&] { speedsWhileShown << rig.checkedSpeeds().join(QLatin1Char(',')); };
        rig.check({0, 1, 2, 3});
        rig.window->PurchaseCmd->trigger();
        // Four companies out of five are not enough for the box.
        QVERIFY(rig.dialogs.shown.empty());
        rig.check({4});
        rig.window->PurchaseCmd->trigger();
        QCOMPARE(rig.dialogs.shown.size(), std::size_t{1});
        QCOMPARE(rig.dialogs.shown[0].caption, QStringLiteral("ゲームクリア"));
        QCOMPARE(rig.dialogs.shown[0].text,
                 QStringLiteral("おめでとうございます。すべての会社を買収しました。ゲームクリアです。"));
        // A list of exactly one entry proves two things: the box came once, and the stop speed was
        // already checked at that moment.
        QCOMPARE(speedsWhileShown, QStringList{"SpeedStopCmd"});
        QCOMPARE(rig.window->Timer1.interval(), 0);
        QCOMPARE(rig.panel(3), QStringLiteral("スピード：停止"));
    }

    void selectionRulesReplaceTheChecksWithoutTouchingTheClock()
    {
        Rig rig;
        // D社 is checked first so that the next rule has something to clear: its tone is not 5.
        rig.check({3});
        const int starts = rig.window->Timer1.countdownStarts();
        rig.menu("選択(&S)", "調子が 5 の会社を選択")->trigger();
        QCOMPARE(rig.checks(), (QList<bool>{true, true, true, false, false}));
        rig.menu("選択(&S)", "調子が 0 以下の会社を選択")->trigger();
        QCOMPARE(rig.checks(), (QList<bool>{false, false, false, true, true}));
        // No company is owned in a new game, so this rule leaves every row unchecked and does not
        // keep the earlier checks.
        rig.menu("選択(&S)", "自社をすべて選択")->trigger();
        QCOMPARE(rig.checks(), (QList<bool>{false, false, false, false, false}));
        QCOMPARE(rig.window->Timer1.countdownStarts(), starts);
        // A month never touches the checks.
        rig.check({2});
        // Calls the timer's handler directly, which advances one month without waiting for the
        // interval.
        rig.window->Timer1Timer();
        QCOMPARE(rig.checks(), (QList<bool>{false, false, true, false, false}));
    }

    // ---- Failures ----

    void aFailureInAnyHandlerIsToldAndTheGameGoesOn()
    {
        Rig rig;
        bool clockRanUnderTheBox = false;
        // The flag is only ever raised, so a clock running under either of the two boxes is
        // remembered until the check at the end.
        rig.dialogs.whileShown = [&] { clockRanUnderTheBox = clockRanUnderTheBox || rig.window->Timer1.isEnabled(); };
        QAction* volume = rig.menu("ゲーム(&G)", "ボリューム コントロール を起動(&V)");
        // A failure that explains itself is told in its own words...
        rig.volumeFault = [] { throw std::runtime_error("音量の設定を読めません。"); };
        volume->trigger();
        // ...anything else as a failure the game did not expect.
        rig.volumeFault = [] { throw 42; };
        volume->trigger();
        QCOMPARE(rig.dialogs.shown.size(), 2U);
        QCOMPARE(rig.dialogs.shown[0].kind, QStringLiteral("error"));
        QCOMPARE(rig.dialogs.shown[0].text, QStringLiteral("音量の設定を読めません。"));
        QCOMPARE(rig.dialogs.shown[1].kind, QStringLiteral("error"));
        QCOMPARE(rig.dialogs.shown[1].text, QStringLiteral("予期しないエラーが発生しました。"));
        QVERIFY(!clockRanUnderTheBox);
        QVERIFY(rig.window->Timer1.isTicking());
        rig.window->Timer1Timer();
        // January to February: the month handler still works after both failures.
        QCOMPARE(rig.panel(0), QStringLiteral("2001年02月"));
    }

    void aFailureInTheMiddleOfACommandLeavesTheClockRunningAndTheCommandDone()
    {
        Rig rig;
        // Breaks the command while its effect plays, at a point where the clock is paused and the
        // purchase is already in the game state.
        rig.effects.playing = [] { throw std::runtime_error("効果音の装置が応答しません。"); };
        bool clockRanUnderTheBox = false;
        rig.dialogs.whileShown = [&] { clockRanUnderTheBox = clockRanUnderTheBox || rig.window->Timer1.isEnabled(); };
        const int starts = rig.window->Timer1.countdownStarts();
        rig.check({0});
        rig.window->PurchaseCmd->trigger();
        QCOMPARE(rig.dialogs.texts(), QStringList{"効果音の装置が応答しません。"});
        QVERIFY(!clockRanUnderTheBox);
        QVERIFY(rig.window->Timer1.isTicking()); // not left paused by the command cut short
        // Asks only for at least one new start, not for an exact number, since the command and the
        // error box may each pause and resume the clock.
        QVERIFY(rig.window->Timer1.countdownStarts() > starts);
        QVERIFY(rig.state().Companies[0].PrivateCompany); // the game had done its part

        // The next command goes through whole.
        rig.effects.playing = nullptr;
        rig.window->SellCmd->trigger();
        QCOMPARE(rig.table()->topLevelItem(0)->text(1), QString());
        // 50,000,000 less 10,000,000 for A社, plus 5,000,000 from its sale. The sum comes out only
        // if the interrupted purchase was charged exactly once.
        QCOMPARE(rig.panel(1), QStringLiteral("資金 ") + Money(45'000'000));
    }

    // ---- Restart and exit ----

    void restartAsksFirstAndComesBackAtTheSlowSpeed()
    {
        Rig rig;
        // The fastest speed, an owned and checked company and a passed month all differ from a new
        // game, so each reset checked below is visible.
        rig.window->SpeedFastestCmd->trigger();
        rig.check({0});
        rig.window->PurchaseCmd->trigger();
        rig.window->Timer1Timer();

        int starts = rig.window->Timer1.countdownStarts();
        // No answer has been prepared, and the recorded question then counts as No.
        rig.menu("ゲーム(&G)", "最初から(&I)")->trigger(); // answered No
        QCOMPARE(rig.dialogs.shown.back().kind, QStringLiteral("question"));
        QCOMPARE(rig.dialogs.shown.back().caption, QStringLiteral("確認"));
        QCOMPARE(rig.dialogs.shown.back().text, QStringLiteral("ゲームを最初からやり直します。よろしいですか？"));
        QCOMPARE(rig.panel(0), QStringLiteral("2001年02月"));
        QCOMPARE(rig.checkedSpeeds(), QStringList{"SpeedFastestCmd"});
        // Asking pauses the clock, and the refusal resumes it with a fresh countdown while month
        // and speed stay as they were.
        QCOMPARE(rig.window->Timer1.countdownStarts(), starts + 1);

        // Prepares a Yes for the next question.
        rig.dialogs.answers = {true};
        rig.sound.SoundOn = false; // the switches outlive a game
        rig.menu("ゲーム(&G)", "最初から(&I)")->trigger();
        QCOMPARE(rig.panel(0), QStringLiteral("2001年01月"));
        QCOMPARE(rig.panel(3), QStringLiteral("スピード：遅い"));
        QCOMPARE(rig.checkedSpeeds(), QStringList{"SpeedSlowCmd"});
        QCOMPARE(rig.checks(), (QList<bool>{false, false, false, false, false}));
        QCOMPARE(rig.table()->topLevelItem(0)->text(1), QString());
        QVERIFY(rig.window->Timer1.isTicking());
        QVERIFY(!rig.sound.SoundOn);
        QVERIFY(rig.sound.MusicOn);
    }

    // The same number and the same commands in the same months give the same game; the window
    // starts it only after the restart question, like any new game.
    void startingByNumberAsksFirstThenPlaysThatGame()
    {
        Rig rig;
        rig.window->SpeedFastestCmd->trigger();
        const std::uint32_t first = rig.window->session().Seed();
        QString shownNumber;
        bool pausedUnder = false;
        bool openAfterNo = false;
        // Plays the user while the dialog is open. The cast holds because the number dialog is the
        // only one this test opens. Returning dialog.result() passes on whether the dialog was
        // accepted.
        rig.dialogs.runDialog = [&](QDialog& dialog) {
            auto& numbers = static_cast<GameNumberDialog&>(dialog);
            shownNumber = numbers.CurrentNumber->text();
            pausedUnder = !rig.window->Timer1.isTicking();
            // Full-width digits, as a Japanese input method can produce them. They must be read as
            // the number 12345, which the seed check further down confirms.
            numbers.NumberField->setText(QStringLiteral("１２３４５"));
            QTest::mouseClick(numbers.StartButton, Qt::LeftButton);
            // After a No the dialog must not be accepted and must keep the typed number. The
            // second run, answered Yes, overwrites this flag, so it is checked before that.
            openAfterNo = dialog.result() != QDialog::Accepted && numbers.NumberField->text() == QStringLiteral("１２３４５");
            return dialog.result();
        };
        // Moves the game to February, so that a refused start can be told from a new game, which
        // shows January.
        rig.window->Timer1Timer();
        rig.menu("ゲーム(&G)", "ゲーム番号(&N)...")->trigger(); // the question answered No
        QCOMPARE(shownNumber, QString::number(first));
        QVERIFY(pausedUnder);
        QCOMPARE(rig.dialogs.shown.back().text, QStringLiteral("ゲームを最初からやり直します。よろしいですか？"));
        QVERIFY(openAfterNo);
        QCOMPARE(rig.window->session().Seed(), first);
        QCOMPARE(rig.panel(0), QStringLiteral("2001年02月"));
        QVERIFY(rig.window->Timer1.isTicking());

        rig.dialogs.answers = {true};
        rig.menu("ゲーム(&G)", "ゲーム番号(&N)...")->trigger();
        QCOMPARE(rig.window->session().Seed(), 12345u);
        QCOMPARE(rig.panel(0), QStringLiteral("2001年01月"));
        QCOMPARE(rig.checkedSpeeds(), QStringList{"SpeedSlowCmd"});
        // A second game without any window, started from the same number. With no commands given
        // to either, 24 months must bring the same company values.
        GameSession same;
        same.NewGame(12345);
        for (int month = 0; month < 24; ++month) {
            rig.window->Timer1Timer();
            same.AdvanceMonth();
        }
        for (int i = 0; i < 5; ++i)
            QCOMPARE(rig.state().Companies[i].Value, same.State().Companies[i].Value);
        QCOMPARE(rig.table()->topLevelItem(4)->text(2), Money(same.State().Companies[4].Value));
    }

    void closingTheNumberDialogStartsNothing()
    {
        Rig rig;
        rig.window->Timer1Timer();
        rig.dialogs.runDialog = [](QDialog& dialog) {
            // click() runs the connected handlers before it returns, so the result is settled when
            // it is read on the next line.
            static_cast<GameNumberDialog&>(dialog).CloseButton->click();
            return dialog.result();
        };
        rig.menu("ゲーム(&G)", "ゲーム番号(&N)...")->trigger();
        // The one entry is the number dialog itself.
        QCOMPARE(rig.dialogs.shown.size(), std::size_t{1}); // no question
        QCOMPARE(rig.panel(0), QStringLiteral("2001年02月"));
    }

    void exitAsksFirstAndClosesOnlyOnYes()
    {
        Rig rig;
        rig.window->show();
        rig.menu("ゲーム(&G)", "終了(&X)")->trigger();
        QCOMPARE(rig.dialogs.shown.back().text, QStringLiteral("ゲームを終了しますか？"));
        QVERIFY(rig.window->isVisible());
        // After a No the clock must be running again, not left paused by the question.
        QVERIFY(rig.window->Timer1.isTicking());
        rig.dialogs.answers = {true};
        rig.menu("ゲーム(&G)", "終了(&X)")->trigger();
        QVERIFY(!rig.window->isVisible());
    }

};

QTEST_MAIN(MainFormCommandsTest)
#include "MainFormCommandsTest.moc"
