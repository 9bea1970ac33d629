// SPDX-License-Identifier: GPL-3.0-or-later
// What the song play rules ask of a music device's sequencer: start, continue and halt a
// numbered play, and run a task later on the device's thread.
#pragma once

#include <functional>

// Implemented by each music device over its own sequencer; SongPlayRules calls it from the
// device's thread only.
class SequencerControl {
public:
    using Task = std::function<void()>;

    virtual ~SequencerControl() = default;

    // Whether a play can start now at all. While it cannot, a play request waits in silence;
    // the device calls SongPlayRules::OnSequencerReady when it can.
    virtual bool CanStart() const = 0;
    // Plays from the first tick, or from where the play was halted; run names this play in the
    // end report the device hands to SongPlayRules::OnSongEnded. Returns false when the
    // sequencer refuses to play now (that play then never ends).
    virtual bool Start(int run) = 0;
    virtual bool Continue(int run) = 0;
    // Halts the play, keeping its position.
    virtual void Halt() = 0;
    // Runs the task later on the device's thread, after the current call has returned; a task
    // still waiting when the device goes is dropped.
    virtual void Post(Task task) = 0;
};
