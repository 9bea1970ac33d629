// SPDX-License-Identifier: GPL-3.0-or-later
// What the sound rules ask of a media device: open the file it is given and play it, without
// making the caller wait, so that a command or a month is never held up by sound.
#pragma once

#include <string>

class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    // The file the next Open() opens; it keeps the name after opening, so the owner can tell
    // whether a new file needs a reopen.
    std::string FileName;

    // Opens FileName, closing the device first. Throws MediaDeviceError naming the file and
    // saying why when it is missing or unplayable; the device is closed then.
    virtual void Open() = 0;
    // Plays the open file without waiting; does nothing on a closed device.
    virtual void Play() = 0;
};
