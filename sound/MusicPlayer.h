// SPDX-License-Identifier: GPL-3.0-or-later
// The song's media device: a MIDI sequencer that reports the end of each play request, so that
// the song can be looped.
#pragma once

#include <functional>

#include "MediaPlayer.h"

// Play goes on from the current position; at the end of the song it rewinds first.
class MusicPlayer : public MediaPlayer {
public:
    // End of a play request, normal or cut short by Stop(). Always delivered on the window's
    // thread, after the call that caused it has returned.
    std::function<void()> Notify;

    // Stops playing and keeps the position; the play request reports through Notify.
    virtual void Stop() = 0;
    // Pauses when playing, resumes when paused, does nothing otherwise.
    virtual void Pause() = 0;
    // Moves to the start of the song.
    virtual void Rewind() = 0;
    // Resumes a paused play; with nothing to resume it starts a fresh play.
    virtual void Resume() = 0;
};
