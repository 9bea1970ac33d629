// SPDX-License-Identifier: GPL-3.0-or-later
// The music device of the Windows game over the system's MIDI sequencer.
#include "WinmmMidiPlayer.h"

#include <utility>

#include "WinmmSongCheck.h"

WinmmMidiPlayer::WinmmMidiPlayer(std::unique_ptr<WinmmSequencer> sequencer)
    : m_sequencer(std::move(sequencer))
{
    m_sequencer->SetEndHandler([this](int run) { OnSongEnded(run); });
}

WinmmMidiPlayer::~WinmmMidiPlayer()
{
    m_sequencer->SetEndHandler(nullptr);
    m_sequencer->Close();
}

void WinmmMidiPlayer::Open()
{
    Close();
    WinmmSongCheck::CheckSong(FileName);
    m_output = m_sequencer->Open(FileName);
    m_mode = Mode::Stopped;
    m_position = Position::Start;
}

void WinmmMidiPlayer::Close()
{
    if (m_mode == Mode::Closed)
        return;
    m_sequencer->Close();
    m_running = false;
    m_requestPending = false;
    m_output = false;
    m_mode = Mode::Closed;
    ++m_openCount;
}

bool WinmmMidiPlayer::IsOpen() const
{
    return m_mode != Mode::Closed;
}

void WinmmMidiPlayer::Play()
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

void WinmmMidiPlayer::Stop()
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

void WinmmMidiPlayer::Pause()
{
    if (m_mode == Mode::Playing) {
        HaltSequencer();
        m_mode = Mode::Paused;
    } else if (m_mode == Mode::Paused) {
        m_mode = Mode::Playing;
        StartSequencer();
    }
}

void WinmmMidiPlayer::Rewind()
{
    if (m_mode == Mode::Closed)
        return;
    m_position = Position::Start;
    if (m_running)
        StartSequencer(); // a playing song goes on from its first note
}

void WinmmMidiPlayer::Resume()
{
    if (m_mode == Mode::Paused)
        Pause();
    else
        Play();
}

void WinmmMidiPlayer::OnSongEnded(int run)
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
        if (Notify)
            Notify();
    }
}

void WinmmMidiPlayer::StartSequencer()
{
    if (!m_output)
        return;
    const int run = ++m_run;
    // A play the device refuses is not reported: it stays pending in silence until stopped,
    // so a song that cannot play never loops through end reports.
    m_running = m_position == Position::Kept ? m_sequencer->Continue(run) : m_sequencer->Start(run);
    if (m_running)
        m_position = Position::Kept;
}

void WinmmMidiPlayer::HaltSequencer()
{
    if (!m_running)
        return;
    m_sequencer->Halt();
    m_running = false;
}

void WinmmMidiPlayer::PostNotify()
{
    // The sequencer goes with this device, and its waiting tasks with it.
    m_sequencer->Post([this, postedAt = m_openCount] {
        if (postedAt == m_openCount && Notify)
            Notify();
    });
}
