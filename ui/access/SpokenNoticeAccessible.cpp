// SPDX-License-Identifier: GPL-3.0-or-later
// The spoken notice as the accessibility bus sees it: a notification whose name is the news.
#include "SpokenNoticeAccessible.h"

#include "SpokenNotice.h"

namespace {

QAccessibleInterface* SpokenNoticeFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(SpokenNotice::staticMetaObject.className()))
        if (auto* notice = qobject_cast<SpokenNotice*>(object))
            return new SpokenNoticeAccessible(notice);
    return nullptr;
}

} // namespace

SpokenNoticeAccessible::SpokenNoticeAccessible(SpokenNotice* notice) : QAccessibleWidget(notice, QAccessible::Notification)
{
}

void SpokenNoticeAccessible::Install()
{
    static const bool installed = [] {
        QAccessible::installFactory(SpokenNoticeFactory);
        return true;
    }();
    (void)installed;
}

QString SpokenNoticeAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Name)
        return static_cast<const SpokenNotice*>(widget())->Text();
    return QAccessibleWidget::text(type);
}
