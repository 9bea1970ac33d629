// SPDX-License-Identifier: GPL-3.0-or-later
// The song's device over FluidSynth, rendered by the test instead of an audio output.
#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>

#include "EventLoopPost.h"
#include "FluidSynthSequencer.h"
#include "SongPlayer.h"
#include "GameSoundFonts.h"
#include "TestMediaFiles.h"

// The game's song device with FluidSynth attached, its audio pulled by the caller.
class RenderedSongDevice final : public SongPlayer {
public:
    explicit RenderedSongDevice(std::vector<std::string> soundFonts)
        : SongPlayer(PostToEventLoop), Synth(std::make_shared<FluidSynthSequencer>(std::move(soundFonts), nullptr))
    {
        Attach(Synth.get());
    }
    ~RenderedSongDevice() override { Attach(nullptr); }

    // The next frames of music (silence before the SoundFont is in). Rendering drives the song:
    // its end is seen here.
    void Render(float* left, float* right, int frames)
    {
        std::fill(left, left + frames, 0.0F);
        std::fill(right, right + frames, 0.0F);
        Synth->Render(left, right, frames);
    }
    bool IsReady() const { return Synth->WaitUntilLoaded(std::chrono::milliseconds(0)); }

    std::shared_ptr<FluidSynthSequencer> Synth;
};

// A music device whose audio the test pulls, block by block, turning the event loop in between
// so that its reports arrive as they would in the game.
class RenderedMusic {
public:
    static constexpr int Rate = FluidSynthSequencer::SampleRate;
    static constexpr int Block = 256; // frames rendered between two turns of the event loop

    static std::size_t Frames(double seconds) { return static_cast<std::size_t>(seconds * Rate); }

    explicit RenderedMusic(std::vector<std::string> soundFonts = GameSoundFonts()) : Device(std::move(soundFonts))
    {
        Device.Notify = [this] { Notifications.push_back(Samples.size()); };
    }

    // True once the SoundFont is loaded; false when none could be.
    bool WaitUntilLoaded() { return Device.Synth->WaitUntilLoaded(std::chrono::seconds(20)); }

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
