// SPDX-License-Identifier: GPL-3.0-or-later
// A MIDI song read into memory and checked to be playable.
#include "MidiSong.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <fluidsynth.h>

#include "MediaDeviceError.h"

namespace {

std::filesystem::path PathFromUtf8(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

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

} // namespace

MidiSong MidiSong::Read(const std::string& path)
{
    std::ifstream file(PathFromUtf8(path), std::ios::binary);
    if (!file)
        throw MediaDeviceError("ファイル「" + path + "」が見つかりません。");

    MidiSong song;
    song.Bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A Standard MIDI File opens with its header chunk; the bytes in hand tell, without a second
    // read by a path that may not survive the trip through the C library on every system.
    const bool midiHeader = song.Bytes.size() >= 14 && std::equal(song.Bytes.begin(), song.Bytes.begin() + 4, "MThd");
    if (file.bad() || !midiHeader)
        throw MediaDeviceError("ファイル「" + path + "」は再生できる MIDI ファイルではありません。");
    // A song without a single tick would end as soon as it starts, again and again.
    song.TotalTicks = CountTicksOfPlayableSong(song.Bytes);
    if (song.TotalTicks <= 0)
        throw MediaDeviceError("ファイル「" + path + "」は再生できる MIDI ファイルではありません。");
    return song;
}
