// SPDX-License-Identifier: GPL-3.0-or-later
// A notice for a screen reader alone: news it reads out without moving the player's place.
#include "SpokenNotice.h"

#include <QAccessible>

#include "SpokenNoticeAccessible.h"
#include "OwnAccessible.h"

SpokenNotice::SpokenNotice(QWidget* parent) : QWidget(parent)
{
    SpokenNoticeAccessible::Install();
    setObjectName(QStringLiteral("SpokenNotice"));
    setAttribute(Qt::WA_DontShowOnScreen);
    hide();
    UseOwnAccessible<SpokenNoticeAccessible>(this);
}

void SpokenNotice::Say(const QString& text)
{
    m_text = text;
    if (!QAccessible::isActive() || text.isEmpty())
        return;
    QAccessibleEvent event(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
}
