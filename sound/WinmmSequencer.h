// SPDX-License-Identifier: GPL-3.0-or-later
// What the Windows song player asks of the system's MIDI sequencer: one song, played from its
// start or from where it was halted, with the news of its end handed back on the UI thread.
#pragma once

#include <functional>
#include <string>

// Every call comes from the user-interface thread, and the sequencer answers on it: the end
// handler and posted tasks run from the thread's message loop, never inside a call.
class WinmmSequencer {
public:
    using EndHandler = std::function<void(int run)>;
    using Task = std::function<void()>;

    virtual ~WinmmSequencer() = default;

    // Opens the song (a UTF-8 path), closing any other first. Returns false when the system has
    // no MIDI output to play it through; throws MediaDeviceError with the device's own text when
    // the device refuses the file.
    virtual bool Open(const std::string& path) = 0;
    virtual void Close() = 0;
    // Plays from the first tick, or from where the play was halted; run names this play in the
    // end report. Returns false when the device cannot play now (the play then never ends).
    virtual bool Start(int run) = 0;
    virtual bool Continue(int run) = 0;
    // Halts the play, keeping its position.
    virtual void Halt() = 0;

    // Called when the play named run has reached the end of the song; a play continued at the
    // end reaches it again at once.
    virtual void SetEndHandler(EndHandler handler) = 0;
    // Runs the task later on the user-interface thread, after the current call has returned;
    // a task still waiting when the sequencer goes is dropped.
    virtual void Post(Task task) = 0;
};
