// SPDX-License-Identifier: GPL-3.0-or-later
// The game's window of a name that is on the screen now, for the tests that open one.
#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

inline QWidget* ShownWindow(const QString& objectName)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == objectName && window->isVisible())
            return window;
    return nullptr;
}
