// SPDX-License-Identifier: GPL-3.0-or-later
// The real dialogs.
#include "MessageBoxDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QWidget>

#include "KeysBack.h"
#include "ProgramInfo.h"

namespace {

// Gives the keys back to the window and control that had them when a box opened, once it has
// closed.
class KeysBackAfterBox {
public:
    KeysBackAfterBox() = default;
    ~KeysBackAfterBox() { m_keys.Give(); }
    KeysBackAfterBox(const KeysBackAfterBox&) = delete;
    KeysBackAfterBox& operator=(const KeysBackAfterBox&) = delete;

private:
    const KeysBack m_keys;
};

} // namespace

void MessageBoxDialogs::Information(QWidget* parent, const QString& caption, const QString& text)
{
    const KeysBackAfterBox keys;
    QMessageBox::information(parent, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool MessageBoxDialogs::AskYesNo(QWidget* parent, const QString& text)
{
    const KeysBackAfterBox keys;
    return QMessageBox::question(parent, QStringLiteral("確認"), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void MessageBoxDialogs::ReportError(QWidget* parent, const QString& text)
{
    const KeysBackAfterBox keys;
    // The caption is the program's title: the player sees at once which program is reporting.
    QMessageBox::critical(parent, QString::fromUtf8(ProgramTitle), text, QMessageBox::Ok, QMessageBox::Ok);
}

int MessageBoxDialogs::Run(QDialog& dialog)
{
    const KeysBackAfterBox keys;
    return dialog.exec();
}
