// SPDX-License-Identifier: GPL-3.0-or-later
// A media device that accepts every request and makes no sound: the stand-in where no audio
// output is wanted or none can be had.
#pragma once

#include "MediaPlayer.h"

class SilentMediaPlayer final : public MediaPlayer {
public:
    void Open() override { m_open = true; }
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }
    void Play() override {}
    void Stop() override {}
    void Pause() override {}
    void Rewind() override {}
    void Resume() override {}

private:
    bool m_open = false;
};
