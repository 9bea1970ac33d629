// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's actions: the action list with its menus, and what each command does.
#include "TMainForm.h"

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include "CheckMarkMenu.h"
#include "ClockPause.h"
#include "CompanyTable.h"
#include "DialogService.h"
#include "GameNumberDialog.h"
#include "KeysBackOnClose.h"
#include "help/HelpWindow.h"
#include "chart/HistoryChartWindow.h"
#include "ProgramInfo.h"
#include "SoundBoard.h"
#include "TAboutForm.h"
#include "WindowPlacement.h"
#include "access/SpokenNotice.h"
#include "access/SpokenText.h"

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr QKeyCombination NoShortcut = QKeyCombination::fromCombined(0);

// The menus, left to right as TMainForm::Menu names them, with the hint each shows in the status bar.
struct MenuEntry {
    const char* name;
    const char* caption;
    const char* hint;
};
constexpr MenuEntry Menus[] = {
    {"GameMenu", "ゲーム(&G)", ""},
    {"SpeedMenu", "スピード(&M)", "ゲームスピードを変更します。"},
    {"SelectMenu", "選択(&S)", "いろいろな選択をします。"},
    {"CommandMenu", "命令(&C)", ""},
    {"HelpMenu", "ヘルプ(&H)", ""},
};

} // namespace

