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
#include <QVBoxLayout>

#include "GameNumberInput.h"

namespace {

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

GameNumberDialog::GameNumberDialog(std::uint32_t currentNumber, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GameNumberDialog"));
    setWindowTitle(QStringLiteral("ゲーム番号"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (parent)
        setFont(parent->font());

    CurrentNumber = new QLineEdit(QString::number(currentNumber), this);
    CurrentNumber->setObjectName(QStringLiteral("CurrentNumber"));
    CurrentNumber->setReadOnly(true);
    CopyButton = MakeButton("CopyButton", "番号のコピー", this);

    NumberField = new QLineEdit(this);
    NumberField->setObjectName(QStringLiteral("NumberField"));
    NumberField->setMaxLength(20); // room for blanks around the longest number, no more
    StartButton = MakeButton("StartButton", "この番号で始める", this);
    ProblemLabel = new QLabel(this);
    ProblemLabel->setObjectName(QStringLiteral("ProblemLabel"));
    ProblemLabel->setAccessibleName(QStringLiteral("入力の確認"));

    auto* explanation = new QLabel(QStringLiteral("同じ番号で始めたゲームは、同じ操作をすれば毎月同じように進みます。"
                                                  "番号を友だちに教えれば、同じ市場で遊べます。"),
                                   this);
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

    connect(CopyButton, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(CurrentNumber->text()); });
    connect(NumberField, &QLineEdit::textChanged, this, &GameNumberDialog::numberEdited);
    connect(NumberField, &QLineEdit::returnPressed, this, &GameNumberDialog::start);
    connect(StartButton, &QPushButton::clicked, this, &GameNumberDialog::start);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    numberEdited();
    NumberField->setFocus();
}

void GameNumberDialog::numberEdited()
{
    // One quiet word under the field, renewed as the player types: never a box per keystroke.
    const GameNumberInput input = GameNumberInput::Read(NumberField->text());
    ProblemLabel->setText(input.Problem);
    StartButton->setEnabled(input.Number.has_value());
}

void GameNumberDialog::start()
{
    const GameNumberInput input = GameNumberInput::Read(NumberField->text());
    if (!input.Number)
        return;
    m_chosen = input.Number;
    accept();
}
