// SPDX-License-Identifier: GPL-3.0-or-later
// What the sound rules ask of a media device: open the file it is given and play it, without
// making the caller wait, so that a command or a month is never held up by sound.
#pragma once

#include <functional>
#include <string>

class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    // The file the next Open() opens; it keeps the name after opening, so the owner can tell
    // whether a new file needs a reopen.
    std::string FileName;
    // The file last opened cannot be played: the text names it and says why. Told once, on the
    // window's thread, after the call that opened it has returned; the device is closed then.
    std::function<void(const std::string& text)> Error;

    // Opens FileName, closing the device first. The file is read and checked off the window's
    // thread: what is asked meanwhile happens once it is in.
    virtual void Open() = 0;
    // Plays the open file without waiting; does nothing on a closed device.
    virtual void Play() = 0;
};
