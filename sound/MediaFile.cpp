// SPDX-License-Identifier: GPL-3.0-or-later
// A media file read into memory, checked for its kind and size before it is read.
#include "MediaFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

MediaFile MediaFile::Load(const std::string& path, std::string_view signature, std::size_t maxBytes)
{
    MediaFile file;
    const std::filesystem::path where(std::u8string(path.begin(), path.end()));
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(where, error);
    if (!std::filesystem::exists(status)) {
        file.Result = Outcome::Missing;
        return file;
    }
    if (!std::filesystem::is_regular_file(status)) {
        file.Result = Outcome::WrongKind;
        return file;
    }
    std::ifstream in(where, std::ios::binary);
    if (!in) {
        file.Result = Outcome::Unreadable;
        return file;
    }
    std::string head(signature.size(), '\0');
    if (!in.read(head.data(), static_cast<std::streamsize>(head.size())) || head != signature) {
        file.Result = Outcome::WrongKind;
        return file;
    }
    const std::uintmax_t size = std::filesystem::file_size(where, error);
    if (error) {
        file.Result = Outcome::Unreadable;
        return file;
    }
    if (size > maxBytes) {
        file.Result = Outcome::TooLarge;
        return file;
    }
    // A file that grows while it is read is taken at the size it had: never past the limit.
    auto bytes = std::make_shared<std::vector<char>>(static_cast<std::size_t>(size));
    std::copy(head.begin(), head.end(), bytes->begin());
    in.read(bytes->data() + head.size(), static_cast<std::streamsize>(bytes->size() - head.size()));
    bytes->resize(head.size() + static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        file.Result = Outcome::Unreadable;
        return file;
    }
    file.Result = Outcome::Read;
    file.Bytes = std::move(bytes);
    return file;
}
