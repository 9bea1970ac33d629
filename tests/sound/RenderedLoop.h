// SPDX-License-Identifier: GPL-3.0-or-later
// A song as the game plays it, rendered once round its loop and a little into its second time:
// through the game's sound rules and music device, with its synthesizer settings.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "RenderedMusic.h"
#include "SilentMediaPlayer.h"
#include "SoundBoard.h"

struct RenderedLoop {
    static constexpr int Rate = RenderedMusic::Rate;

    std::vector<float> stereo;     // interleaved left and right, as the game outputs them
    std::vector<std::size_t> ends; // the frames at which the song reported its end and started again

    std::size_t Frames() const { return stereo.size() / 2; }

    // Renders the song at path until seconds have passed; empty when the SoundFont does not load.
    static RenderedLoop Of(const std::string& path, const std::string& soundFont, double seconds)
    {
        RenderedLoop loop;
        RenderedMusic music({soundFont});
        if (!music.WaitUntilLoaded())
            return loop;
        SilentMediaPlayer effects;
        SoundBoard board(music.Device, effects, nullptr);
        board.MusicFile = path;
        const auto boardsHandler = music.Device.Notify;
        music.Device.Notify = [&] {
            loop.ends.push_back(loop.Frames());
            boardsHandler();
        };
        board.StartMusic();
        std::vector<float> left(RenderedMusic::Block);
        std::vector<float> right(RenderedMusic::Block);
        const auto limit = RenderedMusic::Frames(seconds);
        loop.stereo.reserve(2 * limit + 2 * RenderedMusic::Block);
        while (loop.Frames() < limit) {
            music.Device.Render(left.data(), right.data(), RenderedMusic::Block);
            for (int i = 0; i < RenderedMusic::Block; ++i) {
                loop.stereo.push_back(left[static_cast<std::size_t>(i)]);
                loop.stereo.push_back(right[static_cast<std::size_t>(i)]);
            }
            QCoreApplication::processEvents();
        }
        return loop;
    }
};
