// SPDX-License-Identifier: GPL-3.0-or-later
// Shows a window every key pressed in it before its controls.
#include "KeyPreview.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QWidget>

#include <utility>

// Filters the events of the window and the widgets below it, including children added later. A key
// press in that window reaches the handler first and then its control as usual, because the filter
// returns false.
KeyPreview::KeyPreview(QWidget& window, Handler handler)
    : QObject(&window), m_window(window), m_handler(std::move(handler))
{
    Watch(&window);
}

void KeyPreview::Watch(QObject* object)
{
    if (!object->isWidgetType())
        return;
    object->installEventFilter(this);
    for (QObject* child : object->children())
        Watch(child);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        Watch(static_cast<QChildEvent*>(event)->child());
        break;
    case QEvent::KeyPress:
        // A dialog owned by the window is watched as its child too, but is a window of its own.
        if (static_cast<QWidget*>(watched)->window() == &m_window)
            m_handler(static_cast<QKeyEvent*>(event)->key());
        break;
    default:
        break;
    }
    return false;
}
