// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: layout, display of the game, the game clock, the actions and the hint pane.
#include "TMainForm.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <exception>

#include "ClockPause.h"
#include "DataLocation.h"
#include "DialogService.h"
#include "GameDateText.h"
#include "HelpWindow.h"
#include "HintTexts.h"
#include "HistoryChartWindow.h"
#include "HorizontalUpDown.h"
#include "MediaDeviceError.h"
#include "ProgramInfo.h"
#include "SoundBoard.h"
#include "StatusPanelRow.h"
#include "TAboutForm.h"

namespace {

// ---- The action list ----

struct ActionEntry {
    const char* name;
    const char* category; // a grouping label only
    const char* caption;
    const char* hint;
    const char* shortcut;
    bool checkable;
    bool checked;
};

const ActionEntry ActionList1[] = {
    {"GameStartCmd", "Game", "最初から(&I)", "ゲームを最初からやり直します。", "", false, false},
    {"ExitCmd", "Game", "終了(&X)", "ゲームを終了します。", "", false, false},
    {"HintViewCmd", "Help", "ヒント表示(&H)", "ヒントの表示・非表示", "", true, true},
    {"AboutCmd", "Help", "バージョン情報(&A)", "バージョン情報表示。", "", false, false},
    {"SpeedFastestCmd", "GameSpeed", "最速(&T)", "", "", true, false},
    {"SpeedFastCmd", "GameSpeed", "速い(&F)", "", "", true, false},
    {"SpeedMiddleCmd", "GameSpeed", "普通(&M)", "", "", true, false},
    {"SpeedSlowCmd", "GameSpeed", "遅い(&S)", "", "", true, false},
    {"SpeedStopCmd", "GameSpeed", "停止(&O)", "スピードを停止状態にします。", "Esc", true, false},
    {"SelectAllCmd", "Select", "すべて選択(&A)", "すべて選択", "Ctrl+A", false, false},
    {"SelectAllNotCmd", "Select", "すべて非選択", "すべて非選択", "", false, false},
    {"PurchaseCmd", "Command", "買収(&P)", "評価額で買収します。", "", false, false},
    {"SellCmd", "Command", "売却(&L)", "評価額の半額で売却します。", "", false, false},
    {"FinancingCmd", "Command", "資金投入(&F)", "評価額の1/10の資金を投入し、調子を1上昇させます。", "", false, false},
    {"SelectAllPrivateCompanyCmd", "Select", "自社をすべて選択", "", "", false, false},
    {"SelectAllNotPrivateCompanyCmd", "Select", "自社以外をすべて選択", "", "", false, false},
    {"Select5ToneCmd", "Select", "調子が 5 の会社を選択", "", "", false, false},
    {"SelectOver4ToneCmd", "Select", "調子が 4 以上の会社を選択", "", "", false, false},
    {"SelectOver3ToneCmd", "Select", "調子が 3 以上の会社を選択", "", "", false, false},
    {"SelectOver2ToneCmd", "Select", "調子が 2 以上の会社を選択", "", "", false, false},
    {"SelectOver1ToneCmd", "Select", "調子が 1 以上の会社を選択", "", "", false, false},
    {"SelectOver0ToneCmd", "Select", "調子が 0 以上の会社を選択", "", "", false, false},
    {"SelectUnder0ToneCmd", "Select", "調子が 0 以下の会社を選択", "", "", false, false},
    {"SelectUnderMinus1ToneCmd", "Select", "調子が-1 以下の会社を選択", "", "", false, false},
    {"SelectUnderMinus2ToneCmd", "Select", "調子が-2 以下の会社を選択", "", "", false, false},
    {"SelectUnderMinus3ToneCmd", "Select", "調子が-3 以下の会社を選択", "", "", false, false},
    {"SelectUnderMinus4ToneCmd", "Select", "調子が-4 以下の会社を選択", "", "", false, false},
    {"SelectMinus5ToneCmd", "Select", "調子が-5 の会社を選択", "", "", false, false},
    {"SoundCmd", "Game", "効果音(&S)", "", "", true, true},
    {"MusicCmd", "Game", "音楽(&M)", "", "", true, true},
    {"VolumeCmd", "Game", "ボリューム コントロール を起動(&V)", "", "", false, false},
    {"HelpTopicSearch1", "ヘルプ", "トピックの検索(&T)", "", "F1", false, false},
    {"HistoryCmd", "Game", "推移グラフ(&R)", "資金と会社の評価額の推移をグラフで表示します。", "Ctrl+R", false, false},
};

// The selection commands in menu order, each with its rule.
struct SelectionEntry {
    const char* name;
    SelectionRule rule;
};

const SelectionEntry SelectionCommands[] = {
    {"SelectAllCmd", SelectionRule::All},
    {"SelectAllNotCmd", SelectionRule::AllNot},
    {"SelectAllPrivateCompanyCmd", SelectionRule::AllPrivateCompany},
    {"SelectAllNotPrivateCompanyCmd", SelectionRule::AllNotPrivateCompany},
    {"Select5ToneCmd", SelectionRule::Tone5},
    {"SelectOver4ToneCmd", SelectionRule::ToneOver4},
    {"SelectOver3ToneCmd", SelectionRule::ToneOver3},
    {"SelectOver2ToneCmd", SelectionRule::ToneOver2},
    {"SelectOver1ToneCmd", SelectionRule::ToneOver1},
    {"SelectOver0ToneCmd", SelectionRule::ToneOver0},
    {"SelectUnder0ToneCmd", SelectionRule::ToneUnder0},
    {"SelectUnderMinus1ToneCmd", SelectionRule::ToneUnderMinus1},
    {"SelectUnderMinus2ToneCmd", SelectionRule::ToneUnderMinus2},
    {"SelectUnderMinus3ToneCmd", SelectionRule::ToneUnderMinus3},
    {"SelectUnderMinus4ToneCmd", SelectionRule::ToneUnderMinus4},
    {"SelectMinus5ToneCmd", SelectionRule::ToneMinus5},
};

// The speeds in menu order: interval in milliseconds and the word for the status bar.
struct SpeedEntry {
    const char* name;
    int interval;
    const char* word;
};

const SpeedEntry Speeds[] = {
    {"SpeedFastestCmd", 100, "最速"},
    {"SpeedFastCmd", 1000, "速い"},
    {"SpeedMiddleCmd", 2000, "普通"},
    {"SpeedSlowCmd", 3000, "遅い"},
    {"SpeedStopCmd", 0, "停止"},
};

// ---- Layout in design pixels ----
constexpr int DesignClientWidth = 632;
constexpr int DesignClientHeight = 354;
constexpr int Panel1Height = 66;
constexpr int HintPanelHeight = 64;
constexpr int StatusBarHeight = 19;
constexpr int MinimumOuterWidth = 500;
constexpr int MinimumOuterHeight = 210;
constexpr int ColumnCount = 5;
constexpr int ColumnWidths[ColumnCount] = {50, 50, 100, 100, 50}; // the least widths
constexpr int StatusPanelWidths[5] = {75, 150, 150, 90, 50};     // the least widths

const char* const PurchaseEffect = "sound001.wav";
const char* const SaleEffect = "sound002.wav";
const char* const FinancingEffect = "sound003.wav";
const char* const MusicFileName = "music001.mid";

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

template <class Handler> void TMainForm::guarded(Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        reportError(QString::fromUtf8(error.what()));
    } catch (...) {
        reportError(QStringLiteral("予期しないエラーが発生しました。"));
    }
}

