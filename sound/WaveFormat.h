// SPDX-License-Identifier: GPL-3.0-or-later
// A WAVE file read into memory and checked from end to end, so that a bad effect file is
// reported the moment it is opened and the sample loader only ever sees a sound it can finish.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WaveFormat {
public:
    // An effect is a second or two; anything past this is no effect.
    static constexpr std::size_t MaxBytes = 16 * 1024 * 1024;

    // Reads the whole file on a helper thread within FileTimeLimit and checks it. Throws
    // MediaDeviceError naming the file when it is missing, too large, cannot be read in time,
    // is no WAVE file, announces more samples than it holds, or holds samples that Qt's wave
    // decoder cannot play: Qt 6.4 takes plain PCM of 8, 16 or 32 bits only (no float, no
    // WAVE_FORMAT_EXTENSIBLE header).
    static WaveFormat Read(const std::string& path);
    // The same checks on bytes in hand; `path` only names the file in the error.
    static WaveFormat Parse(std::shared_ptr<const std::vector<char>> bytes, const std::string& path);

    // The sound as a plain file of a 44-byte header and the samples, nothing else: sizes that
    // agree with the bytes, whatever chunks the file held around them.
    std::vector<char> PlainFile() const;

    int Channels = 0;
    int SampleRate = 0; // frames per second
    int BitsPerSample = 0;
    std::uint32_t DataBytes = 0; // length of the sample data, all of it inside the file

private:
    std::shared_ptr<const std::vector<char>> m_bytes; // the file as read
    std::size_t m_dataOffset = 0;                     // where the samples begin in it
};
