// SPDX-License-Identifier: GPL-3.0-or-later
// The song on FluidSynth, played at the sample its events fall on.
#include "FluidSynthSequencer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include <QLoggingCategory>

#include <fluidsynth.h>
#ifdef ZAMIROKA_WITH_GLIB
#include <glib.h>
#endif

#include "EventLoopPost.h"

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

// The settings that shape how the song sounds, applied before the synthesizer is made from them.
void ApplySynthSettings(fluid_settings_t* settings)
{
    // Pinning a large sound font into memory needs privileges a game does not have.
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_settings_setnum(settings, "synth.sample-rate", FluidSynthSequencer::SampleRate);
    // The song's level: about -20 LUFS over a loop with Debian's TimGM6mb, so that the effects
    // sit a few LU above it and neither needs the player's volume control. FluidSynth's own
    // default (0.2) leaves a soft arrangement like ours near -37 LUFS.
    fluid_settings_setnum(settings, "synth.gain", 1.47);
    // A warm, moderately large room with softened highs, rather than the default small bright one;
    // the channels' own send levels decide how much of each instrument reaches it.
    fluid_settings_setnum(settings, "synth.reverb.room-size", 0.55);
    fluid_settings_setnum(settings, "synth.reverb.damp", 0.35);
    fluid_settings_setnum(settings, "synth.reverb.width", 0.9);
    fluid_settings_setnum(settings, "synth.reverb.level", 0.6);
    // A gentle chorus: the default (level 2, depth 8 ms) warbles the held chords.
    fluid_settings_setnum(settings, "synth.chorus.level", 1.2);
    fluid_settings_setnum(settings, "synth.chorus.depth", 6.0);
}

} // namespace

struct FluidSynthSequencer::Synth {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = nullptr;
    fluid_midi_event_t* event = new_fluid_midi_event(); // each message in turn, under the lock

    Synth()
    {
        if (!settings || !event)
            return;
        ApplySynthSettings(settings);
        synth = new_fluid_synth(settings);
    }
    ~Synth()
    {
        if (event)
            delete_fluid_midi_event(event);
        if (synth)
            delete_fluid_synth(synth);
        if (settings)
            delete_fluid_settings(settings);
    }
    Synth(const Synth&) = delete;
    Synth& operator=(const Synth&) = delete;
};

FluidSynthSequencer::FluidSynthSequencer(std::vector<std::string> soundFonts, LoadedHandler onLoaded)
    : m_onLoaded(std::move(onLoaded)), m_link(*this, PostToEventLoop)
{
    RouteFluidSynthMessages();
    // The loader makes the synthesizer and owns it until it is handed over on the window's
    // thread; should the sequencer have gone by then, the synthesizer goes with the news.
    m_loader = SoundThread([soundFonts = std::move(soundFonts), post = m_link.Poster()] {
        auto synth = std::make_shared<Synth>();
        const bool found = synth->synth && std::any_of(soundFonts.begin(), soundFonts.end(), [&synth](const std::string& font) {
            return RegularFile(font) && fluid_synth_sfload(synth->synth, font.c_str(), 1) != FLUID_FAILED;
        });
        post([synth = found ? synth : nullptr](FluidSynthSequencer& sequencer) { sequencer.Loaded(synth); });
    });
}

FluidSynthSequencer::~FluidSynthSequencer()
{
    m_loader.Join(); // it may still be inside FluidSynth when the program ends
}

void FluidSynthSequencer::Loaded(std::shared_ptr<Synth> synth)
{
    {
        std::lock_guard lock(m_lock);
        m_synth = synth;
    }
    if (synth && WakeOutput)
        WakeOutput(); // a song that started moving meanwhile is heard now
    if (m_onLoaded)
        m_onLoaded(synth != nullptr);
}

void FluidSynthSequencer::Render(float* left, float* right, int frames)
{
    constexpr double FrameTime = 1e6 / SampleRate;
    std::shared_ptr<SongTimeline> timeline;
    std::shared_ptr<Synth> synth;
    {
        std::lock_guard lock(m_lock);
        timeline = m_timeline;
        synth = m_synth;
    }
    if (!synth)
        return;
    // Rendered in stretches from one event to the next, each event sent at the first frame at or
    // after its time: the song keeps its time to the frame at the cost of one call per event.
    // Each stretch sends the events due at its end; those due now go first.
    std::unique_lock<std::mutex> song;
    if (timeline) {
        song = timeline->Lock();
        timeline->Advance(0, *this);
    }
    for (int done = 0; done < frames;) {
        int count = frames - done;
        if (timeline && timeline->Sounding())
            count = std::min(count, std::max(1, static_cast<int>(std::ceil(timeline->UntilNext() / FrameTime))));
        // Reverb and chorus are mixed into the two dry channels: the output has no effect buffers.
        float* dry[2] = {left + done, right + done};
        float* effects[4] = {left + done, right + done, left + done, right + done};
        fluid_synth_process(synth->synth, count, 4, effects, 2, dry);
        if (timeline)
            timeline->Advance(count * FrameTime, *this);
        done += count;
    }
    m_limiter.Process(left, right, frames);
}

bool FluidSynthSequencer::IsSounding()
{
    std::shared_ptr<SongTimeline> timeline;
    {
        std::lock_guard lock(m_lock);
        if (!m_synth || !m_timeline)
            return false;
        timeline = m_timeline;
    }
    const auto song = timeline->Lock();
    return timeline->Sounding();
}

void FluidSynthSequencer::Follow(std::shared_ptr<SongTimeline> timeline)
{
    std::lock_guard lock(m_lock);
    m_timeline = std::move(timeline);
}

void FluidSynthSequencer::Wake()
{
    // Before the SoundFont is in the song does not sound: the output finds nothing to open.
    if (WakeOutput)
        WakeOutput();
}

void FluidSynthSequencer::Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    std::lock_guard lock(m_lock);
    if (!m_synth)
        return;
    // The synthesizer takes a channel message as the file holds it; a pitch bend's two bytes
    // make one value.
    fluid_midi_event_t* event = m_synth->event;
    fluid_midi_event_set_type(event, status & 0xF0);
    fluid_midi_event_set_channel(event, status & 0x0F);
    fluid_midi_event_set_key(event, (status & 0xF0) == 0xE0 ? data1 | data2 << 7 : data1);
    fluid_midi_event_set_velocity(event, data2);
    fluid_synth_handle_midi_event(m_synth->synth, event);
}

void FluidSynthSequencer::SendSysex(const std::uint8_t* bytes, std::size_t length)
{
    // FluidSynth takes the message without its F0 and F7.
    std::lock_guard lock(m_lock);
    if (m_synth && length >= 2)
        fluid_synth_sysex(m_synth->synth, reinterpret_cast<const char*>(bytes + 1), static_cast<int>(length - 2), nullptr,
            nullptr, nullptr, 0);
}
