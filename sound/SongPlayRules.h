// SPDX-License-Identifier: GPL-3.0-or-later
// The play-request rules of a MIDI sequencer device, shared by the game's music devices over
// whatever sequencer each of them drives.
#pragma once

#include "MediaPlayer.h"
#include "SequencerControl.h"

// A play request reports once through the device's Notify: at the end of the song, or (posted,
// after the call has returned) when it is stopped. Pausing keeps the request open; the end
// reached while paused is reported by the play that goes on. Ends of plays halted, restarted or
// closed since are dropped by their run number, and a stop's report posted before a Close by
// the open count. A play the sequencer cannot start or refuses stays pending in silence until
// stopped, so a song that cannot play never loops through end reports.
class SongPlayRules {
public:
    // Both must outlive the rules; device is the one whose Notify reports.
    SongPlayRules(MediaPlayer& device, SequencerControl& sequencer);
    SongPlayRules(const SongPlayRules&) = delete;
    SongPlayRules& operator=(const SongPlayRules&) = delete;

    // The device has opened its song (it was closed): stopped at the first note.
    void Open();
    // The device has closed or discarded its sequencer's song; a report still on its way is
    // dropped.
    void Close();
    bool IsOpen() const;
    void Play();
    void Stop();
    void Pause();
    void Rewind();
    void Resume();

    // The sequencer reports that the play named run has reached the end of the song.
    void OnSongEnded(int run);
    // The sequencer can start from now on: a play under way starts.
    void OnSequencerReady();

private:
    enum class Mode { Closed, Stopped, Playing, Paused };
    enum class Position { Start, Kept, End }; // where the next play begins

    void StartSequencer();
    void HaltSequencer();
    void PostNotify();

    MediaPlayer& m_device;
    SequencerControl& m_sequencer;
    Mode m_mode = Mode::Closed;
    Position m_position = Position::Start;
    bool m_requestPending = false; // a play request has not yet reported through Notify
    bool m_running = false;        // the sequencer plays the current request
    int m_run = 0;                 // number of the sequencer's current play, to drop stale ends
    int m_openCount = 0;           // reports from before a Close are dropped
};
