// SPDX-License-Identifier: GPL-3.0-or-later
// The music device of the Windows game: a MIDI song played by the system's own synthesizer
// through the winmm sequencer handed in.
#pragma once

#include <memory>
#include <utility>

#include "MediaPlayer.h"
#include "SequencerControl.h"
#include "SongPlayRules.h"
#include "WinmmSequencer.h"

// The rules of a MIDI sequencer device (SongPlayRules) over the plain calls of WinmmSequencer:
// a play request reports once, at the end of the song or when it is stopped; pausing keeps it
// open; the end reached while paused is reported by the play that goes on. Without a MIDI
// output the device accepts every request in silence (and never reports an end, having nothing
// playing).
class WinmmMidiPlayer final : public MediaPlayer, private SequencerControl {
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
    // What the rules ask of the system's sequencer: nothing starts without a MIDI output, and
    // the sequencer may refuse a start.
    bool CanStart() const override { return m_output; }
    bool Start(int run) override { return m_sequencer->Start(run); }
    bool Continue(int run) override { return m_sequencer->Continue(run); }
    void Halt() override { m_sequencer->Halt(); }
    // The sequencer goes with this device, and its waiting tasks with it.
    void Post(Task task) override { m_sequencer->Post(std::move(task)); }

    std::unique_ptr<WinmmSequencer> m_sequencer;
    SongPlayRules m_rules{*this, *this};
    bool m_output = false; // the sequencer has a MIDI output for the open song
};
