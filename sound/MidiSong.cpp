// SPDX-License-Identifier: GPL-3.0-or-later
// A MIDI song read into memory and checked to be playable.
#include "MidiSong.h"

#include <cstdint>
#include <memory>

#include <fluidsynth.h>

#include "MediaDeviceError.h"
#include "MediaFile.h"
#include "TimeLimited.h"

namespace {

// The player parses a song only when it starts playing, so a throwaway synthesizer without
// sound font or effects plays the first block; the player's own events go nowhere.
int CountTicksOfPlayableSong(const std::vector<char>& bytes)
{
    std::unique_ptr<fluid_settings_t, decltype(&delete_fluid_settings)> settings(new_fluid_settings(), delete_fluid_settings);
    if (!settings)
        return 0;
    fluid_settings_setint(settings.get(), "synth.reverb.active", 0);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    fluid_settings_setint(settings.get(), "synth.polyphony", 1);
    fluid_settings_setint(settings.get(), "synth.threadsafe-api", 0);
    std::unique_ptr<fluid_synth_t, decltype(&delete_fluid_synth)> synth(new_fluid_synth(settings.get()), delete_fluid_synth);
    if (!synth)
        return 0;
    std::unique_ptr<fluid_player_t, decltype(&delete_fluid_player)> player(new_fluid_player(synth.get()), delete_fluid_player);
    if (!player)
        return 0;
    fluid_player_set_playback_callback(player.get(), [](void*, fluid_midi_event_t*) { return FLUID_OK; }, nullptr);
    if (fluid_player_add_mem(player.get(), bytes.data(), bytes.size()) != FLUID_OK || fluid_player_play(player.get()) != FLUID_OK)
        return 0;
    float left[64];
    float right[64];
    fluid_synth_write_float(synth.get(), 64, left, 0, 1, right, 0, 1);
    if (fluid_player_get_status(player.get()) != FLUID_PLAYER_PLAYING)
        return 0;
    return fluid_player_get_total_ticks(player.get());
}

std::uint32_t Big32(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<std::uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
}

// Every chunk (the header, each track) must lie wholly inside the file: a size field that
// claims more than the file holds marks a damaged song, whatever the player would make of it.
bool ChunksFitTheFile(const std::vector<char>& bytes)
{
    std::size_t at = 0;
    int chunks = 0;
    while (bytes.size() - at >= 8) {
        const std::uint32_t size = Big32(bytes.data() + at + 4);
        if (size > bytes.size() - at - 8)
            return false;
        at += 8 + size;
        ++chunks;
    }
    return chunks >= 2; // a header and at least one track; a few stray bytes at the end are let be
}

struct Checked {
    MediaFile::Outcome Result = MediaFile::Outcome::Missing;
    MidiSong Song;
};

} // namespace

MidiSong MidiSong::Read(const std::string& path)
{
    // A Standard MIDI File opens with its header chunk: the first four bytes tell, before the
    // size and before the rest is read.
    const std::optional<Checked> checked = RunWithin(FileTimeLimit, [path] {
        Checked outcome;
        MediaFile file = MediaFile::Load(path, "MThd", MaxBytes);
        outcome.Result = file.Result;
        if (file.Result == MediaFile::Outcome::Read) {
            if (ChunksFitTheFile(*file.Bytes))
                outcome.Song.TotalTicks = CountTicksOfPlayableSong(*file.Bytes);
            outcome.Song.Bytes = std::move(file.Bytes);
        }
        return outcome;
    });
    if (!checked)
        throw MediaDeviceError("ファイル「" + path + "」を読み込めませんでした（読み込みが終わりません）。");
    switch (checked->Result) {
    case MediaFile::Outcome::Missing:
        throw MediaDeviceError("ファイル「" + path + "」が見つかりません。");
    case MediaFile::Outcome::TooLarge:
        throw MediaDeviceError("ファイル「" + path + "」は大きすぎるため再生できません（MIDI ファイルは 4 MB まで）。");
    case MediaFile::Outcome::WrongKind:
    case MediaFile::Outcome::Unreadable:
        throw MediaDeviceError("ファイル「" + path + "」は再生できる MIDI ファイルではありません。");
    case MediaFile::Outcome::Read:
        break;
    }
    // A song without a single tick would end as soon as it starts, again and again.
    if (checked->Song.TotalTicks <= 0)
        throw MediaDeviceError("ファイル「" + path + "」は再生できる MIDI ファイルではありません。");
    return checked->Song;
}
