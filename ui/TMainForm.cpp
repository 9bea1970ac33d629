// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: layout, start-up, display of the game, the game clock and the hint pane.
#include "TMainForm.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <utility>

#include "ClockPause.h"
#include "CompanyTable.h"
#include "DataLocation.h"
#include "DialogService.h"
#include "GameDateText.h"
#include "help/HelpWindow.h"
#include "HintTexts.h"
#include "chart/HistoryChartWindow.h"
#include "HorizontalUpDown.h"
#include "KeyPreview.h"
#include "ProgramInfo.h"
#include "SoundBoard.h"
#include "StatusPanelRow.h"
#include "WindowPlacement.h"
#include "access/SpokenNotice.h"
#include "access/SpokenText.h"

namespace {

// ---- Layout in design pixels ----
constexpr int DesignClientWidth = 632;
constexpr int DesignClientHeight = 354;
constexpr int Panel1Height = 66;
constexpr int HintPanelHeight = 64;
constexpr int StatusBarHeight = 19;
constexpr int MinimumOuterWidth = 500;
constexpr int MinimumOuterHeight = 210;
constexpr int StatusPanelWidths[5] = {75, 150, 150, 90, 50}; // the least widths

const char* const MusicFileName = "music001.mid";

} // namespace

void TMainForm::guarded(void (TMainForm::*handler)())
{
    try {
        (this->*handler)();
    } catch (const std::exception& error) {
        reportError(QString::fromUtf8(error.what()));
    } catch (...) {
        reportError(QStringLiteral("予期しないエラーが発生しました。"));
    }
}

TMainForm::TMainForm(SoundBoard& sound, DialogService& dialogs, Game::Clock clock, QWidget* parent)
    : QMainWindow(parent), m_session(std::move(clock)), m_sound(sound), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("MainForm"));
    Timer1.setObjectName(QStringLiteral("Timer1"));
    createActions();
    createControls();
    createStatusBar();
    connect(&Timer1, &GameTimer::timeout, this, [this] { guarded(&TMainForm::Timer1Timer); });
    // Key preview: the window sees every key before its controls.
    new KeyPreview(*this, [this](int key) { FormKeyDown(key); });
    // A file the devices cannot play is told after the command that opened it, in the error box.
    m_sound.MediaPlayer1.Error = [this](const std::string& text) { songRefused(QString::fromStdString(text)); };
    m_sound.MediaPlayer2.Error = [this](const std::string& text) { reportError(QString::fromStdString(text)); };
    FormCreate();
}

TMainForm::~TMainForm()
{
    m_sound.MediaPlayer1.Error = nullptr;
    m_sound.MediaPlayer2.Error = nullptr;
    delete m_helpWindow;
    // The chart reads the history and the money form, which go before the window's children.
    delete m_historyChart;
}

// ---- Construction ----

