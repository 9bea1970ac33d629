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
        throw MediaDeviceError(MediaFile::TimedOutText(path));
    if (checked->Result != MediaFile::Outcome::Read)
        throw MediaDeviceError(MediaFile::ErrorText(checked->Result, path, "MIDI", "4 MB"));
    // A song without a single tick would end as soon as it starts, again and again.
    if (checked->Song.TotalTicks <= 0)
        throw MediaDeviceError(MediaFile::ErrorText(MediaFile::Outcome::WrongKind, path, "MIDI", "4 MB"));
    return checked->Song;
}
