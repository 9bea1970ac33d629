// SPDX-License-Identifier: GPL-3.0-or-later
// The song on FluidSynth, played at the sample its events fall on.
#include "FluidSynthSequencer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

#include <QLoggingCategory>

#include <fluidsynth.h>
#ifdef ZAMIROKA_WITH_GLIB
#include <glib.h>
#endif

#include "SoundProcess.h"
#include "SynthSettings.h"

namespace {

// FluidSynth reports expected failures (no such file, a damaged SoundFont) on standard error,
// and the DLS reader it tries next complains through GLib; they go to a logging category
// instead, quiet unless asked for (QT_LOGGING_RULES="zamiroka.sound.fluidsynth.debug=true").
Q_LOGGING_CATEGORY(fluidSynthLog, "zamiroka.sound.fluidsynth", QtWarningMsg)

void ForwardFluidSynthMessage(int level, const char* message, void*)
{
    if (level == FLUID_PANIC)
        qCCritical(fluidSynthLog, "%s", message);
    else
        qCDebug(fluidSynthLog, "%s", message);
}

#ifdef ZAMIROKA_WITH_GLIB
void ForwardGLibMessage(const gchar*, GLogLevelFlags, const gchar* message, gpointer)
{
    qCDebug(fluidSynthLog, "%s", message);
}
#endif

void RouteFluidSynthMessages()
{
    static std::once_flag routed;
    std::call_once(routed, [] {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, ForwardFluidSynthMessage, nullptr);
#ifdef ZAMIROKA_WITH_GLIB
        // The DLS reader logs in no domain of its own, as a program would.
        g_log_set_handler(nullptr, static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK & ~G_LOG_LEVEL_ERROR), ForwardGLibMessage, nullptr);
#endif
    });
}

bool RegularFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(std::u8string(path.begin(), path.end())), error);
}

} // namespace

struct FluidSynthSequencer::Synth {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = nullptr;

    Synth()
    {
        if (!settings)
            return;
        ApplySynthSettings(settings);
        fluid_settings_setnum(settings, "synth.sample-rate", SampleRate);
        synth = new_fluid_synth(settings);
    }
    ~Synth()
    {
        if (synth)
            delete_fluid_synth(synth);
        if (settings)
            delete_fluid_settings(settings);
    }
    Synth(const Synth&) = delete;
    Synth& operator=(const Synth&) = delete;
};

struct FluidSynthSequencer::LoaderLink {
    std::mutex lock;
    FluidSynthSequencer* sequencer = nullptr; // null once the sequencer has gone
};

FluidSynthSequencer::FluidSynthSequencer(std::vector<std::string> soundFonts, LoadedHandler onLoaded)
    : m_loaderLink(std::make_shared<LoaderLink>())
{
    RouteFluidSynthMessages();
    m_loaderLink->sequencer = this;
    std::promise<bool> loaded;
    m_loaded = loaded.get_future().share();
    // The loader makes the synthesizer and owns it until it hands it over: it may finish after
    // the sequencer has gone, and then it must neither touch a dead sequencer nor lose the synthesizer.
    std::thread([link = m_loaderLink, soundFonts = std::move(soundFonts), onLoaded = std::move(onLoaded),
                    loaded = std::move(loaded)]() mutable {
        auto synth = std::make_shared<Synth>();
        std::string found;
        for (const std::string& font : soundFonts) {
            if (synth->synth && RegularFile(font) && fluid_synth_sfload(synth->synth, font.c_str(), 1) != FLUID_FAILED) {
                found = font;
                break;
            }
        }
        {
            std::lock_guard linked(link->lock);
            if (FluidSynthSequencer* sequencer = link->sequencer) {
                std::lock_guard lock(sequencer->m_lock);
                if (!found.empty()) {
                    sequencer->m_synth = synth;
                    sequencer->m_soundFont = found;
                    if (sequencer->Sounding())
                        sequencer->Wake(); // a play asked for while the SoundFont loaded starts now
                }
            }
            if (link->sequencer && onLoaded)
                onLoaded(!found.empty());
        }
        loaded.set_value(!found.empty());
    }).detach();
}

FluidSynthSequencer::~FluidSynthSequencer()
{
    {
        std::lock_guard linked(m_loaderLink->lock);
        m_loaderLink->sequencer = nullptr;
    }
    if (m_loaded.wait_for(std::chrono::milliseconds(300)) != std::future_status::ready)
        AbandonSoundThread(); // it may still be inside FluidSynth when the program ends
}

void FluidSynthSequencer::Render(float* left, float* right, int frames)
{
    constexpr double FrameTime = 1e6 / SampleRate;
    std::lock_guard lock(m_lock);
    if (!m_synth)
        return;
    // Rendered in stretches from one event to the next, each event sent at the first frame at or
    // after its time: the song keeps its time to the frame at the cost of one call per event.
    // Each stretch sends the events due at its end; those due now go first.
    if (Sounding())
        Advance(0);
    for (int done = 0; done < frames;) {
        int count = frames - done;
        if (Sounding())
            count = std::min(count, std::max(1, static_cast<int>(std::ceil(UntilNext() / FrameTime))));
        // Reverb and chorus are mixed into the two dry channels: the output has no effect buffers.
        float* dry[2] = {left + done, right + done};
        float* effects[4] = {left + done, right + done, left + done, right + done};
        fluid_synth_process(m_synth->synth, count, 4, effects, 2, dry);
        Advance(count * FrameTime);
        done += count;
    }
    m_limiter.Process(left, right, frames);
}

bool FluidSynthSequencer::IsSounding()
{
    std::lock_guard lock(m_lock);
    return m_synth && Sounding();
}

std::string FluidSynthSequencer::SoundFont()
{
    std::lock_guard lock(m_lock);
    return m_soundFont;
}

bool FluidSynthSequencer::WaitUntilLoaded(std::chrono::milliseconds limit)
{
    return m_loaded.wait_for(limit) == std::future_status::ready && m_loaded.get();
}

void FluidSynthSequencer::SetWake(std::function<void()> wake)
{
    std::lock_guard lock(m_lock);
    m_wake = std::move(wake);
}

void FluidSynthSequencer::Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    if (!m_synth)
        return;
    fluid_synth_t* synth = m_synth->synth;
    const int channel = status & 0x0F;
    switch (status & 0xF0) {
    case 0x80:
        fluid_synth_noteoff(synth, channel, data1);
        break;
    case 0x90:
        fluid_synth_noteon(synth, channel, data1, data2); // velocity 0 is a note-off
        break;
    case 0xA0:
        fluid_synth_key_pressure(synth, channel, data1, data2);
        break;
    case 0xB0:
        fluid_synth_cc(synth, channel, data1, data2);
        break;
    case 0xC0:
        fluid_synth_program_change(synth, channel, data1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(synth, channel, data1);
        break;
    case 0xE0:
        fluid_synth_pitch_bend(synth, channel, data1 | data2 << 7);
        break;
    default:
        break;
    }
}

void FluidSynthSequencer::SendSysex(const std::uint8_t* bytes, std::size_t length)
{
    // FluidSynth takes the message without its F0 and F7.
    if (m_synth && length >= 2)
        fluid_synth_sysex(m_synth->synth, reinterpret_cast<const char*>(bytes + 1), static_cast<int>(length - 2), nullptr,
            nullptr, nullptr, 0);
}

void FluidSynthSequencer::Wake()
{
    if (m_wake)
        m_wake();
}
