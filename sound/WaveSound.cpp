// SPDX-License-Identifier: GPL-3.0-or-later
// A WAVE effect read into memory and checked from end to end.
#include "WaveSound.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

constexpr std::uint16_t PcmTag = 1;
constexpr std::uint16_t FloatTag = 3;
constexpr std::uint16_t ExtensibleTag = 0xFFFE;

[[noreturn]] void Refuse(const std::string& reason)
{
    throw std::invalid_argument(reason);
}

std::uint32_t Little(const unsigned char* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// One sample at 16 bits, whatever it was stored as.
std::int16_t Sample(const unsigned char* at, int bits, bool floating)
{
    if (floating) {
        float value = 0;
        std::memcpy(&value, at, sizeof value);
        if (!std::isfinite(value))
            return 0;
        return static_cast<std::int16_t>(std::lround(std::fmax(-1.0F, std::fmin(1.0F, value)) * 32767.0F));
    }
    switch (bits) {
    case 8:
        return static_cast<std::int16_t>((at[0] - 128) * 256);
    case 16:
        return static_cast<std::int16_t>(Little(at, 2));
    default: // 24 and 32: the two most significant bytes
        return static_cast<std::int16_t>(Little(at + bits / 8 - 2, 2));
    }
}

} // namespace

WaveSound WaveSound::Parse(const std::vector<char>& file)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    if (file.size() < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        Refuse("RIFF WAVE の見出しがありません。");

    // Chunks other than the format and the data (LIST, fact, cue ...) are skipped; the format
    // comes before the data. Every size is checked against the bytes that are really there.
    WaveSound sound;
    int bits = 0;
    bool floating = false;
    bool formatSeen = false;
    std::size_t at = 12;
    while (file.size() - at >= 8) {
        const unsigned char* chunk = bytes + at;
        std::size_t size = Little(chunk + 4, 4);
        const unsigned char* body = chunk + 8;
        const std::size_t left = file.size() - at - 8;
        // A recorder that streams its samples cannot know their size when it writes the header:
        // it leaves 0 or the largest size, and the samples run to the end of the file.
        if (std::memcmp(chunk, "data", 4) == 0 && (size == 0 || size > left))
            size = left;
        if (size > left)
            Refuse("データが途中で切れています。");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16)
                Refuse("形式の指定が壊れています。");
            std::uint16_t tag = static_cast<std::uint16_t>(Little(body, 2));
            if (tag == ExtensibleTag && size >= 40)
                tag = static_cast<std::uint16_t>(Little(body + 24, 2)); // the sub-format's first two bytes
            sound.Channels = static_cast<int>(Little(body + 2, 2));
            sound.SampleRate = static_cast<int>(Little(body + 4, 4));
            bits = static_cast<int>(Little(body + 14, 2));
            floating = tag == FloatTag;
            const bool knownSamples = (tag == PcmTag && (bits == 8 || bits == 16 || bits == 24 || bits == 32))
                || (tag == FloatTag && bits == 32);
            if (!knownSamples)
                Refuse("PCM（8・16・24・32 ビット）でも 32 ビット浮動小数点でもない形式です。");
            if (sound.Channels < 1 || sound.Channels > 2)
                Refuse("モノラルでもステレオでもありません（" + std::to_string(sound.Channels) + " チャンネル）。");
            if (sound.SampleRate < 4000 || sound.SampleRate > 192000)
                Refuse("サンプリング周波数（" + std::to_string(sound.SampleRate) + " Hz）が 4～192 kHz の外です。");
            formatSeen = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!formatSeen)
                Refuse("形式の指定がデータの前にありません。");
            const std::size_t frameBytes = static_cast<std::size_t>(sound.Channels) * static_cast<std::size_t>(bits / 8);
            const std::size_t frames = size / frameBytes;
            if (frames == 0)
                Refuse("音のデータがありません。");
            sound.Samples.resize(frames * static_cast<std::size_t>(sound.Channels));
            for (std::size_t i = 0; i < sound.Samples.size(); ++i)
                sound.Samples[i] = Sample(body + i * static_cast<std::size_t>(bits / 8), bits, floating);
            return sound;
        }
        at += 8 + size + (size & 1); // chunks are padded to even lengths
        if (at > file.size())
            break;
    }
    Refuse(formatSeen ? "音のデータがありません。" : "形式の指定がありません。");
}
