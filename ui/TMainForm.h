// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the company table, the command buttons, the hint pane, the status bar, the
// game clock and every action of the game.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>

#include "Game.h"
#include "GameHistory.h"
#include "GameTimer.h"
#include "MoneyFormat.h"

class DialogService;
class HelpWindow;
class HistoryChartWindow;
class HorizontalUpDown;
class QAction;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class SoundBoard;
class StatusPanelRow;

class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    // The window reacts to the game model and drives the sound board; every modal dialog goes
    // through `dialogs`. `clock` seeds each new game (the system clock unless a test hands one in).
    TMainForm(SoundBoard& sound, DialogService& dialogs, Game::Clock clock = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    Game& game() { return m_game; }
    // The months of the current game, as the history chart shows them.
    const GameHistory& history() const { return m_history; }
    GameTimer Timer1;

    QString DataDir;  // the executable's folder and "dat/"
    QString HelpFile; // the executable's path with ".html"

    // ---- Display ----
    void RefreshView();
    void RebuildTable();
    void FormResize();
    void HintViewCmdExecute();

    // ---- Game clock ----
    void Timer1Timer();
    void SetSpeed(QAction* action, int interval, const QString& word);

    // ---- Commands ----
    void PurchaseCmdExecute();
    void SellCmdExecute();
    void FinancingCmdExecute();
    void GameStartCmdExecute();
    void ExitCmdExecute();
    void HelpTopicSearch1Execute();
    void AboutCmdExecute();
    void SoundCmdExecute();
    void MusicCmdExecute();
    void VolumeCmdExecute();
    void HistoryCmdExecute();
    // What keeps the game silent: a short word in the fifth status panel and the reasons as its
    // tooltip; both empty while all sounds.
    void ShowSoundStatus(const QString& word, const QString& details);

    // ---- Hints ----
    void UpDown1Click();
    void ShowHintText();

    void FormKeyDown(int key);

    // The action with this object name (all 33 are children of the window).
    QAction* action(const char* name) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class CompanyCommand { Purchase, Sell, Finance };

    void FormCreate();
    void createActions();
    void createMenus();
    void createControls();
    void createStatusBar();

    Selection readSelection() const;
    void writeSelection(const Selection& rows);
    void runCompanyCommand(CompanyCommand command);
    void playEffectReported(const QString& fileName);
    void startMusicReported();
    void reportError(const QString& text);
    QString money(double yen) const;
    void fitColumns();
    void describeRow(QTreeWidgetItem* row);
    void toggleCurrentRow();
    void reportStartUpErrors();
    void historyChanged();
    // Runs a handler so that no exception ever crosses the event loop: a failure is told in
    // the game's error box and the game goes on.
    template <class Handler> void guarded(Handler&& handler);
    QPushButton* makeActionButton(QWidget* parent, const char* name, QAction* action, QRect geometry);

    Game m_game;
    SoundBoard& m_sound;
    DialogService& m_dialogs;

    MoneyFormat m_money; // the player's regional currency form, read once at start-up

    QTreeWidget* ListView1 = nullptr;
    QWidget* Panel1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QWidget* HintPanel = nullptr;
    QPlainTextEdit* HintMemo = nullptr;
    HorizontalUpDown* UpDown1 = nullptr;
    StatusPanelRow* m_statusPanelRow = nullptr;
    std::array<QLabel*, 5> m_statusPanels{};
    std::array<QAction*, 5> m_speedActions{};
    QPointer<HelpWindow> m_helpWindow;
    // Errors met before the window is on screen wait for it, so that each box opens over the
    // window it belongs to instead of alone in a corner of the screen.
    QStringList m_startUpErrors;
    bool m_shown = false;
    GameHistory m_history;                     // fed from every outcome the window handles
    QPointer<HistoryChartWindow> m_historyChart; // made on first use
};
