// SPDX-License-Identifier: GPL-3.0-or-later
// The effects on Windows: the system's wave output, fed the sound from memory by a thread of
// its own.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "ChangeReport.h"
#include "EffectVoice.h"
#include "SoundThread.h"

// Made with std::make_shared: its thread holds a share of it, so that one stuck in the audio
// service can be left behind. The thread opens the output, so the window's thread never waits on
// the system's audio.
class WaveOutVoice final : public EffectVoice, public std::enable_shared_from_this<WaveOutVoice> {
public:
    // Called on the voice's thread when it has tried to open the wave output, the first time and
    // whenever the answer changes.
    using OutputHandler = std::function<void(bool opened)>;

    explicit WaveOutVoice(OutputHandler onOutput = {});

    void Play(std::shared_ptr<const WaveSound> sound) override;
    // Ends the thread, waiting for it a fraction of a second at most; the owner calls it before
    // letting go.
    void Stop();

private:
    void Run();

    ChangeReport<bool> m_opened; // the thread's own
    std::mutex m_lock;           // guards what follows
    std::condition_variable m_changed;
    std::shared_ptr<const WaveSound> m_asked; // the sound asked for and not yet handed to the output
    bool m_quit = false;
    SoundThread m_thread;
};
