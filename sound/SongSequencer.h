// SPDX-License-Identifier: GPL-3.0-or-later
// What a platform plays the song on: a numbered play from the first event or from where it was
// halted, with word of the moment it reaches the end of the song.
#pragma once

#include <functional>
#include <memory>

#include "MidiSong.h"

// The calls come from the window's thread and never wait on a sound server or a device.
class SongSequencer {
public:
    // Called from any thread, with the sequencer's lock held: it must only pass the news on,
    // never call back. Never called once SetEndHandler(nullptr) has returned.
    using EndHandler = std::function<void(int run)>;

    virtual ~SongSequencer() = default;

    virtual void SetEndHandler(EndHandler handler) = 0;
    // A fresh play of the song from its first event, named run in the end report.
    virtual void Start(std::shared_ptr<const MidiSong> song, int run) = 0;
    // Goes on from where the play was halted, as run; a play halted at its end reports the end
    // again at once.
    virtual void Continue(int run) = 0;
    // Halts the play, keeping its position, and releases the notes it left sounding.
    virtual void Halt() = 0;
};
