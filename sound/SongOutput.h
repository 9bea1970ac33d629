// SPDX-License-Identifier: GPL-3.0-or-later
// The song's audio output: its own PulseAudio stream, fed from a thread of its own with a
// buffer deep enough for a busy machine, and open only while the song sounds.
#pragma once

#include <functional>
#include <memory>

// The stream keeps about 200 ms of the song in flight, so a machine busy with other work does
// not starve it; the song's start and stop may lag by as much, which a player does not notice
// in background music (the effects have their own, prompt stream).
//
// Nothing here waits on the sound server from the caller's thread: the thread connects, opens
// the stream when the song starts sounding and closes it a little after the song falls silent
// (its reverb has died away), so silence costs neither this process nor the server anything.
// A server that stops answering leaves the thread waiting on its socket; the destructor then
// leaves it behind and the game goes on silent.
class SongOutput {
public:
    enum class State {
        Ready,    // connected: the song sounds whenever it plays
        NoServer, // no sound server to connect to (or it went away)
        Stalled,  // the sound server stopped answering
    };

    // Renders the next frames of the song (called on the output thread, silence pre-filled).
    using Source = std::function<void(float* left, float* right, int frames)>;
    // Whether the song has anything to sound at all (called on the output thread).
    using Sounding = std::function<bool()>;
    // The output's state, told once per change (called on the output thread: hand it on only).
    using StateHandler = std::function<void(State)>;

    SongOutput(int sampleRate, Source source, Sounding sounding, StateHandler onState);
    SongOutput(const SongOutput&) = delete;
    SongOutput& operator=(const SongOutput&) = delete;
    // Ends the output, waiting for its thread at most a fraction of a second.
    ~SongOutput();

    // The song may have started sounding: opens the stream when it is closed. Never waits.
    void Wake();

    struct Shared; // what the output thread shares with this object; it may outlive it

private:
    std::shared_ptr<Shared> m_shared;
};
