// SPDX-License-Identifier: GPL-3.0-or-later
// The song's device: the play-request rules of a MIDI sequencer.
#include "SongPlayer.h"

#include <utility>

SongPlayer::SongPlayer(Post post) : m_post(std::move(post)) {}

SongPlayer::~SongPlayer()
{
    Attach(nullptr);
}

void SongPlayer::Attach(SongSequencer* sequencer)
{
    if (m_sequencer) {
        m_sequencer->SetEndHandler(nullptr);
        HaltSequencer();
    }
    m_sequencer = sequencer;
    m_running = false;
    if (m_position == Position::Kept)
        m_position = Position::Start; // a new sequencer knows nothing of the old one's position
    if (!m_sequencer)
        return;
    // The sequencer's thread reaches the player through a task posted to the player's own.
    m_sequencer->SetEndHandler([post = m_post, self = std::weak_ptr(m_self)](int run) {
        post([self, run] {
            if (const auto player = self.lock())
                (*player)->OnSongEnded(run);
        });
    });
    if (m_mode == Mode::Playing)
        StartSequencer(); // the play asked for before the sequencer came
}

void SongPlayer::Open()
{
    Close();
    m_song = std::make_shared<const MidiSong>(MidiSong::Read(FileName));
    m_mode = Mode::Stopped;
    m_position = Position::Start;
}

void SongPlayer::Close()
{
    if (m_mode == Mode::Closed)
        return;
    HaltSequencer();
    m_requestPending = false;
    m_mode = Mode::Closed;
    ++m_openCount;
}

bool SongPlayer::IsOpen() const
{
    return m_mode != Mode::Closed;
}

void SongPlayer::Play()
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

void SongPlayer::Stop()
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

void SongPlayer::Pause()
{
    if (m_mode == Mode::Playing) {
        HaltSequencer();
        m_mode = Mode::Paused;
    } else if (m_mode == Mode::Paused) {
        m_mode = Mode::Playing;
        StartSequencer();
    }
}

void SongPlayer::Rewind()
{
    if (m_mode == Mode::Closed)
        return;
    m_position = Position::Start;
    if (m_running)
        StartSequencer(); // a playing song goes on from its first note
}

void SongPlayer::Resume()
{
    if (m_mode == Mode::Paused)
        Pause();
    else
        Play();
}

void SongPlayer::OnSongEnded(int run)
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

void SongPlayer::StartSequencer()
{
    if (!m_sequencer)
        return; // remembered: Attach starts it
    const int run = ++m_run;
    if (m_position == Position::Kept)
        m_sequencer->Continue(run);
    else
        m_sequencer->Start(m_song, run);
    m_running = true;
    m_position = Position::Kept;
}

void SongPlayer::HaltSequencer()
{
    if (!m_running)
        return;
    m_sequencer->Halt();
    m_running = false;
}

void SongPlayer::PostNotify()
{
    m_post([self = std::weak_ptr(m_self), postedAt = m_openCount] {
        const auto player = self.lock();
        if (player && postedAt == (*player)->m_openCount && (*player)->Notify)
            (*player)->Notify();
    });
}
