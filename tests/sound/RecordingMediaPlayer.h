// SPDX-License-Identifier: GPL-3.0-or-later
// A media device for tests: records every call, fails to open the files it is told to, and
// lets the test report the end of a play request.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "MediaDeviceError.h"
#include "MusicPlayer.h"

class RecordingMediaPlayer final : public MusicPlayer {
public:
    // "Open <file>", "Play", "Stop", "Pause", "Rewind", "Resume" in call order.
    std::vector<std::string> Calls;
    std::set<std::string> MissingFiles; // Open throws for these

    void Open() override
    {
        Calls.push_back("Open " + FileName);
        if (MissingFiles.count(FileName) != 0)
            throw MediaDeviceError("missing " + FileName);
    }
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
