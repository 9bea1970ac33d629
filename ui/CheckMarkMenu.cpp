// SPDX-License-Identifier: GPL-3.0-or-later
// A menu that marks every chosen item with a check.
#include "CheckMarkMenu.h"

#include <QStyleOptionMenuItem>

void CheckMarkMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    if (option->checkType == QStyleOptionMenuItem::Exclusive)
        option->checkType = QStyleOptionMenuItem::NonExclusive;
}
