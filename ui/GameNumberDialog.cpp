// SPDX-License-Identifier: GPL-3.0-or-later
// The game number dialog.
#include "GameNumberDialog.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "GameNumberInput.h"
#include "PhraseText.h"

namespace {

const char* const CopyText = "番号のコピー";
const char* const CopiedText = "コピーしました";

QPushButton* MakeButton(const char* name, const char* text, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QLabel* MakeLabel(const char* text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

GameNumberDialog::GameNumberDialog(std::uint32_t currentNumber, Confirm confirm, QWidget* parent)
    : QDialog(parent), m_confirm(std::move(confirm))
{
    setObjectName(QStringLiteral("GameNumberDialog"));
    setWindowTitle(QStringLiteral("ゲーム番号"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (parent)
        setFont(parent->font());

    CurrentNumber = new QLineEdit(QString::number(currentNumber), this);
    CurrentNumber->setObjectName(QStringLiteral("CurrentNumber"));
    CurrentNumber->setReadOnly(true);
    CopyButton = MakeButton("CopyButton", CopyText, this);

    NumberField = new QLineEdit(this);
    NumberField->setObjectName(QStringLiteral("NumberField"));
    NumberField->setMaxLength(20); // room for blanks around the longest number, no more
    StartButton = MakeButton("StartButton", "この番号で始める", this);
    ProblemLabel = new QLabel(this);
    ProblemLabel->setObjectName(QStringLiteral("ProblemLabel"));
    // As wide as the longest word it may say, so the dialog keeps its width while the player types.
    int problemWidth = 0;
    for (const QString& problem : GameNumberInput::Problems())
        problemWidth = std::max(problemWidth, ProblemLabel->fontMetrics().horizontalAdvance(problem));
    ProblemLabel->setMinimumWidth(problemWidth + 2 * ProblemLabel->margin());
    // The same for the copy button, which says for a moment that it copied.
    int copyWidth = 0;
    for (const char* text : {CopiedText, CopyText}) {
        CopyButton->setText(QString::fromUtf8(text));
        copyWidth = std::max(copyWidth, CopyButton->sizeHint().width());
    }
    CopyButton->setMinimumWidth(copyWidth);

    auto* explanation = new QLabel(this);
    SetPhraseText(*explanation, {QStringLiteral("同じ番号で"), QStringLiteral("始めた"), QStringLiteral("ゲームは、"),
                                 QStringLiteral("同じ操作を"), QStringLiteral("すれば"), QStringLiteral("毎月"),
                                 QStringLiteral("同じように"), QStringLiteral("進みます。"), QStringLiteral("番号を"),
                                 QStringLiteral("友だちに"), QStringLiteral("教えれば、"), QStringLiteral("同じ"),
                                 QStringLiteral("市場で"), QStringLiteral("遊べます。")});
    explanation->setObjectName(QStringLiteral("Explanation"));
    explanation->setWordWrap(true);

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel("このゲームの番号(&C):", CurrentNumber, this), 0, 0);
    grid->addWidget(CurrentNumber, 0, 1);
    grid->addWidget(CopyButton, 0, 2);
    grid->addWidget(MakeLabel("番号を指定して始める(&S):", NumberField, this), 1, 0);
    grid->addWidget(NumberField, 1, 1);
    grid->addWidget(StartButton, 1, 2);
    grid->addWidget(ProblemLabel, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    CloseButton = MakeButton("CloseButton", "閉じる", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);

    auto* column = new QVBoxLayout(this);
    column->addWidget(explanation);
    column->addLayout(grid);
    column->addLayout(buttons);

    connect(CopyButton, &QPushButton::clicked, this, &GameNumberDialog::copyNumber);
    connect(NumberField, &QLineEdit::textChanged, this, &GameNumberDialog::numberEdited);
    connect(NumberField, &QLineEdit::returnPressed, this, &GameNumberDialog::start);
    connect(StartButton, &QPushButton::clicked, this, &GameNumberDialog::start);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    numberEdited();
    NumberField->setFocus();
}

void GameNumberDialog::copyNumber()
{
    QGuiApplication::clipboard()->setText(CurrentNumber->text());
    // Said on the button itself, where the player looks, and heard as its new name.
    CopyButton->setText(QString::fromUtf8(CopiedText));
    QTimer::singleShot(CopiedMilliseconds, CopyButton, [button = CopyButton] { button->setText(QString::fromUtf8(CopyText)); });
}

void GameNumberDialog::numberEdited()
{
    // One quiet word under the field, renewed as the player types: never a box per keystroke.
    // A screen reader hears it with the field, as the field's description.
    const GameNumberInput input = GameNumberInput::Read(NumberField->text());
    ProblemLabel->setText(input.Problem);
    NumberField->setAccessibleDescription(input.Problem);
    StartButton->setEnabled(input.Number.has_value());
}

void GameNumberDialog::start()
{
    const GameNumberInput input = GameNumberInput::Read(NumberField->text());
    if (!input.Number)
        return;
    if (m_confirm && !m_confirm(this)) {
        NumberField->setFocus(); // the number stays, to start after all or to change
        return;
    }
    m_chosen = input.Number;
    accept();
}
