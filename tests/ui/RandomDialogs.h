// SPDX-License-Identifier: GPL-3.0-or-later
// A dialog service that answers every question at random, as a careless player would.
#pragma once

#include <QDialog>
#include <QPushButton>

#include <random>

#include "DialogService.h"

class RandomDialogs final : public DialogService {
public:
    explicit RandomDialogs(std::mt19937& random) : m_random(random) {}

    int shown = 0;

    void Information(QWidget*, const QString&, const QString&) override { ++shown; }
    bool AskYesNo(QWidget*, const QString&) override
    {
        ++shown;
        return coin();
    }
    void ReportError(QWidget*, const QString&) override { ++shown; }
    // Presses a few of the dialog's buttons at random (never one that leaves the game, such as
    // a link to the desktop's mail program), then closes it either way.
    int Run(QDialog& dialog) override
    {
        ++shown;
        const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
        for (int press = 0; press < 3 && !buttons.isEmpty(); ++press)
            buttons[std::uniform_int_distribution<qsizetype>(0, buttons.size() - 1)(m_random)]->click();
        return coin() ? QDialog::Accepted : QDialog::Rejected;
    }

private:
    bool coin() { return std::bernoulli_distribution(0.5)(m_random); }

    std::mt19937& m_random;
};
