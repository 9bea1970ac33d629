// SPDX-License-Identifier: GPL-3.0-or-later
// The game number dialog: shows the current game's number to copy, and takes another to start.
#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// Accepted when the player asks to start with a valid number (ChosenNumber); rejected when
// closed. The dialog starts nothing itself: the window asks its usual question first.
class GameNumberDialog : public QDialog {
    Q_OBJECT

public:
    explicit GameNumberDialog(std::uint32_t currentNumber, QWidget* parent = nullptr);

    std::optional<std::uint32_t> ChosenNumber() const { return m_chosen; }

    QLineEdit* CurrentNumber = nullptr;
    QPushButton* CopyButton = nullptr;
    QLineEdit* NumberField = nullptr;
    QLabel* ProblemLabel = nullptr;
    QPushButton* StartButton = nullptr;
    QPushButton* CloseButton = nullptr;

private:
    void numberEdited();
    void start();

    std::optional<std::uint32_t> m_chosen;
};
