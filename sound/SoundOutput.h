// SPDX-License-Identifier: GPL-3.0-or-later
// The game's audio output: a PulseAudio stream for each of its sounds, fed from a thread of its
// own, each open only while its sound plays.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "SoundThread.h"

// The song has a deep buffer, so a machine busy with other work does not starve it; the effects
// a short one, so they come with the command. PipeWire serves the same streams.
//
// Nothing here waits on the sound server from the caller's thread: the thread connects, opens a
// stream when its sound starts and closes it a little after the sound falls silent, so silence
// costs neither this process nor the server anything. A server that stops answering leaves the
// thread waiting on its socket; the destructor then leaves it behind and the game goes on silent.
class SoundOutput {
public:
    enum class State {
        Ready,    // connected: the streams sound whenever they play
        NoServer, // no sound server to connect to (or it went away)
        Stalled,  // the sound server stopped answering
        NoDevice, // the server has no output to play a stream on
    };

    // What a stream plays; called on the output thread.
    class Source {
    public:
        virtual ~Source() = default;
        // Adds the next frames of the sound to left and right (silence pre-filled).
        virtual void Render(float* left, float* right, int frames) = 0;
        // Whether the sound plays at all.
        virtual bool IsSounding() = 0;

        // For the source to call on the window's thread when its sound may have started, so that
        // the output opens its stream; set once by the output it is given to. Never waits.
        std::function<void()> WakeOutput;
    };

    struct Stream {
        const char* Name;       // as the system's volume control shows it
        const char* Role;       // what the sound is, for the sound server: "music", "game"
        int TargetMilliseconds; // audio kept in flight
        int TailMilliseconds;   // how long the stream stays open after its sound has ended
        std::shared_ptr<Source> Sound;
    };

    // The output's state, told once per change (called on the output thread: hand it on only).
    using StateHandler = std::function<void(State)>;

    // Stereo at sampleRate frames a second, the streams' floats from -1 to 1.
    SoundOutput(int sampleRate, std::vector<Stream> streams, StateHandler onState);
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;
    // Ends the output, waiting for its thread at most a fraction of a second.
    ~SoundOutput();

    struct Shared; // what the output thread shares with this object; it may outlive it

private:
    std::shared_ptr<Shared> m_shared;
    SoundThread m_thread;
};
