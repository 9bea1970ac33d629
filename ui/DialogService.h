// SPDX-License-Identifier: GPL-3.0-or-later
// The one door through which the game asks the player something or tells them something in a modal dialog.
#pragma once

#include <QString>

class QDialog;
class QWidget;

// The game's windows never open a modal dialog themselves: tests hand in a double that answers
// at once and records what was asked, so no test ever waits on a dialog.
class DialogService {
public:
    virtual ~DialogService() = default;

    // An information box with an OK button.
    virtual void Information(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A Yes/No question under the caption "確認", with No as the default. True for Yes.
    virtual bool AskYesNo(QWidget* parent, const QString& text) = 0;
    // A failure of the platform (a media device, a missing file), told in the game's error box.
    virtual void ReportError(QWidget* parent, const QString& text) = 0;
    // Runs a dialog modally and returns its result code.
    virtual int Run(QDialog& dialog) = 0;
};
