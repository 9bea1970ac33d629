// SPDX-License-Identifier: GPL-3.0-or-later
// The game clock's timer: an interval and an enabled flag, restarting its countdown only on a real change.
#pragma once

#include <QObject>
#include <QTimer>

// Ticks only while enabled with a non-zero interval. Any change of the enabled flag, and any
// change to a different interval, restarts the countdown from zero; setting the interval it
// already has changes nothing. (A bare QTimer restarts on every setInterval, which would let
// re-choosing the current speed postpone the next month.)
class GameTimer : public QObject {
    Q_OBJECT

public:
    explicit GameTimer(QObject* parent = nullptr);

    int interval() const { return m_interval; }
    bool isEnabled() const { return m_enabled; }
    void setInterval(int milliseconds);
    void setEnabled(bool enabled);

    // True while a countdown runs, that is while enabled with a non-zero interval.
    bool isTicking() const { return m_timer.isActive(); }
    // How many times a countdown has been started from zero; lets tests see restarts without waiting.
    int countdownStarts() const { return m_countdownStarts; }

signals:
    void timeout();

private:
    void restartCountdown();

    QTimer m_timer;
    int m_interval = 0; // milliseconds; 0 never ticks
    bool m_enabled = true;
    int m_countdownStarts = 0;
};
