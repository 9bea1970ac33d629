// SPDX-License-Identifier: GPL-3.0-or-later
// The FluidSynth synthesizer and MIDI file player behind the music device.
#include "FluidSynthSequencer.h"

#include <algorithm>
#include <utility>

#include <fluidsynth.h>

#include "SynthSettings.h"

#ifdef ZAMIROKA_HAVE_SDL2
#include <SDL.h>
#endif
#ifdef ZAMIROKA_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace {

#ifdef ZAMIROKA_HAVE_ALSA
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

constexpr int SustainPedal = 64;
constexpr int SostenutoPedal = 66;
constexpr int ResetAllControllers = 121;

} // namespace

FluidSynthSequencer::FluidSynthSequencer()
    : m_settings(new_fluid_settings())
{
    if (!m_settings)
        return;
    ApplySynthSettings(m_settings);
    // Blocks of 512 frames, four in flight (46 ms at 44.1 kHz): FluidSynth's 64-frame default
    // under-runs on a busy machine and stretches the song; for background music the latency
    // is of no account, and a restart at the end still follows within one block.
    fluid_settings_setint(m_settings, "audio.period-size", 512);
    fluid_settings_setint(m_settings, "audio.periods", 4);
    m_synth = new_fluid_synth(m_settings);
}

FluidSynthSequencer::~FluidSynthSequencer()
{
    // The driver's thread renders until the driver is gone; only then may the player go.
    if (m_driver)
        delete_fluid_audio_driver(m_driver);
#ifdef ZAMIROKA_HAVE_SDL2
    if (m_sdlDevice != 0)
        SDL_CloseAudioDevice(m_sdlDevice);
    if (m_sdlStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
#endif
    if (m_player)
        delete_fluid_player(m_player);
    if (m_synth)
        delete_fluid_synth(m_synth);
    if (m_settings)
        delete_fluid_settings(m_settings);
}

bool FluidSynthSequencer::LoadSoundFont(const std::string& path)
{
    return m_synth && fluid_synth_sfload(m_synth, path.c_str(), 1) != FLUID_FAILED;
}

void FluidSynthSequencer::UnloadSoundFonts()
{
    if (!m_synth)
        return;
    while (fluid_sfont_t* font = fluid_synth_get_sfont(m_synth, 0))
        fluid_synth_sfunload(m_synth, fluid_sfont_get_id(font), 1);
}

std::string FluidSynthSequencer::OpenAudioOutput()
{
    if (!m_synth || m_driver || m_sdlDevice != 0)
        return {};
    // PulseAudio (which PipeWire serves too), then ALSA; other systems have their own native
    // outputs, tried in the same spirit before the SDL fallback.
#if defined(_WIN32)
    const char* const drivers[] = {"wasapi", "dsound"};
#elif defined(__APPLE__)
    const char* const drivers[] = {"coreaudio"};
#else
    const char* const drivers[] = {"pulseaudio", "alsa"};
#endif
#ifdef ZAMIROKA_HAVE_ALSA
    // Without a sound card or server ALSA prints its whole search for the default device on
    // standard error, once for our own attempt and once more for SDL's; not finding one is
    // expected here.
    snd_lib_error_set_handler(IgnoreAlsaError);
#endif
    std::string opened;
    for (const std::string driver : drivers) {
        fluid_settings_setstr(m_settings, "audio.driver", driver.c_str());
        m_driver = new_fluid_audio_driver2(m_settings, RenderForDriver, this);
        if (m_driver) {
            opened = driver;
            break;
        }
    }
    if (opened.empty() && OpenSdlOutput())
        opened = "sdl2";
#ifdef ZAMIROKA_HAVE_ALSA
    snd_lib_error_set_handler(nullptr);
#endif
    return opened;
}

#ifdef ZAMIROKA_HAVE_SDL2

bool FluidSynthSequencer::OpenSdlOutput()
{
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        m_sdlStarted = true;
    }
    double sampleRate = 44100;
    fluid_settings_getnum(m_settings, "synth.sample-rate", &sampleRate);
    int periodSize = 512;
    fluid_settings_getint(m_settings, "audio.period-size", &periodSize);
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(sampleRate);
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(periodSize);
    wanted.callback = RenderForSdl;
    wanted.userdata = this;
    m_sdlLeft.resize(static_cast<std::size_t>(periodSize));
    m_sdlRight.resize(static_cast<std::size_t>(periodSize));
    // No changes allowed: SDL converts to whatever the device wants.
    m_sdlDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (m_sdlDevice == 0) {
        if (m_sdlStarted)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_sdlStarted = false;
        return false;
    }
    SDL_PauseAudioDevice(m_sdlDevice, 0);
    return true;
}

