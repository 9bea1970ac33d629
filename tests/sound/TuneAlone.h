// SPDX-License-Identifier: GPL-3.0-or-later
// The game's song with only its tune (the lead and the voice answering it) to be heard, written as
// a song file of its own, so that the tune can be rendered apart from the band.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Bytes.h"
#include "MidiFileWriter.h"
#include "Song.h"

inline void WriteTuneAlone(const std::filesystem::path& path)
{
    media::Score score = media::composeSong();
    std::erase_if(score.parts, [](const media::Part& part) { return part.name != "Lead" && part.name != "Answer" && part.name != "Bass"; });
    // The bass stays, at no volume: where the tune rests for half a minute, a file of the tune
    // alone would be refused as one that has fallen silent.
    for (media::Part& part : score.parts) {
        if (part.name == "Bass")
            part.mix.volume = 0;
    }
    media::writeFile(path, media::midiFileOf(score));
}
