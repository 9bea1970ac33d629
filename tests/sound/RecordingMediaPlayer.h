// SPDX-License-Identifier: GPL-3.0-or-later
// A media device for tests: records every call, and lets the test report the end of a play
// request.
#pragma once

#include <string>
#include <vector>

#include "MusicPlayer.h"

class RecordingMediaPlayer final : public MusicPlayer {
public:
    // "Open <file>", "Play", "Stop", "Pause", "Rewind", "Resume" in call order.
    std::vector<std::string> Calls;

    void Open() override { Calls.push_back("Open " + FileName); }
    void Play() override { Calls.emplace_back("Play"); }
    void Stop() override { Calls.emplace_back("Stop"); }
    void Pause() override { Calls.emplace_back("Pause"); }
    void Rewind() override { Calls.emplace_back("Rewind"); }
    void Resume() override { Calls.emplace_back("Resume"); }

    // What the device does at the end of a play request.
    void ReportEnd()
    {
        if (Notify)
            Notify();
    }
};
