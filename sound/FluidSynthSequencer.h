// SPDX-License-Identifier: GPL-3.0-or-later
// The FluidSynth synthesizer and MIDI file player behind the music device: plays one song,
// halts and continues it, and tells the moment its last event has been played.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include <fluidsynth/types.h>

#include "MidiSong.h"

// Thread use: audio is rendered by whoever calls Render (the song's output thread, or a test).
// The control calls may come from any one other thread; they and the rendering exclude each
// other through one lock, held only briefly.
//
// FluidSynth's player reports its end only after the last notes and two seconds of reverb
// have died away, and it cannot be reliably restarted once it has finished. So the end is
// taken from the player's tick: the moment the tick reaches the song's last event, the end
// handler is called from the rendering thread (within one 64-frame block, about 1.5 ms of
// audio). Each fresh play gets a new player; halting and continuing keeps the player.
class FluidSynthSequencer {
public:
    // Called on the rendering thread with the lock held: the handler must only hand the news
    // on (post it), never call back into the sequencer.
    using EndHandler = std::function<void(int run)>;

    FluidSynthSequencer();
    FluidSynthSequencer(const FluidSynthSequencer&) = delete;
    FluidSynthSequencer& operator=(const FluidSynthSequencer&) = delete;
    ~FluidSynthSequencer();

    // Makes the synthesizer and loads the instruments; slow (tens of milliseconds to seconds),
    // so callers keep it off the user-interface thread. Until it has succeeded every play is
    // silent and renders nothing.
    bool LoadSoundFont(const std::string& path);
    int SampleRate() const;

    void SetEndHandler(EndHandler handler);

    // Takes the song for the next Start; forgets the current play, silencing it.
    void SetSong(MidiSong song);
    // Forgets the current play, silencing it; the next Start begins from the first tick.
    void Discard();
    // A fresh play from the first tick; run identifies this play in the end report.
    void Start(int run);
    // Halts the play, keeping its position, and silences the notes it left sounding.
    void Halt();
    // Continues a halted play from its position, as the given run; a play that had already
    // reached its end reports the end again at once.
    void Continue(int run);
    // Whether a play is under way and has not reached its end: the output stays open for it.
    bool IsSounding();

    // Adds the next frames to left and right.
    void Render(float* left, float* right, int frames);

private:
    static int OnTick(void* data, int tick);
    void DeletePlayer();
    void Silence();

    std::mutex m_lock;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;   // made with the first sound font
    fluid_player_t* m_player = nullptr; // the current play, or none
    EndHandler m_endHandler;
    MidiSong m_song;
    int m_run = 0;
    bool m_playing = false;             // the current play runs (not halted, not ended)
    bool m_ended = false;               // the current play reached the song's last event
};
