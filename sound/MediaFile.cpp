// SPDX-License-Identifier: GPL-3.0-or-later
// A media file read into memory, checked for its kind and size before it is read, and parsed.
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
        // Only "no such file" means missing; a folder that refuses to be searched does not.
        const bool missing = !error || error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
        file.Result = missing ? Outcome::Missing : Outcome::Unreadable;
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
    std::vector<char>& bytes = file.Bytes;
    bytes.resize(static_cast<std::size_t>(size));
    std::copy(head.begin(), head.end(), bytes.begin());
    in.read(bytes.data() + head.size(), static_cast<std::streamsize>(bytes.size() - head.size()));
    bytes.resize(head.size() + static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        bytes = {};
        file.Result = Outcome::Unreadable;
        return file;
    }
    file.Result = Outcome::Read;
    return file;
}

std::string MediaFile::ErrorText(Outcome outcome, const std::string& path, std::string_view kind, std::string_view limit)
{
    const std::string file = "ファイル「" + path + "」";
    switch (outcome) {
    case Outcome::Missing:
        return file + "が見つかりません。";
    case Outcome::TooLarge:
        return file + "は大きすぎるため再生できません（" + std::string(kind) + " ファイルは " + std::string(limit) + " まで）。";
    case Outcome::WrongKind:
        return file + "は再生できる " + std::string(kind) + " ファイルではありません。";
    case Outcome::Unreadable:
        return file + "を読み込めません（読み取りが許可されていないか、読み取りに失敗しました）。";
    case Outcome::Hanging:
        return file + "を読み込めませんでした（読み込みが終わりません）。";
    case Outcome::Read:
        break;
    }
    return {};
}
