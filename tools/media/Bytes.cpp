// SPDX-License-Identifier: GPL-3.0-or-later
// Byte buffers, the fixed-width integers and text the media files are built from, and writing them out.
#include "Bytes.h"

#include <fstream>
#include <stdexcept>

namespace media {

void appendBigEndian(Bytes& out, std::uint32_t value, int byteCount)
{
    for (int shift = 8 * (byteCount - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFFu));
}

void appendLittleEndian(Bytes& out, std::uint32_t value, int byteCount)
{
    for (int index = 0; index < byteCount; ++index)
        out.push_back(static_cast<std::uint8_t>((value >> (8 * index)) & 0xFFu));
}

void appendText(Bytes& out, std::string_view text)
{
    for (const char character : text)
        out.push_back(static_cast<std::uint8_t>(character));
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace media