// Every action of the game, in the order the menus list them.
std::span<const TMainForm::ActionEntry> TMainForm::ActionList1()
{
    using F = TMainForm;
    using enum Menu;
    using enum SelectionRule;
    constexpr Check None = Check::None;
    static constexpr ActionEntry list[] = {
        {Game, false, "GameStartCmd", "最初から(&I)", "ゲームを最初からやり直します。", NoShortcut, None, nullptr, &F::GameStartCmdExecute},
        {Game, false, "GameNumberCmd", "ゲーム番号(&N)...", "ゲームの番号を見るか、番号を指定してゲームを始めます。", NoShortcut, None, nullptr, &F::GameNumberCmdExecute},
        {Game, false, "HistoryCmd", "推移グラフ(&R)", "資金と会社の評価額の推移をグラフで表示します。", Qt::CTRL | Qt::Key_R, None, &F::HistoryCmd, &F::HistoryCmdExecute},
        {Game, true, "SoundCmd", "効果音(&S)", "", NoShortcut, Check::Switch, &F::SoundCmd, &F::SoundCmdExecute},
        {Game, false, "MusicCmd", "音楽(&M)", "", NoShortcut, Check::Switch, &F::MusicCmd, &F::MusicCmdExecute},
        {Game, true, "VolumeCmd", "ボリューム コントロール を起動(&V)", "", NoShortcut, None, nullptr, &F::VolumeCmdExecute},
        {Game, true, "ExitCmd", "終了(&X)", "ゲームを終了します。", NoShortcut, None, nullptr, &F::ExitCmdExecute},

        {Speed, false, "SpeedFastestCmd", "最速(&T)", "", NoShortcut, Check::Speed, &F::SpeedFastestCmd, &F::SpeedFastestCmdExecute},
        {Speed, false, "SpeedFastCmd", "速い(&F)", "", NoShortcut, Check::Speed, &F::SpeedFastCmd, &F::SpeedFastCmdExecute},
        {Speed, false, "SpeedMiddleCmd", "普通(&M)", "", NoShortcut, Check::Speed, &F::SpeedMiddleCmd, &F::SpeedMiddleCmdExecute},
        {Speed, false, "SpeedSlowCmd", "遅い(&S)", "", NoShortcut, Check::Speed, &F::SpeedSlowCmd, &F::SpeedSlowCmdExecute},
        {Speed, false, "SpeedStopCmd", "停止(&O)", "スピードを停止状態にします。", Qt::Key_Escape, Check::Speed, &F::SpeedStopCmd, &F::SpeedStopCmdExecute},

        {Select, false, "SelectAllCmd", "すべて選択(&A)", "すべて選択", Qt::CTRL | Qt::Key_A, None, nullptr, &F::SelectCmdExecute<All>},
        {Select, false, "SelectAllNotCmd", "すべて非選択", "すべて非選択", NoShortcut, None, nullptr, &F::SelectCmdExecute<AllNot>},
        {Select, false, "SelectAllPrivateCompanyCmd", "自社をすべて選択", "", NoShortcut, None, nullptr, &F::SelectCmdExecute<AllPrivateCompany>},
        {Select, false, "SelectAllNotPrivateCompanyCmd", "自社以外をすべて選択", "", NoShortcut, None, nullptr, &F::SelectCmdExecute<AllNotPrivateCompany>},
        {Select, false, "Select5ToneCmd", "調子が 5 の会社を選択", "", NoShortcut, None, nullptr, &F::SelectCmdExecute<Tone5>},
        {Select, false, "SelectOver4ToneCmd", "調子が 4 以上の会社を選択", "", NoShortcut, None, nullptr, &F::SelectCmdExecute<ToneOver4>},
        {Select, false, "SelectOver3ToneCmd", "調子が 3 以上の会社を選択", "", NoShortcut, None, nullptr, &F::SelectCmdExecute<ToneOver3>},
        {Select, false, "SelectOver2ToneCmd", "調子が 2 以上の会社を選択", "", NoShortcut, None, nullptr, &F::SelectCmdExecute<ToneOver2>},
        {Select, false, "SelectOver1ToneCmd", "調子が 1 以上の会社を選択", "", NoShortcut, None, nullptr, &F::SelectCmdExecute<ToneOver1>},
        {Select, false, "SelectOver0ToneCmd", "調子が 0 以上の会社を選択", "", NoShortcut, None, nullptr, &F::SelectCmdExecute<ToneOver0>},
        {Select, false, "SelectUnder0ToneCmd", "調子が 0 以下の会社を選択", "", NoShortcut, None, nullptr, &F::SelectCmdExecute<ToneUnder0>},
        {Select, false, "SelectUnderMinus1ToneCmd", "調子が-1 以下の会社を選択", "", NoShortcut, None, nullptr, &F::SelectCmdExecute<ToneUnderMinus1>},
        {Select, false, "SelectUnderMinus2ToneCmd", "調子が-2 以下の会社を選択", "", NoShortcut, None, nullptr, &F::SelectCmdExecute<ToneUnderMinus2>},
        {Select, false, "SelectUnderMinus3ToneCmd", "調子が-3 以下の会社を選択", "", NoShortcut, None, nullptr, &F::SelectCmdExecute<ToneUnderMinus3>},
        {Select, false, "SelectUnderMinus4ToneCmd", "調子が-4 以下の会社を選択", "", NoShortcut, None, nullptr, &F::SelectCmdExecute<ToneUnderMinus4>},
        {Select, false, "SelectMinus5ToneCmd", "調子が-5 の会社を選択", "", NoShortcut, None, nullptr, &F::SelectCmdExecute<ToneMinus5>},

        {Command, false, "PurchaseCmd", "買収(&P)", "評価額で買収します。", NoShortcut, None, &F::PurchaseCmd, &F::PurchaseCmdExecute},
        {Command, false, "SellCmd", "売却(&L)", "評価額の半額で売却します。", NoShortcut, None, &F::SellCmd, &F::SellCmdExecute},
        {Command, false, "FinancingCmd", "資金投入(&F)", "評価額の1/10の資金を投入し、調子を1上昇させます。", NoShortcut, None, &F::FinancingCmd, &F::FinancingCmdExecute},

        {Help, false, "HelpTopicSearch1", "トピックの検索(&T)", "", Qt::Key_F1, None, nullptr, &F::HelpTopicSearch1Execute},
        {Help, true, "HintViewCmd", "ヒント表示(&H)", "ヒントの表示・非表示", NoShortcut, Check::Switch, &F::HintViewCmd, &F::HintViewCmdExecute},
        {Help, true, "AboutCmd", "バージョン情報(&A)", "バージョン情報表示。", NoShortcut, None, nullptr, &F::AboutCmdExecute},
    };
    return list;
}

void TMainForm::createActions()
{
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    std::vector<QMenu*> menus;
    for (const MenuEntry& entry : Menus) {
        auto* menu = new CheckMarkMenu(Text(entry.caption), MainMenu1);
        MainMenu1->addMenu(menu);
        menu->setObjectName(QString::fromLatin1(entry.name));
        // A hint shows in the status bar only, where it covers nothing: a tooltip would pop up
        // over the neighbouring items of the open menu.
        if (*entry.hint)
            menu->menuAction()->setStatusTip(Text(entry.hint));
        connect(menu, &QMenu::aboutToShow, this, &TMainForm::menuOpened);
        // Posted: when the mouse moves on to the next menu, that one is open by then.
        connect(menu, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, &TMainForm::menuClosed); });
        menus.push_back(menu);
    }
    auto* speeds = new QActionGroup(this); // exclusive: choosing one speed unchecks the others
    for (const ActionEntry& entry : ActionList1()) {
        auto* act = new QAction(Text(entry.caption), this);
        act->setObjectName(QString::fromLatin1(entry.name));
        if (*entry.hint) {
            act->setToolTip(Text(entry.hint));
            act->setStatusTip(Text(entry.hint));
        }
        act->setShortcut(QKeySequence(entry.shortcut));
        act->setCheckable(entry.check != Check::None);
        act->setChecked(entry.check == Check::Switch);
        if (entry.check == Check::Speed)
            speeds->addAction(act);
        addAction(act); // shortcuts work wherever the focus is in the window
        if (entry.member)
            this->*entry.member = act;
        connect(act, &QAction::triggered, this, [this, execute = entry.execute] { guarded(execute); });

        QMenu* menu = menus[static_cast<std::size_t>(entry.menu)];
        if (entry.separatorBefore)
            menu->addSeparator();
        menu->addAction(act);
    }
}

