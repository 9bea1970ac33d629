// SPDX-License-Identifier: GPL-3.0-or-later
// Puts a widget's own accessible interface in place of the one Qt made while building it.
#pragma once

#include <QAccessible>

// A widget's base class may ask for its accessible interface while the widget is still being
// built, when the factory for the widget's own class cannot answer yet; Qt keeps what it made
// then. Called at the end of the widget's constructor, this drops that interface, so the next
// question finds `Own`, made by the widget's factory.
template <typename Own> void UseOwnAccessible(QObject* widget)
{
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    if (made && !dynamic_cast<Own*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
