// SPDX-License-Identifier: GPL-3.0-or-later
// The real dialogs: Qt message boxes and modal dialog runs.
#pragma once

#include "DialogService.h"

class MessageBoxDialogs final : public DialogService {
public:
    void Information(QWidget* parent, const QString& caption, const QString& text) override;
    bool AskYesNo(QWidget* parent, const QString& text) override;
    void ReportError(QWidget* parent, const QString& text) override;
    int Run(QDialog& dialog) override;
};
