// SPDX-License-Identifier: GPL-3.0-or-later
// A WAVE file read into memory and checked from end to end.
#include "WaveFormat.h"

#include <cstring>
#include <optional>

#include "MediaDeviceError.h"
#include "MediaFile.h"
#include "TimeLimited.h"

namespace {

// Loads a WAVE file, walks its chunks to find the format and the samples, and can write them out
// again as a minimal file. Reading hands the loaded bytes to parsing, which either throws or
// returns a format that shares ownership of those bytes and remembers where the samples begin. The
// rebuilt file is copied from that stretch, so it relies on the offset and length that parsing has
// checked.
constexpr std::uint16_t PcmTag = 1;

std::uint32_t Little32(const char* bytes)
{
    // Going through unsigned char keeps bytes of 0x80 and above from being sign-extended into the
    // higher bits.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    // The top byte is widened before its shift, since 0x80 or more shifted by 24 would not fit a
    // signed int.
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

std::uint16_t Little16(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

void AppendLittle(std::vector<char>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

MediaDeviceError Unplayable(const std::string& path)
{
    return MediaDeviceError("ファイル「" + path + "」は再生できる WAVE ファイルではありません。");
}

} // namespace

WaveFormat WaveFormat::Read(const std::string& path)
{
    // The task captures the path by value, so it does not depend on the caller's string. An empty
    // result means the time ran out; other failures come back in the outcome.
    const std::optional<MediaFile> file = RunWithin(FileTimeLimit, [path] { return MediaFile::Load(path, "RIFF", MaxBytes); });
    if (!file)
        throw MediaDeviceError(MediaFile::TimedOutText(path));
    if (file->Result != MediaFile::Outcome::Read)
        throw MediaDeviceError(MediaFile::ErrorText(file->Result, path, "WAVE", "16 MB"));
    return Parse(file->Bytes, path);
}

WaveFormat WaveFormat::Parse(std::shared_ptr<const std::vector<char>> bytes, const std::string& path)
{
    const std::vector<char>& file = *bytes;
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        throw Unplayable(path);

    // Chunks other than the format and the data (LIST, fact, cue ...) are skipped; the format
    // has to come before the data, as the decoder reads the file in one pass. Every size is
    // checked against the bytes that are really there.
    WaveFormat format;
    bool formatSeen = false;
    std::size_t at = 12;
    // `at` never exceeds the file size here, so the unsigned subtraction cannot wrap. Fewer than 8
    // bytes cannot hold a chunk header.
    while (file.size() - at >= 8) {
        const char* chunk = file.data() + at;
        const std::uint32_t size = Little32(chunk + 4);
        const std::size_t body = at + 8;
        const std::size_t left = file.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > left)
                throw Unplayable(path);
            const char* fields = file.data() + body;
            const std::uint16_t tag = Little16(fields);
            format.Channels = Little16(fields + 2);
            format.SampleRate = static_cast<int>(Little32(fields + 4));
            format.BitsPerSample = Little16(fields + 14);
            const bool knownSamples = format.BitsPerSample == 8 || format.BitsPerSample == 16 || format.BitsPerSample == 32;
            if (tag != PcmTag || !knownSamples || format.Channels < 1 || format.SampleRate < 1)
                throw Unplayable(path);
            formatSeen = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            const std::size_t frameBytes = static_cast<std::size_t>(format.Channels) * (format.BitsPerSample / 8);
            // formatSeen also rules out a frameBytes of zero, which the remainder below would
            // divide by.
            if (!formatSeen || size == 0 || size > left || size < frameBytes)
                throw Unplayable(path);
            // With 16-bit stereo a frame is 4 bytes, so 10 bytes of data count as 8.
            format.DataBytes = static_cast<std::uint32_t>(size - size % frameBytes); // whole frames only
            format.m_dataOffset = body;
            format.m_bytes = std::move(bytes);
            return format;
        } else if (size > left) {
            throw Unplayable(path);
        }
        at = body + size + (size & 1); // chunks are padded to even lengths
        // An odd last chunk without its padding byte puts `at` one past the end; leaving here
        // keeps the loop's subtraction from wrapping.
        if (at > file.size())
            break;
    }
    throw Unplayable(path);
}

std::vector<char> WaveFormat::PlainFile() const
{
    const auto frameBytes = static_cast<std::uint32_t>(Channels * (BitsPerSample / 8));
    std::vector<char> out;
    out.reserve(44 + DataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the first 8 bytes: 44 - 8 = 36, plus the samples.
    AppendLittle(out, 36 + DataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    AppendLittle(out, 16, 4);
    AppendLittle(out, PcmTag, 2);
    AppendLittle(out, static_cast<std::uint32_t>(Channels), 2);
    AppendLittle(out, static_cast<std::uint32_t>(SampleRate), 4);
    AppendLittle(out, static_cast<std::uint32_t>(SampleRate) * frameBytes, 4);
    AppendLittle(out, frameBytes, 2);
    AppendLittle(out, static_cast<std::uint32_t>(BitsPerSample), 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    AppendLittle(out, DataBytes, 4);
    // A default-made format holds no bytes and yields the header alone.
    if (m_bytes)
        out.insert(out.end(), m_bytes->begin() + static_cast<std::ptrdiff_t>(m_dataOffset),
            m_bytes->begin() + static_cast<std::ptrdiff_t>(m_dataOffset + DataBytes));
    return out;
}
