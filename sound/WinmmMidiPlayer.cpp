// SPDX-License-Identifier: GPL-3.0-or-later
// The music device of the Windows game over the system's MIDI sequencer.
#include "WinmmMidiPlayer.h"

#include <utility>

#include "WinmmSongCheck.h"

// Turns the media player's requests into calls on SongPlayRules, which drives the sequencer
// through this object's private SequencerControl overrides. The end of a song travels the other
// way, through the handler set here.
WinmmMidiPlayer::WinmmMidiPlayer(std::unique_ptr<WinmmSequencer> sequencer)
    : m_sequencer(std::move(sequencer))
{
    m_sequencer->SetEndHandler([this](int run) { m_rules.OnSongEnded(run); });
}

WinmmMidiPlayer::~WinmmMidiPlayer()
{
    // The handler captures this, and m_rules is destroyed before m_sequencer, so it must be
    // cleared first.
    m_sequencer->SetEndHandler(nullptr);
    m_sequencer->Close();
}

void WinmmMidiPlayer::Open()
{
    Close();
    // Throws on a bad song before m_output or the rules change.
    WinmmSongCheck::CheckSong(FileName);
    m_output = m_sequencer->Open(FileName);
    m_rules.Open();
}

void WinmmMidiPlayer::Close()
{
    if (!m_rules.IsOpen())
        return;
    m_sequencer->Close();
    m_output = false;
    m_rules.Close();
}

bool WinmmMidiPlayer::IsOpen() const
{
    return m_rules.IsOpen();
}

void WinmmMidiPlayer::Play()
{
    m_rules.Play();
}

void WinmmMidiPlayer::Stop()
{
    m_rules.Stop();
}

void WinmmMidiPlayer::Pause()
{
    m_rules.Pause();
}

void WinmmMidiPlayer::Rewind()
{
    m_rules.Rewind();
}

void WinmmMidiPlayer::Resume()
{
    m_rules.Resume();
}
