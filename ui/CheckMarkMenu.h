// SPDX-License-Identifier: GPL-3.0-or-later
// A menu that marks every chosen item with a check, the one choice of an exclusive group too.
#pragma once

#include <QMenu>

// The game marks the chosen speed with the same check as its switches (効果音, 音楽, ヒント
// 表示); the style would draw a round bullet for the speeds, which are one exclusive group.
class CheckMarkMenu : public QMenu {
    Q_OBJECT

public:
    using QMenu::QMenu;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};
