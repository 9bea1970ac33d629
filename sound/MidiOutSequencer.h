// SPDX-License-Identifier: GPL-3.0-or-later
// The song on Windows: the system's MIDI output (normally its own synthesizer), fed the song's
// events by a thread that keeps the song's time.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "SongSynth.h"
#include "SongTimeline.h"
#include "SoundThread.h"

// Made with std::make_shared: its thread holds a share of it, so that one stuck in a MIDI
// driver can be left behind. The thread opens the output, so the window's thread never waits on
// a driver. Without a MIDI output the song keeps its time in silence (and the owner is told),
// so the loop goes on as it would with one.
class MidiOutSequencer final : public SongSynth, public std::enable_shared_from_this<MidiOutSequencer> {
public:
    // Called on the sequencer's thread when it has tried to open the MIDI output.
    using OutputHandler = std::function<void(bool opened)>;

    explicit MidiOutSequencer(OutputHandler onOutput = {});

    // Ends the thread, waiting for it a fraction of a second at most; the owner calls it before
    // letting go.
    void Stop();

    void Follow(std::shared_ptr<SongTimeline> timeline) override;
    void Wake() override;
    void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    void SendSysex(const std::uint8_t* bytes, std::size_t length) override;

private:
    void Run();

    const OutputHandler m_onOutput;
    std::mutex m_lock; // guards what follows; taken after the timeline's lock when both are
    std::condition_variable m_changed;
    std::shared_ptr<SongTimeline> m_timeline;
    std::vector<std::vector<std::uint8_t>> m_outbox; // messages for the thread to send, in order
    bool m_woken = false; // the song started moving: its time runs from now
    bool m_quit = false;
    SoundThread m_thread;
};
