// SPDX-License-Identifier: GPL-3.0-or-later
// Pauses the game clock for the length of a command or a dialog, and resumes it however that ends.
#pragma once

#include "GameTimer.h"

// Resuming re-enables the timer, which restarts the countdown: the next month comes one full
// interval after the pause ends.
class ClockPause {
public:
    explicit ClockPause(GameTimer& timer) : m_timer(timer) { m_timer.setEnabled(false); }
    ~ClockPause() { resume(); }
    ClockPause(const ClockPause&) = delete;
    ClockPause& operator=(const ClockPause&) = delete;

    void resume()
    {
        if (m_paused) {
            m_paused = false;
            m_timer.setEnabled(true);
        }
    }
    // The program is ending: leave the clock as it is.
    void keepPaused() { m_paused = false; }

private:
    GameTimer& m_timer;
    bool m_paused = true;
};
