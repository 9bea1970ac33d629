// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop the game is started in: which window system it opens its window with, and what the
// player is told when it cannot open one.
#pragma once

#include <QByteArray>
#include <QString>

// What the environment says about the desktop, read before the application exists.
struct DesktopSession {
    QByteArray platformAsked; // QT_QPA_PLATFORM, when the player or a tool chose one
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType; // XDG_SESSION_TYPE: "wayland", "x11", ...
    QByteArray xDisplay; // DISPLAY
    bool waylandPluginInstalled = false; // Qt's Wayland platform plugin (Debian: qt6-wayland)

    static DesktopSession OfThisProcess();

    bool IsWayland() const { return !waylandDisplay.isEmpty() || sessionType == "wayland"; }
    // Qt's platforms to try in turn (QT_QPA_PLATFORM's form), or empty for Qt's own choice.
    QByteArray Platforms() const;
    // Why no window could be opened and what to do, in Japanese and in English, a line each.
    QString CannotOpenText() const;
};
