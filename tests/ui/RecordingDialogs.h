// SPDX-License-Identifier: GPL-3.0-or-later
// A dialog service that answers at once and records every dialog the game asked for.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

#include "DialogService.h"

class RecordingDialogs final : public DialogService {
public:
    struct Shown {
        QString kind; // "information", "question", "error" or "dialog"
        QString caption;
        QString text;
    };

    std::vector<Shown> shown;
    std::deque<bool> answers;                    // Yes/No answers, taken in order; No when empty
    std::function<void()> whileShown;            // runs while each dialog is "on screen"
    std::function<int(QDialog&)> runDialog;      // what a modal dialog does while it runs

    void Information(QWidget*, const QString& caption, const QString& text) override
    {
        record({QStringLiteral("information"), caption, text});
    }
    bool AskYesNo(QWidget*, const QString& text) override
    {
        record({QStringLiteral("question"), QStringLiteral("確認"), text});
        if (answers.empty())
            return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    void ReportError(QWidget*, const QString& text) override { record({QStringLiteral("error"), QString(), text}); }
    int Run(QDialog& dialog) override
    {
        record({QStringLiteral("dialog"), dialog.windowTitle(), QString()});
        return runDialog ? runDialog(dialog) : QDialog::Accepted;
    }

    QStringList texts() const
    {
        QStringList list;
        for (const Shown& entry : shown)
            list << entry.text;
        return list;
    }

private:
    void record(const Shown& entry)
    {
        shown.push_back(entry);
        if (whileShown)
            whileShown();
    }
};
