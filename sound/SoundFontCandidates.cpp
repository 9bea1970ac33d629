// SPDX-License-Identifier: GPL-3.0-or-later
// The General MIDI sound fonts the song may be played with, in the order they are tried.
#include "SoundFontCandidates.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <system_error>

namespace {

// TimGM6mb (timgm6mb-soundfont) first. Then the system's default General MIDI fonts, which
// Debian keeps as alternatives: each package providing sf2-soundfont-gm (TimGM6mb, FluidR3,
// OPL-3, MuseScore General lossless) links its SF2 font at the first, and each providing
// sf3-soundfont-gm (all of those, MuseScore General and FluidR3 Mono too) at the second.
constexpr const char* SystemSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
};

// A visible file named *.sf2 in any letter case.
bool IsSoundFontName(const std::string& name)
{
    const std::string extension = ".sf2";
    if (name.size() <= extension.size() || name.front() == '.')
        return false;
    return std::equal(extension.begin(), extension.end(), name.end() - static_cast<std::ptrdiff_t>(extension.size()),
        [](char wanted, char seen) { return wanted == std::tolower(static_cast<unsigned char>(seen)); });
}

} // namespace

std::vector<std::string> SoundFontCandidates(const std::filesystem::path& datFolder)
{
    std::vector<std::string> candidates;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(datFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code typeError;
        if (IsSoundFontName(entry->path().filename().string()) && entry->is_regular_file(typeError))
            candidates.push_back(entry->path().string());
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.insert(candidates.end(), std::begin(SystemSoundFonts), std::end(SystemSoundFonts));
    return candidates;
}
