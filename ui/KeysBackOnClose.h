// SPDX-License-Identifier: GPL-3.0-or-later
// Gives the keys back when a window the game keeps open beside it (the help, the chart) closes.
#pragma once

#include <QObject>

#include "KeysBack.h"

// Each time the window opens it notes where the keys were (the game's window, or the chart when
// the help is opened from there); when it closes while it has the keys, they go back there.
class KeysBackOnClose : public QObject {
public:
    explicit KeysBackOnClose(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    KeysBack m_keys;
    bool m_closingWithKeys = false; // it was closed while it had the keys
};
