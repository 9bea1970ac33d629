// SPDX-License-Identifier: GPL-3.0-or-later
// The song's device over FluidSynth, rendered by the test instead of an audio output.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QCoreApplication>

#include "EventLoopPost.h"
#include "FluidSynthSequencer.h"
#include "SongPlayer.h"
#include "TestMediaFiles.h"
#include "TurnEventLoop.h"

// The game's song device with FluidSynth attached, its audio pulled by the caller. Open waits
// until the song has been read, so that the song starts at the first frame rendered after it.
class RenderedSongDevice final : public SongPlayer {
public:
    explicit RenderedSongDevice(std::vector<std::string> soundFonts)
        : SongPlayer([this](Task task) { Post(std::move(task)); }),
          Synth(std::make_shared<FluidSynthSequencer>(std::move(soundFonts), [this](bool withSoundFont) { m_loaded = withSoundFont; }))
    {
        Attach(Synth.get());
    }
    ~RenderedSongDevice() override { Attach(nullptr); }

    void Open() override
    {
        const int before = *m_fromReads;
        SongPlayer::Open();
        WaitFor([&] { return *m_fromReads > before; });
    }

    // The next frames of music (silence before the SoundFont is in). Rendering drives the song:
    // its end is seen here.
    void Render(float* left, float* right, int frames)
    {
        std::fill(left, left + frames, 0.0F);
        std::fill(right, right + frames, 0.0F);
        Synth->Render(left, right, frames);
    }
    // Whether the SoundFont has loaded (none yet when it is still loading).
    std::optional<bool> Loaded() const { return m_loaded; }
    // True once the SoundFont is loaded; false when none could be.
    bool WaitUntilLoaded()
    {
        WaitFor([&] { return m_loaded.has_value(); });
        return m_loaded.value_or(false);
    }

    std::shared_ptr<FluidSynthSequencer> Synth;

private:
    using Task = std::function<void()>;

    // The event loop, counting the tasks that come from a file read.
    void Post(Task task)
    {
        const bool fromRead = std::this_thread::get_id() != m_thread;
        PostToEventLoop([count = m_fromReads, fromRead, task = std::move(task)] {
            task();
            *count += fromRead ? 1 : 0;
        });
    }
    template <class Done> static void WaitFor(Done done) { TurnEventLoopUntil(done, 20000); }

    const std::thread::id m_thread = std::this_thread::get_id();
    std::shared_ptr<int> m_fromReads = std::make_shared<int>(0); // on the test's thread only
    std::optional<bool> m_loaded;
};

// A music device whose audio the test pulls, block by block, turning the event loop in between
// so that its reports arrive as they would in the game.
class RenderedMusic {
public:
    static constexpr int Rate = FluidSynthSequencer::SampleRate;
    static constexpr int Block = 256; // frames rendered between two turns of the event loop

    static std::size_t Frames(double seconds) { return static_cast<std::size_t>(seconds * Rate); }

    explicit RenderedMusic(std::vector<std::string> soundFonts) : Device(std::move(soundFonts))
    {
        Device.Notify = [this] { Notifications.push_back(Samples.size()); };
    }

    // True once the SoundFont is loaded; false when none could be.
    bool WaitUntilLoaded() { return Device.WaitUntilLoaded(); }

    void Render(double seconds) { RenderFrames(Frames(seconds), true); }

    void RenderFrames(std::size_t frames, bool turnEventLoop)
    {
        std::vector<float> left(Block);
        std::vector<float> right(Block);
        for (std::size_t done = 0; done < frames; done += Block) {
            const int count = static_cast<int>(std::min<std::size_t>(Block, frames - done));
            Device.Render(left.data(), right.data(), count);
            for (int i = 0; i < count; ++i)
                Samples.push_back((left[i] + right[i]) / 2);
            if (turnEventLoop)
                QCoreApplication::processEvents();
        }
    }

    double Rms(double fromSecond, double toSecond) const
    {
        return TestMediaFiles::Rms(Samples, Frames(fromSecond), Frames(toSecond));
    }

    RenderedSongDevice Device;
    std::vector<float> Samples;
    std::vector<std::size_t> Notifications; // the number of frames rendered at each Notify
};
