// SPDX-License-Identifier: GPL-3.0-or-later
// The FluidSynth synthesizer and MIDI file player behind the music device: plays one song,
// halts and continues it, and tells the moment its last event has been played.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <fluidsynth/types.h>

#include "MidiSong.h"

// Thread use: audio is rendered either by the audio driver's own thread or by whoever calls
// Render (offline, without a driver). The control calls may come from any one other thread;
// they and the rendering exclude each other through one lock, held only briefly.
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

    // Loads the instruments; slow (tens of milliseconds to seconds), so callers keep it off the
    // user-interface thread. Must come before the audio output is opened and before any play.
    bool LoadSoundFont(const std::string& path);
    void UnloadSoundFonts();
    // Tries PulseAudio (which PipeWire also serves), ALSA and SDL 2 in turn and returns the name
    // of the output that opened, or an empty string when none did and the music stays silent.
    std::string OpenAudioOutput();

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

    // Renders the next frames (offline use: a sequencer whose output is not opened).
    void Render(float* left, float* right, int frames);

private:
    static int RenderForDriver(void* data, int frames, int effectCount, float* effects[], int outputCount, float* outputs[]);
    // FluidSynth's own SDL 2 driver cannot call back for the audio, so SDL is driven directly.
    bool OpenSdlOutput();
    static void RenderForSdl(void* data, unsigned char* stream, int bytes);
    static int OnTick(void* data, int tick);
    void RenderLocked(float* left, float* right, int frames);
    void DeletePlayer();
    void Silence();

    std::mutex m_lock;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_audio_driver_t* m_driver = nullptr;
    fluid_player_t* m_player = nullptr; // the current play, or none
    bool m_sdlStarted = false;          // this sequencer started SDL's audio and stops it
    unsigned m_sdlDevice = 0;           // SDL's audio device, 0 when not in use
    std::vector<float> m_sdlLeft;       // one SDL buffer, rendered before interleaving
    std::vector<float> m_sdlRight;
    EndHandler m_endHandler;
    MidiSong m_song;
    int m_run = 0;
    bool m_ended = false;               // the current play reached the song's last event
};
