// SPDX-License-Identifier: GPL-3.0-or-later
// The format of a WAVE file, read from its header so that a bad effect file is reported the
// moment it is opened rather than when the asynchronous loader gives up.
#pragma once

#include <cstdint>
#include <string>

class WaveFormat {
public:
    // Reads the RIFF header. Throws MediaDeviceError naming the file when it is missing, is no
    // WAVE file, or holds samples that Qt's wave decoder cannot play: Qt 6.4 takes plain PCM
    // of 8, 16 or 32 bits only (no float, no WAVE_FORMAT_EXTENSIBLE header).
    static WaveFormat Read(const std::string& path);

    int Channels = 0;
    int SampleRate = 0;       // frames per second
    int BitsPerSample = 0;
    std::uint32_t DataBytes = 0; // length of the sample data the header announces
};
