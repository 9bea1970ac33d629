// SPDX-License-Identifier: GPL-3.0-or-later
// What the song and effect readers promise about any bytes a player's file may hold, checked on
// one input: by the fuzz targets on every input they try, and by the corpus test in every build.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// Each returns what the reader did wrong with the bytes, or nothing when it kept its promises.
// A song it accepts has its events in time order within its length, and one pass of its timeline
// sends each event once, in order, when its time comes, and ends once, at the song's length. An
// effect it accepts has whole frames of one or two channels at a rate it plays, both as a format
// chunk of the file states them, and no more samples than the file has bytes for. A file either
// reader refuses is refused with a reason.
std::string MidiSongBrokenPromise(std::span<const std::uint8_t> file);
std::string WaveSoundBrokenPromise(std::span<const std::uint8_t> file);

// What is wrong with a refusal's reason: the player reads it in a box, as one sentence or more.
std::string RefusalBrokenPromise(const std::string& reason);

// The reader's result for the bytes; or nothing, with `broken` saying what is wrong when the
// reader failed other than by refusing, or refused without a reason.
template <class Reader>
std::optional<Reader> ReadOrRefuse(std::span<const std::uint8_t> file, std::string& broken)
{
    const std::vector<char> bytes(file.begin(), file.end());
    try {
        return Reader::Parse(bytes);
    } catch (const std::invalid_argument& refusal) {
        broken = RefusalBrokenPromise(refusal.what());
    } catch (const std::exception& failure) {
        broken = std::string("failed instead of refusing: ") + failure.what();
    }
    return std::nullopt;
}
