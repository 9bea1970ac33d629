// SPDX-License-Identifier: GPL-3.0-or-later
// Byte buffers, the fixed-width integers and text the media files are built from, and writing them out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace media {

using Bytes = std::vector<std::uint8_t>;

void appendBigEndian(Bytes& out, std::uint32_t value, int byteCount);
void appendLittleEndian(Bytes& out, std::uint32_t value, int byteCount);
void appendText(Bytes& out, std::string_view text);

// Throws std::runtime_error naming the file when it cannot be written whole.
void writeFile(const std::filesystem::path& path, const Bytes& bytes);

} // namespace media
