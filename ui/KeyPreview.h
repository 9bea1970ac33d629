// SPDX-License-Identifier: GPL-3.0-or-later
// Shows a window every key pressed in it before the control with the focus sees it.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Watches the window and every widget in it, those made later too, and hands each key pressed
// there to the handler; the control it was meant for still gets it. Keys pressed in windows of
// their own (a menu's popup, a dialog, a window owned by this one) are theirs alone. A key that
// passes through several widgets of the window on its way up may reach the handler more than
// once, so what the handler does must be harmless to repeat.
class KeyPreview : public QObject {
public:
    using Handler = std::function<void(int key)>;

    // Belongs to the window and goes with it.
    KeyPreview(QWidget& window, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QObject* object);

    QWidget& m_window;
    Handler m_handler;
};