// The game runs on while the help or the chart is in front, so the game's keys work there too:
// Esc stops the clock, F1 and Ctrl+R bring the help and the chart forward. In a window with text
// of its own, the keys that edit or select text (Ctrl+A) stay the text's.
void TMainForm::shareShortcuts(QWidget& window, bool windowHasText)
{
    for (QAction* act : actions()) {
        if (act->shortcut().isEmpty())
            continue;
        if (windowHasText && QKeySequence::keyBindings(QKeySequence::SelectAll).contains(act->shortcut()))
            continue;
        window.addAction(act);
    }
}

void TMainForm::menuOpened()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != menuBar())
        m_focusBeforeMenu = focus;
}

void TMainForm::menuClosed()
{
    if (QApplication::activePopupWidget())
        return; // the player went on to another menu
    // A menu closed with Esc would leave the menu bar holding the keys, unmarked, with the
    // menu's hint over the status panels while the months go on: both go back to the game.
    statusBar()->clearMessage();
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == menuBar()) {
        QWidget* back = m_focusBeforeMenu ? m_focusBeforeMenu.data() : ListView1;
        back->setFocus(Qt::OtherFocusReason);
    }
}

// ---- Company commands ----

template <SelectionRule rule> void TMainForm::SelectCmdExecute()
{
    ListView1->SetChecked(m_session.ApplySelection(rule));
}

void TMainForm::PurchaseCmdExecute() { showCommand(m_session.Purchase(ListView1->Checked())); }
void TMainForm::SellCmdExecute() { showCommand(m_session.Sell(ListView1->Checked())); }
void TMainForm::FinancingCmdExecute() { showCommand(m_session.Finance(ListView1->Checked())); }

void TMainForm::showCommand(const SessionOutcome& outcome)
{
    if (!outcome.Redisplay)
        return;
    {
        // The clock stands still while the command is heard and shown, and its month starts
        // afresh after it.
        ClockPause pause(Timer1);
        if (m_sound.SoundOn)
            for (const SoundEffect effect : outcome.Effects)
                playEffect(effect);
        showGame();
    }
    // A screen reader hears what the command changed once its effect has started, after what it
    // is saying; a command that changed nothing stays as silent as the screen.
    if (!outcome.Effects.empty() && QAccessible::isActive()) {
        const QString report = SpokenText::CommandReport(outcome.Effects.front(), outcome.Affected, m_session.State());
        QTimer::singleShot(0, m_spokenNotice, [notice = m_spokenNotice, report] { notice->Say(report); });
    }
    tell(outcome.Cues);
}

// ---- Game and help commands ----

void TMainForm::GameStartCmdExecute()
{
    ClockPause pause(Timer1);
    if (m_dialogs.AskYesNo(this, QStringLiteral("ゲームを最初からやり直します。よろしいですか？")))
        setUpGame();
}

void TMainForm::GameNumberCmdExecute()
{
    ClockPause pause(Timer1);
    // A numbered game is a new game like any other: the player is asked first, over the dialog,
    // which stays open with the number on a no.
    GameNumberDialog dialog(
        m_session.Seed(),
        [this](QWidget* over) { return m_dialogs.AskYesNo(over, QStringLiteral("ゲームを最初からやり直します。よろしいですか？")); },
        this);
    m_dialogs.Run(dialog);
    if (const std::optional<std::uint32_t> number = dialog.ChosenNumber())
        setUpGame(number);
}

void TMainForm::ExitCmdExecute()
{
    ClockPause pause(Timer1);
    if (m_dialogs.AskYesNo(this, QStringLiteral("ゲームを終了しますか？"))) {
        pause.keepPaused();
        close();
        QCoreApplication::quit();
    }
}

