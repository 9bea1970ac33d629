// SPDX-License-Identifier: GPL-3.0-or-later
// The song's device: the play-request rules of a MIDI sequencer over the song's timeline, the
// same on every platform.
#pragma once

#include <memory>

#include "MediaFile.h"
#include "MidiSong.h"
#include "MusicPlayer.h"
#include "OwnerLink.h"
#include "SongSynth.h"
#include "SongTimeline.h"

// A play request reports once through Notify: at the end of the song, or (posted, after the
// call has returned) when it is stopped. Pausing keeps the request open. The device keeps only
// the request; where the song is and whether it moves is the timeline's.
//
// The song is read and checked on a thread of its own, and the sound engine comes after the
// window: a play asked for before either has come waits in silence (and never ends), and
// starts from the first note once both are there. A song that cannot sound thus never loops
// through end reports.
class SongPlayer : public MusicPlayer {
public:
    explicit SongPlayer(OwnerLink<SongPlayer>::Queue queue);
    SongPlayer(const SongPlayer&) = delete;
    SongPlayer& operator=(const SongPlayer&) = delete;
    ~SongPlayer() override;

    // The platform's synthesizer, or none; it must stay until replaced or detached (nullptr).
    void Attach(SongSynth* synth);

    // Reads the song whole (MidiSong), so that it can start afresh at any time without going
    // back to the disk.
    void Open() override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void Rewind() override;
    void Resume() override;

private:
    void Close();
    void OnOpened(int opening, MediaFile::Opened<MidiSong> opened);
    void OnSongEnded();

    std::shared_ptr<SongTimeline> m_timeline;
    bool m_open = false;
    bool m_paused = false;
    bool m_requestPending = false; // a play request has not yet reported through Notify
    int m_openCount = 0;           // what was posted before a reopen is dropped
    OwnerLink<SongPlayer> m_link;
};
