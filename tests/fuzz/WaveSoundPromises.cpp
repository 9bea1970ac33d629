// SPDX-License-Identifier: GPL-3.0-or-later
// What the effect reader promises about any bytes, down to the decoded samples.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "ReaderPromises.h"
#include "WaveSound.h"

namespace {

// The least a file can spend on anything but samples: RIFF and WAVE, the format chunk of 16
// bytes, the data chunk's header.
constexpr std::size_t LeastHeader = 12 + 8 + 16 + 8;

std::uint32_t Little(std::span<const std::uint8_t> bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// Whether a format chunk anywhere in the file states these channels and this rate.
bool Stated(std::span<const std::uint8_t> file, int channels, int rate)
{
    const std::string format = "fmt ";
    for (std::size_t at = 0; file.size() >= 24 && at <= file.size() - 24; ++at) {
        if (std::equal(format.begin(), format.end(), file.begin() + static_cast<std::ptrdiff_t>(at))
            && static_cast<int>(Little(file, at + 10, 2)) == channels && Little(file, at + 12, 4) == static_cast<std::uint32_t>(rate))
            return true;
    }
    return false;
}

} // namespace

std::string WaveSoundBrokenPromise(std::span<const std::uint8_t> file)
{
    std::string broken;
    const std::optional<WaveSound> sound = ReadOrRefuse<WaveSound>(file, broken);
    if (!sound)
        return broken;
    if (sound->Channels != 1 && sound->Channels != 2)
        return "an effect of " + std::to_string(sound->Channels) + " channels";
    if (sound->SampleRate < 4000 || sound->SampleRate > 192000)
        return "an effect at " + std::to_string(sound->SampleRate) + " Hz";
    if (!Stated(file, sound->Channels, sound->SampleRate))
        return "an effect of " + std::to_string(sound->Channels) + " channels at " + std::to_string(sound->SampleRate)
            + " Hz, which no format chunk states";
    if (sound->Samples.empty() || sound->Samples.size() % static_cast<std::size_t>(sound->Channels) != 0)
        return "an effect of " + std::to_string(sound->Samples.size()) + " samples, no whole frames";
    // A sample takes a byte at the least.
    if (file.size() < LeastHeader || sound->Samples.size() > file.size() - LeastHeader)
        return "more samples (" + std::to_string(sound->Samples.size()) + ") than the file has bytes for";
    return {};
}
