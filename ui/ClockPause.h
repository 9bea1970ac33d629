// SPDX-License-Identifier: GPL-3.0-or-later
// Pauses the game clock for the length of a command or a dialog, and puts it back however that ends.
#pragma once

#include "GameTimer.h"

// The clock goes back to the state the pause found it in, so pauses may nest (an error box
// during a command). Resuming a running clock re-enables the timer, which restarts the
// countdown: the next month comes one full interval after the pause ends.
class ClockPause {
public:
    explicit ClockPause(GameTimer& timer) : m_timer(timer), m_wasEnabled(timer.isEnabled()) { m_timer.setEnabled(false); }
    ~ClockPause()
    {
        if (m_restore)
            m_timer.setEnabled(m_wasEnabled);
    }
    ClockPause(const ClockPause&) = delete;
    ClockPause& operator=(const ClockPause&) = delete;

    // The program is ending: leave the clock as it is.
    void keepPaused() { m_restore = false; }

private:
    GameTimer& m_timer;
    const bool m_wasEnabled;
    bool m_restore = true;
};
