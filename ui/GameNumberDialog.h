// SPDX-License-Identifier: GPL-3.0-or-later
// The game number dialog: shows the current game's number to copy, and takes another to start.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// Accepted when the player asks to start with a valid number (ChosenNumber) and says yes to the
// window's question; rejected when closed. The dialog starts nothing itself.
class GameNumberDialog : public QDialog {
    Q_OBJECT

public:
    // Asked before a number is taken: the window's usual question before a new game. A no keeps
    // the dialog open with the number typed, to try again or to close.
    using Confirm = std::function<bool(QWidget* over)>;

    GameNumberDialog(std::uint32_t currentNumber, Confirm confirm, QWidget* parent = nullptr);

    std::optional<std::uint32_t> ChosenNumber() const { return m_chosen; }

    QLineEdit* CurrentNumber = nullptr;
    QPushButton* CopyButton = nullptr;
    QLineEdit* NumberField = nullptr;
    QLabel* ProblemLabel = nullptr;
    QPushButton* StartButton = nullptr;
    QPushButton* CloseButton = nullptr;

    static constexpr int CopiedMilliseconds = 2000; // how long the copy button says it copied

private:
    void copyNumber();
    void numberEdited();
    void start();

    Confirm m_confirm;
    std::optional<std::uint32_t> m_chosen;
};
