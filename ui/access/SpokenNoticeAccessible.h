// SPDX-License-Identifier: GPL-3.0-or-later
// The spoken notice as the accessibility bus sees it: a notification whose name is the news.
#pragma once

#include <QAccessibleWidget>

class SpokenNotice;

class SpokenNoticeAccessible : public QAccessibleWidget {
public:
    explicit SpokenNoticeAccessible(SpokenNotice* notice);

    // Makes every spoken notice in the program reached through this interface.
    static void Install();

    QString text(QAccessible::Text type) const override;
};
