// SPDX-License-Identifier: GPL-3.0-or-later
// A WAVE effect read into memory and checked from end to end, its samples ready for any output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Accepted: integer PCM of 8, 16, 24 or 32 bits and 32-bit float, in the plain or the
// extensible header, mono or stereo, 4 to 192 kHz, with at least one whole frame. Samples whose
// size was left open by a recorder that streamed them (0, 0xFFFFFFFF, or past the end) run to
// the end of the file. Everything else is refused with its reason, before anything plays.
class WaveSound {
public:
    // An effect is a second or two; anything past this is no effect.
    static constexpr std::size_t MaxBytes = 16 * 1024 * 1024;
    // How the file is told and named (MediaFile).
    static constexpr std::string_view Signature = "RIFF";
    static constexpr std::string_view Kind = "WAVE";
    static constexpr std::string_view Limit = "16 MB";

    // Reads the sound from a file's bytes; throws std::invalid_argument with the reason, in a
    // sentence. MediaFile reads the file and names it.
    static WaveSound Parse(const std::vector<char>& bytes);

    std::size_t Frames() const { return Samples.size() / static_cast<std::size_t>(Channels); }

    int Channels = 0;   // 1 or 2
    int SampleRate = 0; // frames per second
    std::vector<std::int16_t> Samples; // interleaved
};
