// SPDX-License-Identifier: GPL-3.0-or-later
// The song's events walked by time for a platform's sequencer: a numbered play from the first
// event or from where it was halted, each event sent once and in order, one end report a play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "SongSequencer.h"

// The platform keeps the clock: whatever thread renders or times the song calls Advance with
// the lock held, and the platform sends what it is given to its synthesizer.
class SongTimeline : public SongSequencer {
public:
    void SetEndHandler(EndHandler handler) override;
    void Start(std::shared_ptr<const MidiSong> song, int run) override;
    void Continue(int run) override;
    void Halt() override;

protected:
    // One channel message, or one whole system-exclusive message (F0 ... F7); with the lock held.
    virtual void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) = 0;
    virtual void SendSysex(const std::uint8_t* bytes, std::size_t length) = 0;
    // A play has started or gone on: the clock is to run (with the lock held).
    virtual void Wake() {}

    // With m_lock held: moves the play on by this much time, sends every event due by then, and
    // reports the end when the play reaches it.
    void Advance(double microseconds);
    // With m_lock held: a play is under way and has not reached its end.
    bool Sounding() const { return m_playing && !m_ended; }
    // With m_lock held: the time from the play's position to its next event or its end.
    double UntilNext() const;

    std::mutex m_lock;

private:
    void ReleaseNotes();

    std::shared_ptr<const MidiSong> m_song;
    EndHandler m_endHandler;
    std::size_t m_next = 0; // the next event to send
    double m_position = 0;  // microseconds from the start of the song
    int m_run = 0;
    bool m_playing = false; // the play runs: neither halted nor ended
    bool m_ended = false;   // the play has reached the end of the song
};
