// SPDX-License-Identifier: GPL-3.0-or-later
// The FluidSynth synthesizer and MIDI file player behind the music device.
#include "FluidSynthSequencer.h"

#include <utility>

#include <fluidsynth.h>

#include "SynthSettings.h"

namespace {

constexpr int SustainPedal = 64;
constexpr int SostenutoPedal = 66;
constexpr int ResetAllControllers = 121;

} // namespace

FluidSynthSequencer::FluidSynthSequencer() = default;

FluidSynthSequencer::~FluidSynthSequencer()
{
    if (m_player)
        delete_fluid_player(m_player);
    if (m_synth)
        delete_fluid_synth(m_synth);
    if (m_settings)
        delete_fluid_settings(m_settings);
}

bool FluidSynthSequencer::LoadSoundFont(const std::string& path)
{
    // Made here rather than in the constructor: the synthesizer takes a while to set up, and
    // this runs off the window's thread.
    fluid_synth_t* synth = nullptr;
    {
        std::lock_guard lock(m_lock);
        if (!m_settings) {
            m_settings = new_fluid_settings();
            if (!m_settings)
                return false;
            ApplySynthSettings(m_settings);
            m_synth = new_fluid_synth(m_settings);
        }
        synth = m_synth;
    }
    // Loading is slow, so it runs without this class's lock (the window's calls must not wait
    // for it); the synthesizer's own lock keeps it apart from a render.
    return synth && fluid_synth_sfload(synth, path.c_str(), 1) != FLUID_FAILED;
}

int FluidSynthSequencer::SampleRate() const
{
    double rate = 44100;
    if (m_settings)
        fluid_settings_getnum(m_settings, "synth.sample-rate", &rate);
    return static_cast<int>(rate);
}

void FluidSynthSequencer::SetEndHandler(EndHandler handler)
{
    std::lock_guard lock(m_lock);
    m_endHandler = std::move(handler);
}

void FluidSynthSequencer::SetSong(MidiSong song)
{
    std::lock_guard lock(m_lock);
    if (m_player) {
        DeletePlayer();
        Silence();
    }
    m_song = std::move(song);
    m_ended = false;
}

void FluidSynthSequencer::Discard()
{
    std::lock_guard lock(m_lock);
    if (m_player) {
        DeletePlayer();
        Silence();
    }
    m_ended = false;
}

void FluidSynthSequencer::Start(int run)
{
    std::lock_guard lock(m_lock);
    if (m_player) {
        DeletePlayer();
        Silence(); // notes the previous play left on (a restart from the middle) would hang forever
    }
    if (!m_synth || !m_song.Bytes)
        return;
    m_player = new_fluid_player(m_synth);
    if (!m_player)
        return;
    fluid_player_set_tick_callback(m_player, OnTick, this);
    fluid_player_add_mem(m_player, m_song.Bytes->data(), m_song.Bytes->size());
    // A fresh play starts from default controllers, whatever the last one left behind; the
    // voices still dying away from the last play are left alone.
    for (int channel = 0; channel < fluid_synth_count_midi_channels(m_synth); ++channel)
        fluid_synth_cc(m_synth, channel, ResetAllControllers, 0);
    m_run = run;
    m_ended = false;
    m_playing = true;
    fluid_player_play(m_player);
}

void FluidSynthSequencer::Halt()
{
    std::lock_guard lock(m_lock);
    if (!m_player)
        return;
    m_playing = false;
    const int tick = fluid_player_get_current_tick(m_player);
    fluid_player_stop(m_player);
    // Older FluidSynth versions do not keep the position on their own; past the end the seek is
    // refused, which is harmless since Continue then reports the end at once.
    fluid_player_seek(m_player, tick);
    Silence();
}

void FluidSynthSequencer::Continue(int run)
{
    std::lock_guard lock(m_lock);
    if (!m_player)
        return;
    m_run = run;
    // A finished FluidSynth player does not play again, so a play halted just after its end
    // reports that end instead.
    if (m_ended) {
        if (m_endHandler)
            m_endHandler(run);
        return;
    }
    m_playing = true;
    fluid_player_play(m_player);
}

bool FluidSynthSequencer::IsSounding()
{
    std::lock_guard lock(m_lock);
    return m_player && m_playing && !m_ended;
}

void FluidSynthSequencer::Render(float* left, float* right, int frames)
{
    std::lock_guard lock(m_lock);
    if (!m_synth)
        return;
    // Reverb and chorus are mixed into the two dry channels: the output has no effect buffers.
    float* dry[2] = {left, right};
    float* effects[4] = {left, right, left, right};
    fluid_synth_process(m_synth, frames, 4, effects, 2, dry);
}

int FluidSynthSequencer::OnTick(void* data, int tick)
{
    auto* self = static_cast<FluidSynthSequencer*>(data);
    // Runs inside fluid_synth_process, so the lock is already held by the rendering thread.
    if (!self->m_ended && tick >= self->m_song.TotalTicks) {
        self->m_ended = true;
        if (self->m_endHandler)
            self->m_endHandler(self->m_run);
    }
    return FLUID_OK;
}

void FluidSynthSequencer::DeletePlayer()
{
    delete_fluid_player(m_player);
    m_player = nullptr;
    m_playing = false;
}

void FluidSynthSequencer::Silence()
{
    for (int channel = 0; channel < fluid_synth_count_midi_channels(m_synth); ++channel) {
        fluid_synth_cc(m_synth, channel, SustainPedal, 0);
        fluid_synth_cc(m_synth, channel, SostenutoPedal, 0);
    }
    fluid_synth_all_notes_off(m_synth, -1);
}
