// SPDX-License-Identifier: GPL-3.0-or-later
// The game clock's timer.
#include "GameTimer.h"

// Both setters ignore an unchanged value and otherwise go through restartCountdown; the inner
// timer's timeout is passed on as this object's own signal.
GameTimer::GameTimer(QObject* parent) : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &GameTimer::timeout);
}

void GameTimer::setInterval(int milliseconds)
{
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    restartCountdown();
}

void GameTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    restartCountdown();
}

void GameTimer::restartCountdown()
{
    // Stopping first leaves the timer idle when disabled or when the interval is zero or negative.
    m_timer.stop();
    if (m_enabled && m_interval > 0) {
        m_timer.start(m_interval);
        ++m_countdownStarts;
    }
}
