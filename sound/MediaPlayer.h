// SPDX-License-Identifier: GPL-3.0-or-later
// One media device: it remembers the file it opened, opens and closes it, and plays it without
// making the caller wait, so that a command or a month is never held up by sound.
#pragma once

#include <functional>
#include <string>

class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    // The file the device opens on the next Open(); it keeps the name after opening, so the
    // owner can tell whether a new file needs a reopen.
    std::string FileName;

    // End of a play request, normal or cut short by Stop(). Always delivered on the
    // user-interface thread, after the call that caused it has returned; never from Close().
    std::function<void()> Notify;

    // Opens FileName, closing the device first when it is open. Throws MediaDeviceError with
    // the device's text when the file is missing or unplayable; the device is closed then.
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // Plays from the current position without waiting; at the end of the media it rewinds
    // first. Does nothing on a closed device.
    virtual void Play() = 0;
    // Stops playing and keeps the position; a pending play request reports through Notify.
    virtual void Stop() = 0;
    // Pauses when playing, resumes when paused, does nothing otherwise.
    virtual void Pause() = 0;
    // Moves to the start of the media.
    virtual void Rewind() = 0;
    // Resumes a paused play; with nothing to resume it starts a fresh play.
    virtual void Resume() = 0;
};
