// SPDX-License-Identifier: GPL-3.0-or-later
// The song's device: the play-request rules of a MIDI sequencer.
#include "SongPlayer.h"

#include <utility>

SongPlayer::SongPlayer(OwnerLink<SongPlayer>::Queue queue) : m_link(*this, std::move(queue))
{
    // The clock's thread reaches the device through a task posted to the device's own.
    m_timeline = std::make_shared<SongTimeline>([poster = m_link.Poster()] {
        poster([](SongPlayer& player) { player.OnSongEnded(); });
    });
}

SongPlayer::~SongPlayer()
{
    m_timeline->Attach(nullptr);
}

void SongPlayer::Attach(SongSynth* synth)
{
    m_timeline->Attach(synth);
}

void SongPlayer::Open()
{
    Close();
    m_open = true;
    MediaFile::OpenLater<MidiSong>(FileName, [poster = m_link.Poster(), opening = m_openCount](MediaFile::Opened<MidiSong> opened) {
        poster([opening, opened = std::move(opened)](SongPlayer& player) { player.OnOpened(opening, opened); });
    });
}

void SongPlayer::OnOpened(int opening, MediaFile::Opened<MidiSong> opened)
{
    if (opening != m_openCount)
        return; // closed or opened again since
    if (!opened.Played) {
        Close();
        if (Error)
            Error(opened.Error);
        return;
    }
    m_timeline->Load(std::move(opened.Played));
}

void SongPlayer::Close()
{
    if (!m_open)
        return;
    m_timeline->Halt();
    m_timeline->Load(nullptr);
    m_open = false;
    m_paused = false;
    m_requestPending = false;
    ++m_openCount;
}

void SongPlayer::Play()
{
    if (!m_open || m_timeline->Moving())
        return;
    if (!std::exchange(m_paused, false)) { // a paused play goes on with its own request
        if (m_timeline->Ended())
            m_timeline->Rewind();
        m_requestPending = true;
    }
    m_timeline->Run();
}

void SongPlayer::Stop()
{
    if (!m_open || (!m_paused && !m_timeline->Moving()))
        return;
    m_timeline->Halt();
    m_paused = false;
    if (!m_requestPending)
        return;
    m_requestPending = false;
    m_link.Post([opening = m_openCount](SongPlayer& player) {
        if (opening == player.m_openCount && player.Notify)
            player.Notify();
    });
}

void SongPlayer::Pause()
{
    if (m_paused) {
        Play();
    } else if (m_open && m_timeline->Moving()) {
        m_timeline->Halt();
        m_paused = true;
    }
}

void SongPlayer::Rewind()
{
    if (m_open)
        m_timeline->Rewind(); // a playing song goes on from its first note
}

void SongPlayer::Resume()
{
    Play(); // a play goes on from a pause, as a resume does
}

void SongPlayer::OnSongEnded()
{
    // An end told before the song was started again is stale: the song moves now. (A song
    // opened again has no request to report.)
    if (!m_open || m_paused || !m_requestPending || m_timeline->Moving())
        return;
    m_requestPending = false;
    if (Notify)
        Notify();
}
