// SPDX-License-Identifier: GPL-3.0-or-later
// A media device for tests that accepts every request and makes no sound.
#pragma once

#include "MusicPlayer.h"

class SilentMediaPlayer final : public MusicPlayer {
public:
    void Open() override {}
    void Play() override {}
    void Stop() override {}
    void Pause() override {}
    void Rewind() override {}
    void Resume() override {}
};