TMainForm::TMainForm(SoundBoard& sound, DialogService& dialogs, Game::Clock clock, QWidget* parent)
    : QMainWindow(parent),
      m_game(clock ? Game(std::move(clock)) : Game()),
      m_sound(sound),
      m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("MainForm"));
    Timer1.setObjectName(QStringLiteral("Timer1"));
    createActions();
    createMenus();
    createControls();
    createStatusBar();
    connect(&Timer1, &GameTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
    qApp->installEventFilter(this); // key preview: the window sees keys before its controls
    FormCreate();
}

TMainForm::~TMainForm()
{
    qApp->removeEventFilter(this);
    delete m_helpWindow;
    // The chart reads the history and the money form, which go before the window's children.
    delete m_historyChart;
}

// ---- Construction ----

void TMainForm::createActions()
{
    for (const ActionEntry& entry : ActionList1) {
        auto* act = new QAction(Text(entry.caption), this);
        act->setObjectName(QString::fromLatin1(entry.name));
        act->setProperty("category", Text(entry.category));
        if (*entry.hint) {
            act->setToolTip(Text(entry.hint));
            act->setStatusTip(Text(entry.hint));
        }
        if (*entry.shortcut)
            act->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
        act->setCheckable(entry.checkable);
        act->setChecked(entry.checked);
        addAction(act); // shortcuts work wherever the focus is in the window
    }

    auto onTrigger = [this](const char* name, void (TMainForm::*handler)()) {
        connect(action(name), &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    onTrigger("GameStartCmd", &TMainForm::GameStartCmdExecute);
    onTrigger("ExitCmd", &TMainForm::ExitCmdExecute);
    onTrigger("HintViewCmd", &TMainForm::HintViewCmdExecute);
    onTrigger("AboutCmd", &TMainForm::AboutCmdExecute);
    onTrigger("PurchaseCmd", &TMainForm::PurchaseCmdExecute);
    onTrigger("SellCmd", &TMainForm::SellCmdExecute);
    onTrigger("FinancingCmd", &TMainForm::FinancingCmdExecute);
    onTrigger("SoundCmd", &TMainForm::SoundCmdExecute);
    onTrigger("MusicCmd", &TMainForm::MusicCmdExecute);
    onTrigger("VolumeCmd", &TMainForm::VolumeCmdExecute);
    onTrigger("HelpTopicSearch1", &TMainForm::HelpTopicSearch1Execute);
    onTrigger("HistoryCmd", &TMainForm::HistoryCmdExecute);

    for (std::size_t i = 0; i < std::size(Speeds); ++i) {
        const SpeedEntry& speed = Speeds[i];
        QAction* act = action(speed.name);
        m_speedActions[i] = act;
        connect(act, &QAction::triggered, this, [this, act, speed] { SetSpeed(act, speed.interval, Text(speed.word)); });
    }
    for (const SelectionEntry& selection : SelectionCommands) {
        const SelectionRule rule = selection.rule;
        connect(action(selection.name), &QAction::triggered, this,
                [this, rule] { writeSelection(m_game.ApplySelection(rule)); });
    }
}

void TMainForm::createMenus()
{
    struct MenuEntry {
        const char* name;
        const char* caption;
        const char* hint;
        std::vector<const char*> items; // "-" is a separator
    };
    const MenuEntry menus[] = {
        {"GameMenu", "ゲーム(&G)", "", {"GameStartCmd", "HistoryCmd", "-", "SoundCmd", "MusicCmd", "-", "VolumeCmd", "-", "ExitCmd"}},
        {"SpeedMenu", "スピード(&M)", "ゲームスピードを変更します。",
         {"SpeedFastestCmd", "SpeedFastCmd", "SpeedMiddleCmd", "SpeedSlowCmd", "SpeedStopCmd"}},
        {"SelectMenu", "選択(&S)", "いろいろな選択をします。", {}},
        {"CommandMenu", "命令(&C)", "", {"PurchaseCmd", "SellCmd", "FinancingCmd"}},
        {"HelpMenu", "ヘルプ(&H)", "", {"HelpTopicSearch1", "-", "HintViewCmd", "-", "AboutCmd"}},
    };
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    for (const MenuEntry& entry : menus) {
        QMenu* menu = MainMenu1->addMenu(Text(entry.caption));
        menu->setObjectName(QString::fromLatin1(entry.name));
        // A hint shows in the status bar only, where it covers nothing: a tooltip would pop up
        // over the neighbouring items of the open menu.
        if (*entry.hint)
            menu->menuAction()->setStatusTip(Text(entry.hint));
        std::vector<const char*> items = entry.items;
        if (items.empty()) // the selection menu lists its sixteen rules in order
            for (const SelectionEntry& selection : SelectionCommands)
                items.push_back(selection.name);
        for (const char* item : items) {
            if (std::string_view(item) == "-")
                menu->addSeparator();
            else
                menu->addAction(action(item));
        }
    }
}

QPushButton* TMainForm::makeActionButton(QWidget* parent, const char* name, QAction* act, QRect geometry)
{
    auto* button = new QPushButton(act->text(), parent);
    button->setObjectName(QString::fromLatin1(name));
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

    ListView1 = new QTreeWidget(central);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(5);
    ListView1->setHeaderLabels({QString(), QString(), QString(), QString(), QString()});
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setMinimumSize(1, 1); // the window's own minimum decides how small it may get
    ListView1->setAccessibleName(QStringLiteral("会社一覧"));
    ListView1->header()->setSectionsClickable(false);
    ListView1->header()->setSectionsMovable(false);
    ListView1->header()->setStretchLastSection(false);
    for (int c = 0; c < ColumnCount; ++c)
        ListView1->setColumnWidth(c, ColumnWidths[c]);
    // A screen reader hears each row's company with its check mark, however it was changed.
    connect(ListView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int c) {
        if (c == 0)
            describeRow(row);
    });
    column->addWidget(ListView1, 1);

    Panel1 = new QWidget(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(Panel1Height);
    GroupBox1 = new QGroupBox(QStringLiteral("選択した会社に対して"), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(0, 0, 289, Panel1Height);
    makeActionButton(GroupBox1, "Button1", action("PurchaseCmd"), {16, 24, 75, 25});
    makeActionButton(GroupBox1, "Button2", action("SellCmd"), {104, 24, 75, 25});
    makeActionButton(GroupBox1, "Button3", action("FinancingCmd"), {192, 24, 75, 25});
    GroupBox2 = new QGroupBox(QStringLiteral("スピード"), Panel1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(289, 0, 112, Panel1Height);
    makeActionButton(GroupBox2, "Button4", action("SpeedStopCmd"), {16, 24, 75, 25});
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
    hintRow->addWidget(HintMemo);
    UpDown1 = new HorizontalUpDown(HintPanel);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setGeometry(8, 40, 49, 17);
    UpDown1->setRange(0, HintCount + 1);
    UpDown1->setPosition(0);
    UpDown1->setToolTip(QStringLiteral("前後のヒントに移動。"));
    connect(UpDown1, &HorizontalUpDown::clicked, this, [this] { guarded([this] { UpDown1Click(); }); });
    column->addWidget(HintPanel);

    setCentralWidget(central);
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
        startMusicReported();

    UpDown1->setPosition(1);
    UpDown1Click();

    m_game.NewGame();
    m_history.Start(m_game.State);
    action("SpeedSlowCmd")->trigger();
    RebuildTable();
    RefreshView();

    const int menuHeight = menuBar()->sizeHint().height();
    resize(DesignClientWidth, DesignClientHeight + menuHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// ---- Display ----

QString TMainForm::money(double yen) const
{
    return m_money.Format(yen);
}

void TMainForm::RefreshView()
{
    const TGameState& state = m_game.State;
    for (int i = 0; i < CompanyCount; ++i) {
        QTreeWidgetItem* row = ListView1->topLevelItem(i);
        if (!row)
            continue;
        const TCompany& company = state.Companies[i];
        row->setText(0, QString::fromStdString(company.Name));
        row->setText(1, company.PrivateCompany ? QStringLiteral("○") : QString());
        row->setText(2, money(company.Value));
        row->setText(3, money(company.Income));
        row->setText(4, QString::number(company.Tone));
        describeRow(row);
    }
    fitColumns();
    m_statusPanels[1]->setText(QStringLiteral("資金 ") + money(state.Funds));
    m_statusPanels[0]->setText(GameDateText(state.CurrentDate.year() / state.CurrentDate.month()));
    m_statusPanels[2]->setText(QStringLiteral("総月収 ") + money(state.TotalIncome));
}

void TMainForm::RebuildTable()
{
    ListView1->clear();
    ListView1->setHeaderLabels({QStringLiteral("社名"), QStringLiteral("自社"), QStringLiteral("評価額"),
                                QStringLiteral("月収"), QStringLiteral("調子")});
    const Qt::Alignment alignments[5] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignRight,
                                         Qt::AlignRight};
    for (int c = 0; c < 5; ++c)
        ListView1->headerItem()->setTextAlignment(c, alignments[c] | Qt::AlignVCenter);
    for (int i = 0; i < CompanyCount; ++i) {
        auto* row = new QTreeWidgetItem(ListView1);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Unchecked);
        for (int c = 0; c < 5; ++c)
            row->setTextAlignment(c, alignments[c] | Qt::AlignVCenter);
    }
    // A new game opens with no row marked: the player's eye goes to the numbers, not to A社.
    ListView1->setCurrentItem(nullptr);
    ListView1->clearSelection();
    for (int c = 0; c < ColumnCount; ++c)
        ListView1->setColumnWidth(c, ColumnWidths[c]);
}

void TMainForm::fitColumns()
{
    // The design widths are the least widths: a column widens when its longest text needs more,
    // so no amount is cut short while the window has room for it.
    QHeaderView* header = ListView1->header();
    for (int c = 0; c < ColumnCount; ++c) {
        const int before = header->sectionSize(c);
        ListView1->resizeColumnToContents(c); // the width the texts and the caption need
        const int width = std::max(before, header->sectionSize(c));
        if (header->sectionSize(c) != width)
            header->resizeSection(c, width);
    }
}

void TMainForm::describeRow(QTreeWidgetItem* row)
{
    const QString state = row->checkState(0) == Qt::Checked ? QStringLiteral("選択") : QStringLiteral("未選択");
    const QString text = QStringLiteral("%1 %2").arg(row->text(0), state);
    if (row->data(0, Qt::AccessibleTextRole).toString() != text)
        row->setData(0, Qt::AccessibleTextRole, text);
}

void TMainForm::toggleCurrentRow()
{
    if (QTreeWidgetItem* row = ListView1->currentItem())
        row->setCheckState(0, row->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Posted, so the window is mapped and painted before the first box covers it.
    QTimer::singleShot(0, this, [this] { reportStartUpErrors(); });
}

void TMainForm::reportStartUpErrors()
{
    const QStringList errors = std::exchange(m_startUpErrors, {});
    for (const QString& error : errors)
        reportError(error);
}

void TMainForm::FormResize()
{
    // The limits are on the outer size, decorations included; the larger height only applies
    // while the hint pane shows, and only from the next size change on.
    const QSize decorations = frameGeometry().size() - geometry().size();
    const int minimumHeight = MinimumOuterHeight + (HintPanel->isHidden() ? 0 : HintPanelHeight);
    const int outerWidth = width() + decorations.width();
    const int outerHeight = height() + decorations.height();
    if (outerWidth < MinimumOuterWidth || outerHeight < minimumHeight)
        resize(std::max(outerWidth, MinimumOuterWidth) - decorations.width(),
               std::max(outerHeight, minimumHeight) - decorations.height());
}

void TMainForm::HintViewCmdExecute()
{
    Panel1->hide();
    HintPanel->setVisible(HintPanel->isHidden());
    action("HintViewCmd")->setChecked(!HintPanel->isHidden());
    Panel1->show();
}

// ---- Game clock ----

void TMainForm::SetSpeed(QAction* speedAction, int interval, const QString& word)
{
    for (QAction* speed : m_speedActions)
        speed->setChecked(false);
    Timer1.setInterval(interval);
    speedAction->setChecked(true);
    m_statusPanels[3]->setText(QStringLiteral("スピード：%1").arg(word));
}

void TMainForm::Timer1Timer()
{
    const MonthOutcome outcome = m_game.AdvanceMonth();
    if (!outcome.Advanced)
        return;
    m_history.RecordMonth(m_game.State);
    RefreshView();
    historyChanged();
    if (outcome.Bankrupt) {
        action("SpeedStopCmd")->trigger();
        m_dialogs.Information(this, QStringLiteral("ゲームオーバー"),
                              QStringLiteral("資金がマイナスになりました。あなたは破産しました。ゲームオーバーです。"));
    }
    if (outcome.TimeUpReached) {
        action("SpeedStopCmd")->trigger();
        m_dialogs.Information(this, QStringLiteral("ゲームオーバー"), QStringLiteral("2101年になりました。ゲームオーバーです。"));
    }
}

// ---- Company commands ----

Selection TMainForm::readSelection() const
{
    Selection rows{};
    for (int i = 0; i < CompanyCount; ++i)
        if (const QTreeWidgetItem* row = ListView1->topLevelItem(i))
            rows[i] = row->checkState(0) == Qt::Checked;
    return rows;
}

void TMainForm::writeSelection(const Selection& rows)
{
    for (int i = 0; i < CompanyCount; ++i)
        if (QTreeWidgetItem* row = ListView1->topLevelItem(i))
            row->setCheckState(0, rows[i] ? Qt::Checked : Qt::Unchecked);
}

void TMainForm::runCompanyCommand(CompanyCommand command)
{
    if (m_game.State.TimeUp)
        return;
    ClockPause pause(Timer1);
    const Selection rows = readSelection();
    CommandOutcome outcome;
    const char* effect = nullptr;
    MonthRecord::Mark mark = MonthRecord::Bought;
    switch (command) {
    case CompanyCommand::Purchase:
        outcome = m_game.Purchase(rows);
        effect = PurchaseEffect;
        mark = MonthRecord::Bought;
        break;
    case CompanyCommand::Sell:
        outcome = m_game.Sell(rows);
        effect = SaleEffect;
        mark = MonthRecord::Sold;
        break;
    case CompanyCommand::Finance:
        outcome = m_game.Finance(rows);
        effect = FinancingEffect;
        mark = MonthRecord::Financed;
        break;
    }
    m_history.RecordCommand(m_game.State, mark, outcome.Affected);
    if (m_sound.SoundOn)
        for (std::size_t k = 0; k < outcome.Affected.size(); ++k)
            playEffectReported(DataDir + QString::fromLatin1(effect));
    RefreshView();
    historyChanged();
    pause.resume();
    if (outcome.ClearReached) {
        action("SpeedStopCmd")->trigger();
        m_dialogs.Information(this, QStringLiteral("ゲームクリア"),
                              QStringLiteral("おめでとうございます。すべての会社を買収しました。ゲームクリアです。"));
    }
}

void TMainForm::PurchaseCmdExecute() { runCompanyCommand(CompanyCommand::Purchase); }
void TMainForm::SellCmdExecute() { runCompanyCommand(CompanyCommand::Sell); }
void TMainForm::FinancingCmdExecute() { runCompanyCommand(CompanyCommand::Finance); }

// ---- Game and help commands ----

void TMainForm::GameStartCmdExecute()
{
    ClockPause pause(Timer1);
    if (m_dialogs.AskYesNo(this, QStringLiteral("ゲームを最初からやり直します。よろしいですか？"))) {
        m_game.NewGame();
        m_history.Start(m_game.State);
        action("SpeedSlowCmd")->trigger();
        RebuildTable();
        RefreshView();
        historyChanged();
    }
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
        help->move(frameGeometry().center() - help->rect().center());
    }
    m_helpWindow->ShowTopicFinder();
}

void TMainForm::HistoryCmdExecute()
{
    // Made on first use, so a game that never opens the chart starts and runs without it.
    if (!m_historyChart) {
        m_historyChart = new HistoryChartWindow(m_history, [this](double yen) { return money(yen); }, this);
        m_historyChart->setWindowIcon(windowIcon());
        m_historyChart->move(frameGeometry().center() - m_historyChart->rect().center());
        // The game runs on while the chart is in front: Esc stops it from there too, and the
        // chart's own key brings it forward as from the game.
        m_historyChart->addAction(action("SpeedStopCmd"));
        m_historyChart->addAction(action("HistoryCmd"));
    }
    m_historyChart->ShowAndRaise();
}

void TMainForm::historyChanged()
{
    if (m_historyChart)
        m_historyChart->HistoryChanged();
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

void TMainForm::playEffectReported(const QString& path)
{
    try {
        m_sound.PlayEffect(path.toStdString());
    } catch (const MediaDeviceError& error) {
        // Reported, but the command goes on: the model has already done its part.
        reportError(QString::fromUtf8(error.what()));
    }
}

void TMainForm::reportError(const QString& text)
{
    if (!m_shown) {
        m_startUpErrors.append(text);
        return;
    }
    // No month may pass under an error box, as under every other dialog of the game.
    const bool running = Timer1.isEnabled();
    Timer1.setEnabled(false);
    m_dialogs.ReportError(this, text);
    if (running)
        Timer1.setEnabled(true);
}

void TMainForm::startMusicReported()
{
    try {
        m_sound.StartMusic();
    } catch (const MediaDeviceError& error) {
        reportError(QString::fromUtf8(error.what()));
    }
}

void TMainForm::SoundCmdExecute()
{
    action("SoundCmd")->setChecked(m_sound.ToggleSound());
}

void TMainForm::MusicCmdExecute()
{
    try {
        m_sound.ToggleMusic();
    } catch (const MediaDeviceError& error) {
        // The switch stays on: the player asked for music and gets the report once.
        action("MusicCmd")->setChecked(m_sound.MusicOn);
        reportError(QString::fromUtf8(error.what()));
        return;
    }
    action("MusicCmd")->setChecked(m_sound.MusicOn);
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
    // Windows and macOS bring their own volume control: it failed to start rather than missing.
    const QString text = QStringLiteral("システムの音量の設定を開けませんでした。");
#endif
    m_dialogs.Information(this, QStringLiteral("ボリューム コントロール"), text);
}

void TMainForm::ShowSoundStatus(const QString& word, const QString& details)
{
    m_statusPanels[4]->setText(word);
    m_statusPanels[4]->setToolTip(details);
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
}

// ---- Keyboard ----

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this)
            FormKeyDown(static_cast<QKeyEvent*>(event)->key());
        // Space checks or unchecks the row under the keyboard's cursor, so the table is played
        // with the arrows and Space alone.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == ListView1 && key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            toggleCurrentRow();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::FormKeyDown(int key)
{
    if (key == Qt::Key_Escape)
        action("SpeedStopCmd")->trigger();
}

QAction* TMainForm::action(const char* name) const
{
    return findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}
