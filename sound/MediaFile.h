// SPDX-License-Identifier: GPL-3.0-or-later
// A media file read into memory, checked for its kind and size before it is read.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "MediaDeviceError.h"
#include "TimeLimited.h"

// The kind of file is told from its first bytes and the size from the file system before
// anything else is read, so a file of the wrong kind or beyond the limit costs next to nothing.
// Blocking: callers on the window's thread go through Parsed, which waits only so long.
class MediaFile {
public:
    enum class Outcome {
        Read,       // Bytes holds the whole file
        Missing,    // no such file, or a folder on the way is not a folder
        WrongKind,  // not a regular file, shorter than its signature, or another signature
        TooLarge,   // larger than the limit
        Unreadable, // there, but access is refused or the read failed part way
    };

    // signature: the bytes the file must begin with.
    static MediaFile Load(const std::string& path, std::string_view signature, std::size_t maxBytes);

    // What the player is told about a file that was not Read: kind names the file's kind
    // ("WAVE", "MIDI") and limit its size limit ("16 MB").
    static std::string ErrorText(Outcome outcome, const std::string& path, std::string_view kind, std::string_view limit);
    // What the player is told about a file whose reading did not finish in time.
    static std::string TimedOutText(const std::string& path);

    // Reads the file and parses its bytes on a helper thread within FileTimeLimit. Throws
    // MediaDeviceError naming the file and saying why it cannot be played: missing, too large,
    // unreadable, not read in time, or refused by parse (std::invalid_argument with the reason).
    template <class Parse>
    static auto Parsed(const std::string& path, std::string_view signature, std::size_t maxBytes, std::string_view kind,
        std::string_view limit, Parse parse)
    {
        using Result = decltype(parse(std::vector<char>()));
        struct Outcome {
            MediaFile::Outcome Read = MediaFile::Outcome::Missing;
            Result Parsed{};
            std::string Refusal;
        };
        const std::optional<Outcome> outcome = RunWithin(FileTimeLimit, [=] {
            Outcome done;
            MediaFile file = Load(path, signature, maxBytes);
            done.Read = file.Result;
            if (file.Result == MediaFile::Outcome::Read) {
                try {
                    done.Parsed = parse(*file.Bytes);
                } catch (const std::invalid_argument& refusal) {
                    done.Refusal = refusal.what();
                }
            }
            return done;
        });
        if (!outcome)
            throw MediaDeviceError(TimedOutText(path));
        if (outcome->Read != MediaFile::Outcome::Read)
            throw MediaDeviceError(ErrorText(outcome->Read, path, kind, limit));
        if (!outcome->Refusal.empty())
            throw MediaDeviceError(ErrorText(MediaFile::Outcome::WrongKind, path, kind, limit) + outcome->Refusal);
        return outcome->Parsed;
    }

    Outcome Result = Outcome::Missing;
    // The bytes, shared so that they are held once however many players use them.
    std::shared_ptr<const std::vector<char>> Bytes;
};
