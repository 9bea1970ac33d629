// SPDX-License-Identifier: GPL-3.0-or-later
// Where the keys go back to when another window of the game closes.
#include "KeysBack.h"

#include <QApplication>

KeysBack::KeysBack() : m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget()) {}

void KeysBack::Give() const
{
    if (!m_window || !m_window->isVisible())
        return;
    m_window->activateWindow();
    if (m_focus && m_focus->window() == m_window && m_focus->isVisible())
        m_focus->setFocus(Qt::ActiveWindowFocusReason);
}
