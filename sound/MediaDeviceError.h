// SPDX-License-Identifier: GPL-3.0-or-later
// The failure of a media device to open a file, carrying the device's own error text.
#pragma once

#include <stdexcept>
#include <string>

// Thrown by MediaPlayer::Open when a file is missing or cannot be played. Handlers catch it at
// their boundary and show the text in the game's error box; it never crosses the event loop.
class MediaDeviceError : public std::runtime_error {
public:
    explicit MediaDeviceError(const std::string& deviceText) : std::runtime_error(deviceText) {}
};
