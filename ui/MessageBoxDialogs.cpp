// SPDX-License-Identifier: GPL-3.0-or-later
// The real dialogs.
#include "MessageBoxDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "ProgramInfo.h"

namespace {

// Gives the keys back to the window and control that had them when a box opened, once it has
// closed. A window manager does that itself; without one the keys would go nowhere until the
// player clicks a window.
class KeysBack {
public:
    KeysBack() : m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget()) {}
    ~KeysBack()
    {
        if (!m_window || !m_window->isVisible())
            return; // the window has closed meanwhile (the game has ended)
        m_window->activateWindow();
        if (m_focus && m_focus->window() == m_window && m_focus->isVisible())
            m_focus->setFocus(Qt::ActiveWindowFocusReason);
    }
    KeysBack(const KeysBack&) = delete;
    KeysBack& operator=(const KeysBack&) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};

} // namespace

void MessageBoxDialogs::Information(QWidget* parent, const QString& caption, const QString& text)
{
    const KeysBack keys;
    QMessageBox::information(parent, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool MessageBoxDialogs::AskYesNo(QWidget* parent, const QString& text)
{
    const KeysBack keys;
    return QMessageBox::question(parent, QStringLiteral("確認"), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void MessageBoxDialogs::ReportError(QWidget* parent, const QString& text)
{
    const KeysBack keys;
    // The caption is the program's title: the player sees at once which program is reporting.
    QMessageBox::critical(parent, QString::fromUtf8(ProgramTitle), text, QMessageBox::Ok, QMessageBox::Ok);
}

int MessageBoxDialogs::Run(QDialog& dialog)
{
    const KeysBack keys;
    return dialog.exec();
}
