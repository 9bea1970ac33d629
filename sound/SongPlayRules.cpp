// SPDX-License-Identifier: GPL-3.0-or-later
// The play-request rules of a MIDI sequencer device.
#include "SongPlayRules.h"

SongPlayRules::SongPlayRules(MediaPlayer& device, SequencerControl& sequencer)
    : m_device(device)
    , m_sequencer(sequencer)
{
}

void SongPlayRules::Open()
{
    m_mode = Mode::Stopped;
    m_position = Position::Start;
}

void SongPlayRules::Close()
{
    if (m_mode == Mode::Closed)
        return;
    m_running = false;
    m_requestPending = false;
    m_mode = Mode::Closed;
    ++m_openCount;
}

bool SongPlayRules::IsOpen() const
{
    return m_mode != Mode::Closed;
}

void SongPlayRules::Play()
{
    switch (m_mode) {
    case Mode::Closed:
    case Mode::Playing:
        return;
    case Mode::Paused:
        m_mode = Mode::Playing;
        StartSequencer();
        return;
    case Mode::Stopped:
        if (m_position == Position::End)
            m_position = Position::Start;
        m_mode = Mode::Playing;
        m_requestPending = true;
        StartSequencer();
        return;
    }
}

void SongPlayRules::Stop()
{
    if (m_mode != Mode::Playing && m_mode != Mode::Paused)
        return;
    HaltSequencer();
    m_mode = Mode::Stopped;
    if (m_requestPending) {
        m_requestPending = false;
        PostNotify();
    }
}

void SongPlayRules::Pause()
{
    if (m_mode == Mode::Playing) {
        HaltSequencer();
        m_mode = Mode::Paused;
    } else if (m_mode == Mode::Paused) {
        m_mode = Mode::Playing;
        StartSequencer();
    }
}

void SongPlayRules::Rewind()
{
    if (m_mode == Mode::Closed)
        return;
    m_position = Position::Start;
    if (m_running)
        StartSequencer(); // a playing song goes on from its first note
}

void SongPlayRules::Resume()
{
    if (m_mode == Mode::Paused)
        Pause();
    else
        Play();
}

void SongPlayRules::OnSongEnded(int run)
{
    // Ends of plays that were halted, restarted or closed since are stale: a continued play
    // reports its own end.
    if (run != m_run || !m_running)
        return;
    m_running = false;
    m_mode = Mode::Stopped;
    m_position = Position::End;
    if (m_requestPending) {
        m_requestPending = false;
        if (m_device.Notify)
            m_device.Notify();
    }
}

void SongPlayRules::OnSequencerReady()
{
    if (m_mode == Mode::Playing)
        StartSequencer();
}

void SongPlayRules::StartSequencer()
{
    if (!m_sequencer.CanStart())
        return; // remembered: OnSequencerReady starts it
    const int run = ++m_run;
    // A play the sequencer refuses is not reported: it stays pending in silence until stopped.
    m_running = m_position == Position::Kept ? m_sequencer.Continue(run) : m_sequencer.Start(run);
    if (m_running)
        m_position = Position::Kept;
}

void SongPlayRules::HaltSequencer()
{
    if (!m_running)
        return;
    m_sequencer.Halt();
    m_running = false;
}

void SongPlayRules::PostNotify()
{
    // The task goes with the device, and so do these rules.
    m_sequencer.Post([this, postedAt = m_openCount] {
        if (postedAt == m_openCount && m_device.Notify)
            m_device.Notify();
    });
}
