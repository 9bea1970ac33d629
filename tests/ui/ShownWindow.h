// SPDX-License-Identifier: GPL-3.0-or-later
// The game's window of a name that is on the screen now, for the tests that open one.
#pragma once

#include <QApplication>
#include <QList>
#include <QString>
#include <QWidget>

inline QWidget* ShownWindow(const QString& objectName)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == objectName && window->isVisible())
            return window;
    return nullptr;
}

// Every window of the kind the game has made, shown or not: the game's own windows stand on their
// own, none is a child of another.
template <class Window> QList<Window*> GameWindows()
{
    QList<Window*> found;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* wanted = qobject_cast<Window*>(window))
            found.append(wanted);
    return found;
}
