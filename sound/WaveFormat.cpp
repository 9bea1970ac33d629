// SPDX-License-Identifier: GPL-3.0-or-later
// The format of a WAVE file, read from its header.
#include "WaveFormat.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "MediaDeviceError.h"

namespace {

constexpr std::uint16_t PcmTag = 1;

std::uint32_t Little32(const unsigned char* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint16_t Little16(const unsigned char* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

bool ReadExactly(std::ifstream& file, unsigned char* buffer, std::size_t count)
{
    return static_cast<bool>(file.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(count)));
}

} // namespace

WaveFormat WaveFormat::Read(const std::string& path)
{
    std::ifstream file(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
    if (!file)
        throw MediaDeviceError("ファイル「" + path + "」が見つかりません。");
    const auto unplayable = [&path] {
        return MediaDeviceError("ファイル「" + path + "」は再生できる WAVE ファイルではありません。");
    };

    std::array<unsigned char, 12> riff{};
    if (!ReadExactly(file, riff.data(), riff.size()) || std::memcmp(riff.data(), "RIFF", 4) != 0
        || std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
        throw unplayable();

    // Chunks other than the format and the data (LIST, fact, cue ...) are skipped; the format
    // has to come before the data, as the decoder reads the file in one pass.
    WaveFormat format;
    bool formatSeen = false;
    std::array<unsigned char, 8> chunk{};
    while (ReadExactly(file, chunk.data(), chunk.size())) {
        const std::uint32_t size = Little32(chunk.data() + 4);
        if (std::memcmp(chunk.data(), "fmt ", 4) == 0) {
            std::array<unsigned char, 16> body{};
            if (size < body.size() || !ReadExactly(file, body.data(), body.size()))
                throw unplayable();
            const std::uint16_t tag = Little16(body.data());
            format.Channels = Little16(body.data() + 2);
            format.SampleRate = static_cast<int>(Little32(body.data() + 4));
            format.BitsPerSample = Little16(body.data() + 14);
            file.seekg(size - body.size(), std::ios::cur);
            const bool knownSamples = format.BitsPerSample == 8 || format.BitsPerSample == 16 || format.BitsPerSample == 32;
            if (tag != PcmTag || !knownSamples || format.Channels < 1 || format.SampleRate < 1)
                throw unplayable();
            formatSeen = true;
        } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
            if (!formatSeen || size == 0)
                throw unplayable();
            format.DataBytes = size;
            return format;
        } else {
            file.seekg(size + (size & 1), std::ios::cur); // chunks are padded to even lengths
        }
    }
    throw unplayable();
}
