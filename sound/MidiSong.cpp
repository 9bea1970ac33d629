// SPDX-License-Identifier: GPL-3.0-or-later
// A MIDI song read into memory and checked to be playable.
#include "MidiSong.h"

#include <memory>

#include "MediaDeviceError.h"
#include "MediaFile.h"
#include "StandardMidiFile.h"
#include "TimeLimited.h"

namespace {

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
            outcome.Song.TotalTicks = StandardMidiFile::SongTicks(*file.Bytes);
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
