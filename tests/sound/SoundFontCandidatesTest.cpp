// SPDX-License-Identifier: GPL-3.0-or-later
// The song finds a General MIDI sound font with any one of Debian's sound font packages installed
// alone, prefers the one it is balanced for, and tries the fonts in the game's dat folder first.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "SoundFontCandidates.h"

namespace {

// The files a sound font package puts on the system (its own font and the links of the
// alternatives its maintainer scripts register), and the one the game should play with.
struct InstalledFonts {
    const char* packages;
    std::set<std::string> files;
    std::string used;
};

const std::string TimGM6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";
const std::string DefaultSf2 = "/usr/share/sounds/sf2/default-GM.sf2";
const std::string DefaultSf3 = "/usr/share/sounds/sf3/default-GM.sf3";
const std::string MuseScoreLink = "/usr/share/sounds/sf3/MuseScore_General.sf3";

const InstalledFonts Installations[] = {
    {"timgm6mb-soundfont", {TimGM6mb, DefaultSf2, DefaultSf3}, TimGM6mb},
    {"fluid-soundfont-gm", {"/usr/share/sounds/sf2/FluidR3_GM.sf2", DefaultSf2, DefaultSf3}, DefaultSf2},
    {"musescore-general-soundfont", {"/usr/share/sounds/sf3/MuseScore_General_Full.sf3", DefaultSf3, MuseScoreLink},
        DefaultSf3},
    {"musescore-general-soundfont-small",
        {"/usr/share/sounds/sf3/MuseScore_General_Lite.sf3", DefaultSf3, MuseScoreLink}, DefaultSf3},
    {"musescore-general-soundfont-lossless",
        {"/usr/share/sounds/sf2/MuseScore_General_Full.sf2", DefaultSf2, DefaultSf3, MuseScoreLink}, DefaultSf2},
    {"fluidr3mono-gm-soundfont",
        {"/usr/share/fluidr3mono-gm-soundfont/FluidR3Mono_GM.sf3", "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3",
            DefaultSf3, MuseScoreLink},
        DefaultSf3},
    {"opl3-soundfont", {"/usr/share/sounds/sf2/OPL-3_FM_128M.sf2", DefaultSf2, DefaultSf3}, DefaultSf2},
    // With several, the font the song is balanced for wins over the system's default.
    {"fluid-soundfont-gm and timgm6mb-soundfont",
        {"/usr/share/sounds/sf2/FluidR3_GM.sf2", TimGM6mb, DefaultSf2, DefaultSf3}, TimGM6mb},
};

// The first candidate that is there, as the player tries them.
std::string firstPresent(const std::vector<std::string>& candidates, const std::set<std::string>& files)
{
    const auto found = std::find_if(candidates.begin(), candidates.end(),
        [&files](const std::string& candidate) { return files.count(candidate) > 0; });
    return found == candidates.end() ? std::string() : *found;
}

class DatFolder : public testing::Test {
protected:
    void SetUp() override
    {
        std::random_device seed;
        m_folder = std::filesystem::temp_directory_path() / ("zamiroka-sound-fonts-" + std::to_string(seed()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string put(const std::string& name)
    {
        std::ofstream(m_folder / name) << "font";
        return (m_folder / name).string();
    }

    std::filesystem::path m_folder;
};

} // namespace

TEST_F(DatFolder, eachDebianSoundFontPackageAloneGivesTheSongAFont)
{
    const std::vector<std::string> candidates = SoundFontCandidates(m_folder);
    for (const InstalledFonts& installed : Installations)
        EXPECT_EQ(firstPresent(candidates, installed.files), installed.used) << installed.packages;
}

TEST_F(DatFolder, soundFontsInTheDatFolderComeFirstByNameThenTheSystemOnes)
{
    const std::string second = put("b.SF2");
    const std::string first = put("a.sf2");
    put("music001.mid");
    put("notes.sf2.txt");
    put(".hidden.sf2");
    std::filesystem::create_directory(m_folder / "folder.sf2");

    const std::vector<std::string> expected = {first, second, TimGM6mb, DefaultSf2, DefaultSf3};
    EXPECT_EQ(SoundFontCandidates(m_folder), expected);
}

TEST_F(DatFolder, aMissingDatFolderLeavesTheSystemFonts)
{
    const std::vector<std::string> expected = {TimGM6mb, DefaultSf2, DefaultSf3};
    EXPECT_EQ(SoundFontCandidates(m_folder / "missing"), expected);
}
