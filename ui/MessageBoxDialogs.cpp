// SPDX-License-Identifier: GPL-3.0-or-later
// The real dialogs.
#include "MessageBoxDialogs.h"

#include <QDialog>
#include <QMessageBox>

#include "ProgramInfo.h"

void MessageBoxDialogs::Information(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox::information(parent, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool MessageBoxDialogs::AskYesNo(QWidget* parent, const QString& text)
{
    return QMessageBox::question(parent, QStringLiteral("確認"), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void MessageBoxDialogs::ReportError(QWidget* parent, const QString& text)
{
    // The caption is the program's title: the player sees at once which program is reporting.
    QMessageBox::critical(parent, QString::fromUtf8(ProgramTitle), text, QMessageBox::Ok, QMessageBox::Ok);
}

int MessageBoxDialogs::Run(QDialog& dialog)
{
    return dialog.exec();
}