QPushButton* TMainForm::makeActionButton(QWidget* parent, const char* name, QAction* act, QRect geometry)
{
    auto* button = new QPushButton(act->text(), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Heard by its words; its access key stays the button's shortcut, which a screen reader
    // gives as such rather than reading "(P)".
    button->setAccessibleName(SpokenText::CaptionWords(act->text()));
    button->setGeometry(geometry);
    button->setToolTip(act->toolTip());
    // No status tip here: hovering a button would hide the status panels behind it.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, act, &QAction::trigger);
    return button;
}

void TMainForm::createControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    ListView1 = new CompanyTable(m_money, central);
    column->addWidget(ListView1, 1);

    Panel1 = new QWidget(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(Panel1Height);
    GroupBox1 = new QGroupBox(QStringLiteral("選択した会社に対して"), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(0, 0, 289, Panel1Height);
    makeActionButton(GroupBox1, "Button1", PurchaseCmd, {16, 24, 75, 25});
    makeActionButton(GroupBox1, "Button2", SellCmd, {104, 24, 75, 25});
    makeActionButton(GroupBox1, "Button3", FinancingCmd, {192, 24, 75, 25});
    GroupBox2 = new QGroupBox(QStringLiteral("スピード"), Panel1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(289, 0, 112, Panel1Height);
    makeActionButton(GroupBox2, "Button4", SpeedStopCmd, {16, 24, 75, 25});
    column->addWidget(Panel1);

    HintPanel = new QWidget(central);
    HintPanel->setObjectName(QStringLiteral("HintPanel"));
    HintPanel->setFixedHeight(HintPanelHeight);
    auto* hintRow = new QHBoxLayout(HintPanel);
    // The text starts right of the stepper, which sits in the pane's lower left corner.
    hintRow->setContentsMargins(64, 0, 0, 0);
    HintMemo = new QPlainTextEdit(HintPanel);
    HintMemo->setObjectName(QStringLiteral("HintMemo"));
    HintMemo->setReadOnly(true);
    HintMemo->setFrameShape(QFrame::NoFrame);
    HintMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    HintMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Out of the Tab order: a read-only text has nothing for the keys, and a click on it leaves
    // them where they were. A screen reader hears the hint on the arrows that step through them.
    HintMemo->setFocusPolicy(Qt::NoFocus);
    HintMemo->setAccessibleName(QStringLiteral("ヒント"));
    hintRow->addWidget(HintMemo);
    UpDown1 = new HorizontalUpDown(HintPanel);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setGeometry(8, 40, 49, 17);
    UpDown1->setRange(0, HintCount + 1);
    UpDown1->setPosition(0);
    UpDown1->setToolTip(QStringLiteral("前後のヒントに移動。"));
    connect(UpDown1, &HorizontalUpDown::clicked, this, [this] { guarded(&TMainForm::UpDown1Click); });
    column->addWidget(HintPanel);

    setCentralWidget(central);
    m_spokenNotice = new SpokenNotice(this);
}

void TMainForm::createStatusBar()
{
    QStatusBar* StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(StatusBarHeight);
    StatusBar1->setSizeGripEnabled(true);
    m_statusPanelRow = new StatusPanelRow(StatusBar1);
    for (int i = 0; i < 5; ++i)
        m_statusPanels[i] = m_statusPanelRow->AddPanel(StatusPanelWidths[i], i == 4 ? Qt::AlignLeft : Qt::AlignRight);
    StatusBar1->addWidget(m_statusPanelRow, 1);
    // Larger amounts or a longer word widen the window rather than hide a panel.
    connect(m_statusPanelRow, &StatusPanelRow::LeastWidthChanged, this, &TMainForm::FormResize);
}

// ---- Start-up ----

void TMainForm::FormCreate()
{
    const QString title = QString::fromUtf8(ProgramTitle);
    setWindowTitle(title);
    // The application's own title is the window's: Qt's display name is left unset, because
    // it would be appended to every dialog's caption ("確認 — ザミロカ").

    // The song, effects and help lie beside the program or in its installed data folder.
    const DataLocation location = DataLocation::ForThisProgram();
    HelpFile = location.HelpFile();
    DataDir = location.DataDir();
    if (!location.Found())
        reportError(location.MissingText());
    m_sound.MusicFile = (DataDir + QString::fromLatin1(MusicFileName)).toStdString();

    // A song that will not start is reported and start-up goes on: the window always opens on
    // a fully set-up game.
    if (m_sound.MusicOn)
        m_sound.StartMusic();

    UpDown1->setPosition(1);
    UpDown1Click();

    setUpGame();

    const int menuHeight = menuBar()->sizeHint().height();
    PlaceWindow(*this, nullptr, QSize(DesignClientWidth, DesignClientHeight + menuHeight));
}

void TMainForm::setUpGame(std::optional<std::uint32_t> number)
{
    if (number)
        m_session.NewGame(*number);
    else
        m_session.NewGame();
    SpeedSlowCmd->trigger(); // every game starts at the slow speed
    RebuildTable();
    showGame();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The game takes the keys as it opens, the table first: a window manager would give them,
    // but without one they would go nowhere until the player clicks.
    ListView1->setFocus(Qt::ActiveWindowFocusReason);
    activateWindow();
    // Posted, so the window is mapped and painted before the first box covers it.
    QTimer::singleShot(0, this, [this] { reportStartUpErrors(); });
}

void TMainForm::reportStartUpErrors()
{
    const QStringList errors = std::exchange(m_startUpErrors, {});
    for (const QString& error : errors)
        reportError(error);
}

void TMainForm::reportError(const QString& text)
{
    if (!m_shown) {
        m_startUpErrors.append(text);
        return;
    }
    // No month may pass under an error box, as under every other dialog of the game.
    ClockPause pause(Timer1);
    m_dialogs.ReportError(this, text);
}

// ---- Display ----

QString TMainForm::money(double yen) const
{
    return m_money.Format(yen);
}

void TMainForm::RefreshView()
{
    const TGameState& state = m_session.State();
    ListView1->ShowCompanies(state);
    m_statusPanels[1]->setText(QStringLiteral("資金 ") + money(state.Funds));
    m_statusPanels[0]->setText(GameDateText(state.CurrentDate.year() / state.CurrentDate.month()));
    m_statusPanels[2]->setText(QStringLiteral("総月収 ") + money(state.TotalIncome));
}

void TMainForm::RebuildTable()
{
    ListView1->Rebuild();
}

// The game has changed: the table, the status bar and the chart, if it is open, show it afresh.
void TMainForm::showGame()
{
    RefreshView();
    if (m_historyChart)
        m_historyChart->HistoryChanged();
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

bool TMainForm::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    // The layout sets the window's own least size again whenever it changes, and with it the
    // window system's; and the window system's handle is made when the window is first shown.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        tellLeastSize();
    return handled;
}

void TMainForm::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // A window manager frames the window after it is first shown, which moves its inside: the
    // least size it is told leaves the frame out from then on.
    tellLeastSize();
}

void TMainForm::FormResize()
{
    // The limits are on the outer size, decorations included; the larger height only applies
    // while the hint pane shows, and only from the next size change on.
    const QSize decorations = frameGeometry().size() - geometry().size();
    const QSize least = leastOuterSize(decorations);
    const QSize outer = size() + decorations;
    if (outer.width() < least.width() || outer.height() < least.height())
        resize(outer.expandedTo(least) - decorations);
    tellLeastSize();
}

QSize TMainForm::leastOuterSize(QSize decorations) const
{
    const int height = MinimumOuterHeight + (HintPanel->isHidden() ? 0 : HintPanelHeight);
    return {std::max(MinimumOuterWidth, statusBarLeastWidth() + decorations.width()), height};
}

void TMainForm::tellLeastSize()
{
    // The window manager (or the compositor) is told the least size, so that dragging an edge
    // stops there instead of going below it. The hint is the window system's alone: a least size
    // of the widget itself would enlarge the window at once when the hint pane is shown, where
    // the larger height only applies from the next size change on.
    QWindow* handle = windowHandle();
    if (!handle)
        return; // told once the window exists
    const QSize decorations = frameGeometry().size() - geometry().size();
    handle->setMinimumSize((leastOuterSize(decorations) - decorations).expandedTo(minimumSize()));
}

int TMainForm::statusBarLeastWidth() const
{
    // The panels' texts, with what the status bar puts around the row of panels (its margins
    // and the size grip), as it stands now.
    const QStatusBar* bar = statusBar();
    const int around = bar->width() - m_statusPanelRow->width();
    return m_statusPanelRow->minimumSizeHint().width() + std::clamp(around, 0, 4 * StatusBarHeight);
}

void TMainForm::HintViewCmdExecute()
{
    Panel1->hide();
    HintPanel->setVisible(HintPanel->isHidden());
    HintViewCmd->setChecked(!HintPanel->isHidden());
    Panel1->show();
    tellLeastSize();
}

// ---- Game clock ----

void TMainForm::SetSpeed(QAction* speedAction, int interval, const QString& word)
{
    Timer1.setInterval(interval);
    speedAction->setChecked(true); // the others go off: the speeds are one exclusive group
    m_statusPanels[3]->setText(QStringLiteral("スピード：%1").arg(word));
}

void TMainForm::SpeedFastestCmdExecute() { SetSpeed(SpeedFastestCmd, 100, QStringLiteral("最速")); }
void TMainForm::SpeedFastCmdExecute() { SetSpeed(SpeedFastCmd, 1000, QStringLiteral("速い")); }
void TMainForm::SpeedMiddleCmdExecute() { SetSpeed(SpeedMiddleCmd, 2000, QStringLiteral("普通")); }
void TMainForm::SpeedSlowCmdExecute() { SetSpeed(SpeedSlowCmd, 3000, QStringLiteral("遅い")); }
void TMainForm::SpeedStopCmdExecute() { SetSpeed(SpeedStopCmd, 0, QStringLiteral("停止")); }

void TMainForm::Timer1Timer()
{
    const SessionOutcome outcome = m_session.AdvanceMonth();
    if (!outcome.Redisplay)
        return;
    showGame();
    tell(outcome.Cues);
}

// What the session has for the player after the game is shown: stops of the clock and notices.
void TMainForm::tell(const std::vector<Cue>& cues)
{
    for (const Cue cue : cues) {
        switch (cue) {
        case Cue::StopClock:
            SpeedStopCmd->trigger();
            break;
        case Cue::BankruptcyNotice:
            m_dialogs.Information(this, QStringLiteral("ゲームオーバー"),
                                  QStringLiteral("資金がマイナスになりました。あなたは破産しました。ゲームオーバーです。"));
            break;
        case Cue::TimeUpNotice:
            m_dialogs.Information(this, QStringLiteral("ゲームオーバー"), QStringLiteral("2101年になりました。ゲームオーバーです。"));
            break;
        case Cue::ClearNotice:
            m_dialogs.Information(this, QStringLiteral("ゲームクリア"),
                                  QStringLiteral("おめでとうございます。すべての会社を買収しました。ゲームクリアです。"));
            break;
        }
    }
}

// ---- Hints ----

void TMainForm::UpDown1Click()
{
    if (UpDown1->position() == 0)
        UpDown1->setPosition(HintCount);
    else if (UpDown1->position() == HintCount + 1)
        UpDown1->setPosition(1);
    ShowHintText();
}

void TMainForm::ShowHintText()
{
    HintMemo->clear();
    HintMemo->appendPlainText(HintText(UpDown1->position()));
    UpDown1->setDescription(HintMemo->toPlainText());
}

// ---- Keyboard ----

void TMainForm::FormKeyDown(int key)
{
    if (key == Qt::Key_Escape)
        SpeedStopCmd->trigger();
}
