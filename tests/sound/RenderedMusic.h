// SPDX-License-Identifier: GPL-3.0-or-later
// The music device rendered by the test instead of an audio driver.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QSignalSpy>

#include "FluidSynthMidiPlayer.h"
#include "TestMediaFiles.h"

// A music device whose audio the test pulls, block by block, turning the event loop in between
// so that its reports arrive as they would in the game.
class RenderedMusic {
public:
    static constexpr int Rate = 44100;
    static constexpr int Block = 256; // frames rendered between two turns of the event loop

    static std::size_t Frames(double seconds) { return static_cast<std::size_t>(seconds * Rate); }

    explicit RenderedMusic(std::vector<std::string> soundFonts = FluidSynthMidiPlayer::SoundFontCandidates())
        : Device(std::move(soundFonts), FluidSynthMidiPlayer::Output::RenderedByCaller)
    {
        Device.Notify = [this] { Notifications.push_back(Samples.size()); };
    }

    // True once the sound font is loaded; false when none could be.
    bool WaitUntilLoaded()
    {
        if (Device.IsReady())
            return true;
        QSignalSpy loaded(&Device, &FluidSynthMidiPlayer::Loaded);
        return loaded.wait(20000) && loaded.first().first().toBool();
    }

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

    FluidSynthMidiPlayer Device;
    std::vector<float> Samples;
    std::vector<std::size_t> Notifications; // the number of frames rendered at each Notify
};