void FluidSynthSequencer::RenderForSdl(void* data, unsigned char* stream, int bytes)
{
    auto* self = static_cast<FluidSynthSequencer*>(data);
    auto* out = reinterpret_cast<float*>(stream);
    int frames = bytes / static_cast<int>(2 * sizeof(float));
    const int chunk = static_cast<int>(self->m_sdlLeft.size());
    std::lock_guard lock(self->m_lock);
    while (frames > 0) {
        const int count = std::min(frames, chunk);
        std::fill_n(self->m_sdlLeft.begin(), count, 0.0F);
        std::fill_n(self->m_sdlRight.begin(), count, 0.0F);
        self->RenderLocked(self->m_sdlLeft.data(), self->m_sdlRight.data(), count);
        for (int i = 0; i < count; ++i) {
            *out++ = self->m_sdlLeft[static_cast<std::size_t>(i)];
            *out++ = self->m_sdlRight[static_cast<std::size_t>(i)];
        }
        frames -= count;
    }
}

#else

bool FluidSynthSequencer::OpenSdlOutput()
{
    return false;
}

void FluidSynthSequencer::RenderForSdl(void*, unsigned char*, int) {}

#endif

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
        Silence(); // notes the old play left on (a restart from the middle) would hang forever
    }
    if (!m_synth || m_song.Bytes.empty())
        return;
    m_player = new_fluid_player(m_synth);
    if (!m_player)
        return;
    fluid_player_set_tick_callback(m_player, OnTick, this);
    fluid_player_add_mem(m_player, m_song.Bytes.data(), m_song.Bytes.size());
    // A fresh play starts from default controllers, whatever the last one left behind; the
    // voices still dying away from the last play are left alone.
    for (int channel = 0; channel < fluid_synth_count_midi_channels(m_synth); ++channel)
        fluid_synth_cc(m_synth, channel, ResetAllControllers, 0);
    m_run = run;
    m_ended = false;
    fluid_player_play(m_player);
}

void FluidSynthSequencer::Halt()
{
    std::lock_guard lock(m_lock);
    if (!m_player)
        return;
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
    fluid_player_play(m_player);
}

void FluidSynthSequencer::Render(float* left, float* right, int frames)
{
    std::fill(left, left + frames, 0.0F);
    std::fill(right, right + frames, 0.0F);
    std::lock_guard lock(m_lock);
    RenderLocked(left, right, frames);
}

int FluidSynthSequencer::RenderForDriver(void* data, int frames, int, float*[], int outputCount, float* outputs[])
{
    if (outputCount < 2)
        return FLUID_FAILED;
    auto* self = static_cast<FluidSynthSequencer*>(data);
    std::lock_guard lock(self->m_lock);
    self->RenderLocked(outputs[0], outputs[1], frames);
    return FLUID_OK;
}

void FluidSynthSequencer::RenderLocked(float* left, float* right, int frames)
{
    if (!m_synth)
        return;
    // Reverb and chorus are mixed into the two dry channels: the drivers give no effect buffers.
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
}

void FluidSynthSequencer::Silence()
{
    for (int channel = 0; channel < fluid_synth_count_midi_channels(m_synth); ++channel) {
        fluid_synth_cc(m_synth, channel, SustainPedal, 0);
        fluid_synth_cc(m_synth, channel, SostenutoPedal, 0);
    }
    fluid_synth_all_notes_off(m_synth, -1);
}
