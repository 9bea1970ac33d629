// SPDX-License-Identifier: GPL-3.0-or-later
// The music device of the Windows game: a MIDI song played by the system's own synthesizer
// through the winmm sequencer handed in.
#pragma once

#include <memory>

#include "MediaPlayer.h"
#include "WinmmSequencer.h"

// The rules of a MIDI sequencer device over the plain calls of WinmmSequencer: a play request
// reports once, at the end of the song or when it is stopped; pausing keeps it open; the end
// reached while paused is reported by the play that goes on. Without a MIDI output the device
// accepts every request in silence (and never reports an end, having nothing playing).
class WinmmMidiPlayer final : public MediaPlayer {
public:
    explicit WinmmMidiPlayer(std::unique_ptr<WinmmSequencer> sequencer);
    WinmmMidiPlayer(const WinmmMidiPlayer&) = delete;
    WinmmMidiPlayer& operator=(const WinmmMidiPlayer&) = delete;
    ~WinmmMidiPlayer() override;

    // The file is checked here first, so a missing or broken song is reported in the game's
    // words whatever the system's sequencer would make of it.
    void Open() override;
    void Close() override;
    bool IsOpen() const override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void Rewind() override;
    void Resume() override;

    // Whether the system has a MIDI output for the open song.
    bool HasOutput() const { return m_output; }

private:
    enum class Mode { Closed, Stopped, Playing, Paused };
    enum class Position { Start, Kept, End }; // where the next play begins

    void OnSongEnded(int run);
    void StartSequencer();
    void HaltSequencer();
    void PostNotify();

    std::unique_ptr<WinmmSequencer> m_sequencer;
    Mode m_mode = Mode::Closed;
    Position m_position = Position::Start;
    bool m_output = false;         // the sequencer has a MIDI output for the open song
    bool m_requestPending = false; // a play request has not yet reported through Notify
    bool m_running = false;        // the sequencer plays the current request
    int m_run = 0;                 // number of the sequencer's current play, to drop stale ends
    int m_openCount = 0;           // reports from before a Close are dropped
};
