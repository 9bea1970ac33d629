// SPDX-License-Identifier: GPL-3.0-or-later
// A media file read into memory, checked for its kind and size before it is read, and parsed.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "SoundThread.h"

// The kind of file is told from its first bytes and the size from the file system before
// anything else is read, so a file of the wrong kind or beyond the limit costs next to nothing.
// Reading blocks: the devices read on a thread of their own (OpenLater).
class MediaFile {
public:
    enum class Outcome {
        Read,       // Bytes holds the whole file
        Missing,    // no such file, or a folder on the way is not a folder
        WrongKind,  // not a regular file, shorter than its signature, or another signature
        TooLarge,   // larger than the limit
        Unreadable, // there, but access is refused or the read failed part way
        Hanging,    // the read had not ended after ReadLimit (OpenLater)
    };

    // A read that has not ended by then hangs (a dead network folder): the player is told. Far
    // beyond what the largest file takes on a machine busy with other work.
    static constexpr std::chrono::seconds ReadLimit{10};

    // signature: the bytes the file must begin with.
    static MediaFile Load(const std::string& path, std::string_view signature, std::size_t maxBytes);

    // What the player is told about a file that was not Read: kind names the file's kind
    // ("WAVE", "MIDI") and limit its size limit ("16 MB").
    static std::string ErrorText(Outcome outcome, const std::string& path, std::string_view kind, std::string_view limit);

    // A file opened as Media: the media, or the text that names the file and says why it
    // cannot be played.
    template <class Media>
    struct Opened {
        std::shared_ptr<const Media> Played; // none when refused
        std::string Error;
    };

    // Reads the file and parses it as Media (its Signature, MaxBytes, Kind, Limit and Parse,
    // which refuses with std::invalid_argument and the reason). Blocks.
    template <class Media>
    static Opened<Media> Open(const std::string& path)
    {
        const MediaFile file = Load(path, Media::Signature, Media::MaxBytes);
        if (file.Result != Outcome::Read)
            return {nullptr, ErrorText(file.Result, path, Media::Kind, Media::Limit)};
        try {
            return {std::make_shared<const Media>(Media::Parse(file.Bytes)), {}};
        } catch (const std::invalid_argument& refusal) {
            return {nullptr, ErrorText(Outcome::WrongKind, path, Media::Kind, Media::Limit) + refusal.what()};
        }
    }

    // The same on a thread of its own: `done` gets what Open gives, or after ReadLimit the word
    // that the read does not end (the read is left behind). `done` runs on a thread of its own
    // and only passes the news on.
    template <class Media>
    static void OpenLater(const std::string& path, std::function<void(Opened<Media>)> done)
    {
        auto opened = std::make_shared<Opened<Media>>();
        SoundThread::Watch([path, opened] { *opened = Open<Media>(path); }, ReadLimit,
            [path, opened, done = std::move(done)](bool ended) {
                done(ended ? std::move(*opened) : Opened<Media>{nullptr, ErrorText(Outcome::Hanging, path, Media::Kind, Media::Limit)});
            });
    }

    Outcome Result = Outcome::Missing;
    std::vector<char> Bytes; // the whole file when Read
};
