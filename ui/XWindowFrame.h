// SPDX-License-Identifier: GPL-3.0-or-later
// The frame an X window manager drew around a window of the game, where it does not say how large.
#pragma once

#include <QMargins>
#include <QRect>

#include <optional>

class QWidget;

// A window manager that publishes no frame extents (weston's, under Xwayland) still reparents the
// game's window into a frame window of its own. Qt then takes the window as frameless and keeps
// its position from before the reparenting; the frame window says where the window really is and
// how much room its title bar and borders take (and a shadow, where the window manager draws one).
struct XWindowFrame {
    QRect outer; // the frame window, in the screen's coordinates
    QMargins margins; // from the window's inside out to the frame window's edges

    // The frame of a shown window on X whose window manager publishes no frame extents, in Qt's
    // coordinates; none elsewhere (another window system, no window manager, a window manager
    // that publishes its frames, where Qt knows them itself).
    static std::optional<XWindowFrame> Of(const QWidget& window);
};
