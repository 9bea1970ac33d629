// SPDX-License-Identifier: GPL-3.0-or-later
// Where the keys go back to when another window of the game closes.
#pragma once

#include <QPointer>
#include <QWidget>

// The window that has the keys now and the control in it that has them. A window manager gives
// the keys back by itself when a window closes, and a Wayland compositor to whichever window it
// likes; without a window manager they would go nowhere until the player clicks a window.
class KeysBack {
public:
    KeysBack();

    // The window gets the keys again (where the desktop allows it), and the control within it.
    // Nothing happens when the window has closed meanwhile (the game has ended).
    void Give() const;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};
