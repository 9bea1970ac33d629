// SPDX-License-Identifier: GPL-3.0-or-later
// The song's device: the play-request rules of a MIDI sequencer over the song reader and the
// platform's sequencer, the same on every platform.
#pragma once

#include <functional>
#include <memory>

#include "MidiSong.h"
#include "MusicPlayer.h"
#include "SongSequencer.h"

// A play request reports once through Notify: at the end of the song, or (posted, after the
// call has returned) when it is stopped. Pausing keeps the request open; the end reached while
// paused is reported by the play that goes on. Ends of plays halted, restarted or closed since
// are dropped by their run number, and a stop's report posted before a reopen by the open
// count.
//
// The window opens before the sound engine is loaded: until a sequencer is attached a play
// request waits in silence (and never ends), and the first sequencer takes over the song and
// the play under way. A song that cannot sound thus never loops through end reports.
class SongPlayer : public MusicPlayer {
public:
    using Task = std::function<void()>;
    // Runs a task later on this player's thread, in the order posted; callable from any thread.
    using Post = std::function<void(Task)>;

    explicit SongPlayer(Post post);
    SongPlayer(const SongPlayer&) = delete;
    SongPlayer& operator=(const SongPlayer&) = delete;
    ~SongPlayer() override;

    // The platform's sequencer, or none; it must stay until replaced or detached (nullptr).
    void Attach(SongSequencer* sequencer);

    // Reads the song whole (MidiSong::Read), so that it can start afresh at any time without
    // going back to the disk.
    void Open() override;
    void Close();
    bool IsOpen() const;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void Rewind() override;
    void Resume() override;

private:
    enum class Mode { Closed, Stopped, Playing, Paused };
    enum class Position { Start, Kept, End }; // where the next play begins

    void StartSequencer();
    void HaltSequencer();
    void PostNotify();
    void OnSongEnded(int run);

    Post m_post;
    SongSequencer* m_sequencer = nullptr;
    std::shared_ptr<const MidiSong> m_song;
    // Tasks posted from other threads reach the player through this, while it lives.
    std::shared_ptr<SongPlayer*> m_self = std::make_shared<SongPlayer*>(this);
    Mode m_mode = Mode::Closed;
    Position m_position = Position::Start;
    bool m_requestPending = false; // a play request has not yet reported through Notify
    bool m_running = false;        // the sequencer plays the current request
    int m_run = 0;                 // number of the sequencer's current play, to drop stale ends
    int m_openCount = 0;           // reports from before a reopen are dropped
};
