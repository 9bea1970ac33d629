// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop the game is started in: which window system it opens its window with, and what the
// player is told when it cannot open one.
#include "DesktopSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace {

// Qt's Wayland platform plugin in one of the folders Qt loads plugins from (before the application
// exists: its own plugin folder and QT_PLUGIN_PATH).
bool WaylandPluginFound()
{
    const QStringList names{QStringLiteral("libqwayland-generic.so"), QStringLiteral("libqwayland-egl.so")};
    for (const QString& folder : QCoreApplication::libraryPaths()) {
        const QDir platforms(folder + QStringLiteral("/platforms"));
        for (const QString& name : names)
            if (platforms.exists(name))
                return true;
    }
    return false;
}

} // namespace

DesktopSession DesktopSession::OfThisProcess()
{
    DesktopSession session;
    session.platformAsked = qgetenv("QT_QPA_PLATFORM");
    session.waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    session.sessionType = qgetenv("XDG_SESSION_TYPE");
    session.xDisplay = qgetenv("DISPLAY");
    // Looked for only where Wayland is in question: elsewhere no folder is searched at start-up.
    session.waylandPluginInstalled = (session.IsWayland() || session.platformAsked.contains("wayland")) && WaylandPluginFound();
    return session;
}

QByteArray DesktopSession::Platforms() const
{
    if (!platformAsked.isEmpty() || !IsWayland())
        return {};
    // Qt keeps to X on some Wayland desktops (GNOME among them) unless told otherwise; there the
    // game would be drawn by Xwayland, scaled and blurred on a high-density screen. The game
    // opens natively wherever it can, and goes to X when the compositor does not answer. Without
    // the plugin, X (through Xwayland) is the only way: Qt would otherwise look for the plugin
    // on some desktops and stop.
    if (waylandPluginInstalled)
        return xDisplay.isEmpty() ? QByteArrayLiteral("wayland") : QByteArrayLiteral("wayland;xcb");
    return xDisplay.isEmpty() ? QByteArray() : QByteArrayLiteral("xcb");
}

QString DesktopSession::CannotOpenText() const
{
    const bool wayland = platformAsked.isEmpty() ? IsWayland() : platformAsked.contains("wayland");
    if (wayland && !waylandPluginInstalled)
        return QStringLiteral("ザミロカ: Wayland のデスクトップですが、Qt の Wayland プラグインがないため、ウィンドウを開けません。"
                              "qt6-wayland をインストールしてください（sudo apt install qt6-wayland）。\n"
                              "Zamiroka: cannot open its window: this is a Wayland session, but Qt's Wayland plugin is not "
                              "installed. Install it: sudo apt install qt6-wayland\n");
    const QByteArray display = wayland ? (waylandDisplay.isEmpty() ? QByteArrayLiteral("wayland-0") : waylandDisplay) : xDisplay;
    if (!display.isEmpty())
        return QStringLiteral("ザミロカ: 画面 %1 に接続できないため、ゲームを起動できません。デスクトップから起動してください。\n"
                              "Zamiroka: cannot open its window: the display %1 does not answer. Start it from a desktop session.\n")
            .arg(QString::fromLocal8Bit(display));
    return QStringLiteral("ザミロカ: 画面に接続できないため、ゲームを起動できません。デスクトップから起動してください。\n"
                          "Zamiroka: cannot open its window: no display is available. Start it from a desktop session.\n");
}
