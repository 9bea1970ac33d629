// SPDX-License-Identifier: GPL-3.0-or-later
// The game's audio output where there is no PulseAudio client library (macOS): FluidSynth's
// own driver for the system's native output, with a deep buffer, all streams mixed into it.
#include "SoundOutput.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <fluidsynth.h>

#include "SoundProcess.h"

namespace {

constexpr int PeriodFrames = 1024; // eight of them in flight: about 190 ms at 44.1 kHz
constexpr int Periods = 8;
constexpr auto EndLimit = std::chrono::milliseconds(300);

} // namespace

// The driver is opened once and kept for the run: it costs little when silent.
struct SoundOutput::Shared {
    std::vector<Stream> streams;
    std::mutex lock;
    std::condition_variable changed;
    bool quit = false;
    std::promise<void> ended;
    StateHandler onState;
};

namespace {

int RenderForDriver(void* data, int frames, int, float*[], int outputCount, float* outputs[])
{
    if (outputCount < 2)
        return FLUID_FAILED;
    auto* shared = static_cast<SoundOutput::Shared*>(data);
    std::fill(outputs[0], outputs[0] + frames, 0.0F);
    std::fill(outputs[1], outputs[1] + frames, 0.0F);
    for (const SoundOutput::Stream& stream : shared->streams)
        stream.Render(outputs[0], outputs[1], frames);
    return FLUID_OK;
}

} // namespace

SoundOutput::SoundOutput(int sampleRate, std::vector<Stream> streams, StateHandler onState)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->streams = std::move(streams);
    m_shared->onState = std::move(onState);
    std::thread([shared = m_shared, sampleRate] {
        fluid_settings_t* settings = new_fluid_settings();
        fluid_settings_setnum(settings, "synth.sample-rate", sampleRate);
        fluid_settings_setint(settings, "audio.period-size", PeriodFrames);
        fluid_settings_setint(settings, "audio.periods", Periods);
#if defined(__APPLE__)
        fluid_settings_setstr(settings, "audio.driver", "coreaudio");
#endif
        fluid_audio_driver_t* driver = new_fluid_audio_driver2(settings, RenderForDriver, shared.get());
        {
            std::unique_lock lock(shared->lock);
            if (shared->onState)
                shared->onState(driver ? State::Ready : State::NoDevice);
            shared->changed.wait(lock, [&shared] { return shared->quit; });
        }
        if (driver)
            delete_fluid_audio_driver(driver);
        delete_fluid_settings(settings);
        shared->ended.set_value();
    }).detach();
}

SoundOutput::~SoundOutput()
{
    std::future<void> ended = m_shared->ended.get_future();
    {
        std::lock_guard lock(m_shared->lock);
        m_shared->quit = true;
        m_shared->onState = nullptr;
    }
    m_shared->changed.notify_all();
    if (ended.wait_for(EndLimit) != std::future_status::ready)
        AbandonSoundThread();
}

std::function<void()> SoundOutput::Waker() const
{
    return [] {}; // the driver plays all the time
}
