// SPDX-License-Identifier: GPL-3.0-or-later
// Where the song is and whether it moves: its events walked by the platform's clock, each sent
// once and in order, and its end told once.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

#include "Handover.h"
#include "MidiSong.h"
#include "SongSynth.h"

// Shared by the song's device, which moves it on the window's thread, and the platform's
// synthesizer, whose clock walks it on a thread of its own. Before a synthesizer is attached,
// or without a song, a moving timeline waits where it is.
class SongTimeline : public std::enable_shared_from_this<SongTimeline> {
public:
    // The song has reached its end: called on the clock's thread with the lock held, so it only
    // passes the news on.
    using EndHandler = std::function<void()>;

    explicit SongTimeline(EndHandler onEnd) : m_onEnd(std::move(onEnd)) {}

    // ---- The device's calls ----
    // The synthesizer to play on from now on, or none; it follows this timeline.
    void Attach(SongSynth* synth);
    // The song to walk (or none), from its first event, with the notes of the one before
    // released and every controller at its default.
    void Load(std::shared_ptr<const MidiSong> song);
    // Back to the first event, the same way; a moving song goes on from there.
    void Rewind();
    // Moves on from where the song is.
    void Run();
    // Stops where the song is and releases the notes it leaves sounding.
    void Halt();
    bool Moving();
    // The song has reached its end and stopped there.
    bool Ended();

    // ---- The clock's calls, with Lock() held ----
    std::unique_lock<std::mutex> Lock() { return std::unique_lock(m_lock); }
    // Moving, with a song, short of its end.
    bool Sounding() const { return m_moving && m_song && m_position < static_cast<double>(m_song->Length); }
    // The time from where the song is to its next event or its end.
    double UntilNext() const;
    // Moves the song on by this much time, sends every event due by then to synth and, when the
    // end is reached, stops there and tells it.
    void Advance(double microseconds, SongSynth& synth);

private:
    void Restart(); // with the lock held

    std::mutex m_lock;
    const EndHandler m_onEnd;
    Handover<SongSynth> m_synth; // asked to wake while it has not come
    std::shared_ptr<const MidiSong> m_song;
    std::size_t m_next = 0; // the next event to send
    double m_position = 0;  // microseconds from the start of the song
    bool m_moving = false;
};
