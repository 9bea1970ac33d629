// SPDX-License-Identifier: GPL-3.0-or-later
// What a platform plays the song on: a General MIDI synthesizer whose own clock walks the song's
// timeline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class SongTimeline;

// Every call comes with the timeline's lock held; none waits on a sound server or a device.
class SongSynth {
public:
    virtual ~SongSynth() = default;

    // The timeline to walk from now on, or none.
    virtual void Follow(std::shared_ptr<SongTimeline> timeline) = 0;
    // The timeline has started moving: the clock is to run.
    virtual void Wake() = 0;
    // One channel message, or one whole system-exclusive message (F0 ... F7).
    virtual void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) = 0;
    virtual void SendSysex(const std::uint8_t* bytes, std::size_t length) = 0;
};
