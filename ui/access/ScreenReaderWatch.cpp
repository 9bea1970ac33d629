// SPDX-License-Identifier: GPL-3.0-or-later
// Joins the accessibility bus when a screen reader starts after the game.
#include "ScreenReaderWatch.h"

#if defined(ZAMIROKA_ATSPI_BRIDGE)
#include <QDBusConnection>
#include <QMetaObject>
#include <QtGui/private/dbusconnection_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>
#include <qpa/qplatformintegration.h>

namespace {

// Qt's bridge keeps its connection to the bus, the object that decides whether to join, to
// itself. A pointer to that member is named here through an explicit instantiation, the one
// place where C++ does not check access; nothing else of Qt's inside is touched.
using BridgeConnection = DBusConnection* QSpiAccessibleBridge::*;
BridgeConnection BridgeConnectionMember();
template <BridgeConnection Member> struct ExposeBridgeConnection {
    friend BridgeConnection BridgeConnectionMember() { return Member; }
};
template struct ExposeBridgeConnection<&QSpiAccessibleBridge::dbusConnection>;

// The bridge's connection object, where the platform's accessibility is Qt's AT-SPI bridge.
QObject* BridgeConnectionObject()
{
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    auto* bridge = integration ? dynamic_cast<QSpiAccessibleBridge*>(integration->accessibility()) : nullptr;
    return bridge ? bridge->*BridgeConnectionMember() : nullptr;
}

} // namespace

ScreenReaderWatch::ScreenReaderWatch(QObject* parent) : QObject(parent)
{
    if (!BridgeConnectionObject())
        return;
    // Any sender: the launcher's own name may not exist yet; only what it says matters.
    m_listening = QDBusConnection::sessionBus().connect(
        QString(), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"), this, SLOT(statusChanged(QString, QVariantMap, QStringList)));
}

void ScreenReaderWatch::statusChanged(const QString& interfaceName, const QVariantMap&, const QStringList&)
{
    if (interfaceName != QLatin1String("org.a11y.Status"))
        return;
    // The check Qt makes when the bus appears: it reads both properties and joins or leaves.
    if (QObject* connection = BridgeConnectionObject())
        QMetaObject::invokeMethod(connection, "serviceRegistered", Qt::DirectConnection);
}

#else

// Elsewhere the platform's accessibility follows screen readers by itself.
ScreenReaderWatch::ScreenReaderWatch(QObject* parent) : QObject(parent)
{
}

void ScreenReaderWatch::statusChanged(const QString&, const QVariantMap&, const QStringList&)
{
}

#endif
