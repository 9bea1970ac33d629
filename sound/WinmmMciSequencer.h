// SPDX-License-Identifier: GPL-3.0-or-later
// The system's MIDI sequencer on Windows: the MCI sequencer device, which plays a song through
// the system's own synthesizer (or whatever MIDI output the player has chosen).
#pragma once

#include <deque>
#include <string>

#include "WinmmSequencer.h"

// The device reports the end of a play as a window message, so the sequencer keeps a hidden
// message-only window on the thread that creates it: everything it reports, and every posted
// task, is run from that thread's message loop. Must be created on the user-interface thread.
class WinmmMciSequencer final : public WinmmSequencer {
public:
    WinmmMciSequencer();
    WinmmMciSequencer(const WinmmMciSequencer&) = delete;
    WinmmMciSequencer& operator=(const WinmmMciSequencer&) = delete;
    ~WinmmMciSequencer() override;

    bool Open(const std::string& path) override;
    void Close() override;
    bool Start(int run) override;
    bool Continue(int run) override;
    void Halt() override;
    void SetEndHandler(EndHandler handler) override;
    void Post(Task task) override;

    // The window procedure's way back in; not for other callers.
    void OnMessage(unsigned message, unsigned long long wParam, long long lParam);

private:
    bool Play(int run);
    bool AtEnd() const;

    void* m_window = nullptr;     // HWND of the message-only window
    unsigned m_device = 0;        // MCIDEVICEID of the open song, 0 when none
    int m_run = 0;                // the play whose end the device will report
    EndHandler m_endHandler;
    std::deque<Task> m_tasks;     // posted, not yet run; one window message each
};
