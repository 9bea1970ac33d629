// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the company table, the command buttons, the hint pane, the status bar, the
// game clock and every action of the game.
#pragma once

#include <QKeyCombination>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "GameSession.h"
#include "GameTimer.h"
#include "MoneyFormat.h"

class CompanyTable;
class DialogService;
class HelpWindow;
class HistoryChartWindow;
class HorizontalUpDown;
class QAction;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class SoundBoard;
class SpokenNotice;
class StatusPanelRow;

// Shows what the game session reports and nothing more: every rule of the game, down to which
// notice comes when, is the session's.
class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    // The window plays the game session and drives the sound board; every modal dialog goes
    // through `dialogs`. `clock` seeds each new game (the system clock unless a test hands one in).
    TMainForm(SoundBoard& sound, DialogService& dialogs, Game::Clock clock = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    GameSession& session() { return m_session; }
    GameTimer Timer1;

    QString DataDir;  // the executable's folder and "dat/"
    QString HelpFile; // the executable's path with ".html"

    // ---- The actions the window reaches again after making them (all are in ActionList1) ----
    QAction* SpeedFastestCmd = nullptr;
    QAction* SpeedFastCmd = nullptr;
    QAction* SpeedMiddleCmd = nullptr;
    QAction* SpeedSlowCmd = nullptr;
    QAction* SpeedStopCmd = nullptr;
    QAction* PurchaseCmd = nullptr;
    QAction* SellCmd = nullptr;
    QAction* FinancingCmd = nullptr;
    QAction* SoundCmd = nullptr;
    QAction* MusicCmd = nullptr;
    QAction* HintViewCmd = nullptr;
    QAction* HistoryCmd = nullptr;

    // ---- Display ----
    void RefreshView();
    void RebuildTable();
    void FormResize();
    void HintViewCmdExecute();

    // ---- Game clock ----
    void Timer1Timer();
    void SetSpeed(QAction* action, int interval, const QString& word);
    void SpeedFastestCmdExecute();
    void SpeedFastCmdExecute();
    void SpeedMiddleCmdExecute();
    void SpeedSlowCmdExecute();
    void SpeedStopCmdExecute();

    // ---- Commands ----
    void PurchaseCmdExecute();
    void SellCmdExecute();
    void FinancingCmdExecute();
    void GameStartCmdExecute();
    void GameNumberCmdExecute();
    void ExitCmdExecute();
    void HelpTopicSearch1Execute();
    void AboutCmdExecute();
    void SoundCmdExecute();
    void MusicCmdExecute();
    void VolumeCmdExecute();
    void HistoryCmdExecute();
    // Why the song and why the effects are silent, as the sound engine tells it (each empty
    // while it sounds): the fifth status panel says 音なし or 音楽なし, its tooltip why.
    void ShowSoundStatus(const QString& music, const QString& effects);

    // ---- Hints ----
    void UpDown1Click();
    void ShowHintText();

    void FormKeyDown(int key);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The menus of the menu bar, left to right.
    enum class Menu : std::uint8_t { Game, Speed, Select, Command, Help };
    enum class Check : std::uint8_t {
        None,   // a command
        Switch, // checked while on; every switch starts on
        Speed,  // one of the speeds, of which exactly one is checked
    };
    // One action: how it looks, where the menu lists it, what it runs.
    struct ActionEntry {
        Menu menu;
        bool separatorBefore;
        const char* name; // the object name, as tools and tests know it
        const char* caption;
        const char* hint;
        QKeyCombination shortcut; // NoShortcut for none
        Check check;
        QAction* TMainForm::*member; // where the window keeps it, or nullptr
        void (TMainForm::*execute)();
    };
    static std::span<const ActionEntry> ActionList1();

    void FormCreate();
    void createActions();
    void createControls();
    void createStatusBar();

    template <SelectionRule rule> void SelectCmdExecute();
    // A new game, numbered from the clock unless a number is given.
    void setUpGame(std::optional<std::uint32_t> number = std::nullopt);
    void showCommand(const SessionOutcome& outcome);
    void showGame();
    void tell(const std::vector<Cue>& cues);
    void playEffect(SoundEffect effect);
    void songRefused(const QString& text);
    void showSilence();
    void reportError(const QString& text);
    QString money(double yen) const;
    void reportStartUpErrors();
    // Makes the game's shortcut keys work in another window of the game too.
    void shareShortcuts(QWidget& window, bool windowHasText);
    void menuOpened();
    void menuClosed();
    // The least width of the window's inside at which every status panel shows whole.
    int statusBarLeastWidth() const;
    // The least outer size of the window now, with frames of the size given.
    QSize leastOuterSize(QSize decorations) const;
    void tellLeastSize();
    // Runs a handler so that no exception ever crosses the event loop: a failure is told in
    // the game's error box and the game goes on.
    void guarded(void (TMainForm::*handler)());
    QPushButton* makeActionButton(QWidget* parent, const char* name, QAction* action, QRect geometry);

    GameSession m_session;
    SoundBoard& m_sound;
    DialogService& m_dialogs;

    MoneyFormat m_money; // the player's regional currency form, read once at start-up

    CompanyTable* ListView1 = nullptr;
    QWidget* Panel1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QWidget* HintPanel = nullptr;
    QPlainTextEdit* HintMemo = nullptr;
    HorizontalUpDown* UpDown1 = nullptr;
    StatusPanelRow* m_statusPanelRow = nullptr;
    std::array<QLabel*, 5> m_statusPanels{};
    QPointer<HelpWindow> m_helpWindow;
    // Errors met before the window is on screen wait for it, so that each box opens over the
    // window it belongs to instead of alone in a corner of the screen.
    QStringList m_startUpErrors;
    bool m_shown = false;
    QPointer<HistoryChartWindow> m_historyChart; // made on first use
    // What keeps the game silent: the engine's reasons, and the song refused since it was last
    // started.
    QString m_musicSilent;
    QString m_effectsSilent;
    QString m_songRefused;
    QPointer<QWidget> m_focusBeforeMenu; // where the keys go back to when a menu closes
    SpokenNotice* m_spokenNotice = nullptr; // what a command changed, for a screen reader
};
