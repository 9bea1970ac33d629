// SPDX-License-Identifier: GPL-3.0-or-later
// Gives the keys back when a window the game keeps open beside it (the help, the chart) closes.
#include "KeysBackOnClose.h"

#include <QApplication>
#include <QEvent>

KeysBackOnClose::KeysBackOnClose(QWidget& window) : QObject(&window), m_window(window)
{
    window.installEventFilter(this);
}

bool KeysBackOnClose::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        if (!event->spontaneous() && QApplication::activeWindow() != &m_window)
            m_keys = KeysBack();
        break;
    case QEvent::Close:
        // Some window systems take the keys from a window as it hides, before it hears of it.
        m_closingWithKeys = QApplication::activeWindow() == &m_window;
        break;
    case QEvent::Hide:
        // Only while it had them: the player may have gone to another program. A window
        // minimised by the desktop has not closed.
        if (!event->spontaneous() && (m_closingWithKeys || QApplication::activeWindow() == &m_window))
            m_keys.Give();
        m_closingWithKeys = false;
        break;
    default:
        break;
    }
    return false;
}
