// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the company table, the command buttons, the hint pane, the status bar, the
// game clock and every action of the game.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>

#include "Game.h"
#include "GameTimer.h"

class DialogService;
class HelpWindow;
class HorizontalUpDown;
class QAction;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class SoundBoard;

class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    // The window reacts to the game model and drives the sound board; every modal dialog goes
    // through `dialogs`. `clock` seeds each new game (the system clock unless a test hands one in).
    TMainForm(SoundBoard& sound, DialogService& dialogs, Game::Clock clock = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    Game& game() { return m_game; }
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
    // What keeps the game silent: a short word in the fifth status panel and the reasons as its
    // tooltip; both empty while all sounds.
    void ShowSoundStatus(const QString& word, const QString& details);

    // ---- Hints ----
    void UpDown1Click();
    void ShowHintText();

    void FormKeyDown(int key);

    // The action with this object name (all 32 are children of the window).
    QAction* action(const char* name) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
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
    // Runs a handler so that no exception ever crosses the event loop: a failure is told in
    // the game's error box and the game goes on.
    template <class Handler> void guarded(Handler&& handler);
    QPushButton* makeActionButton(QWidget* parent, const char* name, QAction* action, QRect geometry);

    Game m_game;
    SoundBoard& m_sound;
    DialogService& m_dialogs;

    QTreeWidget* ListView1 = nullptr;
    QWidget* Panel1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QWidget* HintPanel = nullptr;
    QPlainTextEdit* HintMemo = nullptr;
    HorizontalUpDown* UpDown1 = nullptr;
    std::array<QLabel*, 5> m_statusPanels{};
    std::array<QAction*, 5> m_speedActions{};
    QPointer<HelpWindow> m_helpWindow;
};