void TMainForm::HelpTopicSearch1Execute()
{
    if (!m_helpWindow) {
        auto* help = new HelpWindow();
        help->setObjectName(QStringLiteral("HelpWindow"));
        help->setAttribute(Qt::WA_DeleteOnClose, false);
        help->setAttribute(Qt::WA_QuitOnClose, false); // closing the game ends the program, help or not
        help->setWindowIcon(windowIcon());
        QString error;
        if (!help->LoadDocument(HelpFile, &error)) {
            delete help;
            reportError(error);
            return;
        }
        m_helpWindow = help;
        shareShortcuts(*help, true);
        new KeysBackOnClose(*help);
        PlaceWindow(*help, this);
    }
    m_helpWindow->ShowTopicFinder();
}

void TMainForm::HistoryCmdExecute()
{
    // Made on first use, so a game that never opens the chart starts and runs without it.
    if (!m_historyChart) {
        // A window of its own, not the game's child: a child would stay above the game on every
        // desktop, and a click on the game could not bring it forward.
        m_historyChart = new HistoryChartWindow(m_session.History(), [this](double yen) { return money(yen); });
        m_historyChart->setWindowIcon(windowIcon());
        PlaceWindow(*m_historyChart, this);
        shareShortcuts(*m_historyChart, false);
        new KeysBackOnClose(*m_historyChart);
    }
    m_historyChart->ShowAndRaise();
}

void TMainForm::AboutCmdExecute()
{
    TAboutForm about(m_dialogs, this);
    ClockPause pause(Timer1);
    const QString title = QString::fromUtf8(ProgramTitle);
    about.setWindowTitle(title);
    about.ProductName->setText(QStringLiteral("%1  Version %2").arg(title, QString::fromUtf8(ProgramVersion)));
    about.ProductName->adjustSize();
    about.ProgramIcon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    m_dialogs.Run(about);
}

// ---- Sound ----

void TMainForm::playEffect(SoundEffect effect)
{
    const char* file = nullptr;
    switch (effect) {
    case SoundEffect::Purchase: file = "sound001.wav"; break;
    case SoundEffect::Sale: file = "sound002.wav"; break;
    case SoundEffect::Financing: file = "sound003.wav"; break;
    }
    m_sound.PlayEffect((DataDir + QString::fromLatin1(file)).toStdString());
}

void TMainForm::songRefused(const QString& text)
{
    // After the box the status bar keeps saying why there is no music.
    m_songRefused = text;
    showSilence();
    reportError(text);
}

void TMainForm::SoundCmdExecute()
{
    SoundCmd->setChecked(m_sound.ToggleSound());
}

void TMainForm::MusicCmdExecute()
{
    if (!m_sound.MusicOn) {
        m_songRefused.clear(); // a fresh try: it is told again if it fails again
        showSilence();
    }
    // A song that cannot be played leaves the switch on: the player asked for music and gets the
    // report once.
    MusicCmd->setChecked(m_sound.ToggleMusic());
}

void TMainForm::VolumeCmdExecute()
{
    if (m_sound.LaunchVolumeControl())
        return;
    // Nothing to start: the player learns what to install instead of seeing nothing happen.
    ClockPause pause(Timer1);
#if defined(Q_OS_LINUX)
    const QString text = QStringLiteral("音量を調節するプログラムが見つかりません。\n"
                                        "「pavucontrol」（PulseAudio Volume Control）をインストールしてください。\n"
                                        "例: sudo apt-get install pavucontrol");
#else
    // Windows brings its own volume control: it failed to start rather than missing.
    const QString text = QStringLiteral("システムの音量の設定を開けませんでした。");
#endif
    m_dialogs.Information(this, QStringLiteral("ボリューム コントロール"), text);
}

void TMainForm::ShowSoundStatus(const QString& music, const QString& effects)
{
    m_musicSilent = music;
    m_effectsSilent = effects;
    showSilence();
}

void TMainForm::showSilence()
{
    QStringList why;
    for (const QString* reason : {&m_songRefused, &m_musicSilent, &m_effectsSilent})
        if (!reason->isEmpty())
            why << *reason;
    const QString word = !m_effectsSilent.isEmpty() ? QStringLiteral("音なし") : !why.isEmpty() ? QStringLiteral("音楽なし") : QString();
    m_statusPanels[4]->setText(word);
    m_statusPanels[4]->setToolTip(why.join(QLatin1Char('\n')));
}
