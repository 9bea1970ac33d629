// SPDX-License-Identifier: GPL-3.0-or-later
// Composes the game's song and its three sound effects and writes them into a folder.
//
// Usage: make_media OUTDIR
// Writes music001.mid (the looping background song) and sound001.wav, sound002.wav,
// sound003.wav (purchase, sale, financing). Only integer arithmetic is used, so every run on
// every platform writes the same bytes: no clock, no library randomness, no floating point.

#include <exception>
#include <filesystem>
#include <iostream>

#include "Bytes.h"
#include "EffectRecipes.h"
#include "EffectSynthesiser.h"
#include "MidiFileWriter.h"
#include "Song.h"
#include "WaveFileWriter.h"

#ifdef _WIN32
// Windows hands a narrow main its arguments in the system's code page, which cannot hold every
// folder name; the wide arguments can.
int wmain(int argc, wchar_t* argv[])
#else
int main(int argc, char* argv[])
#endif
{
    if (argc != 2) {
        std::cerr << "usage: make_media OUTDIR\n";
        return 2;
    }
    try {
        using namespace media;
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        writeFile(folder / "music001.mid", midiFileOf(composeSong()));
        writeFile(folder / "sound001.wav", waveFileOf(renderEffect(purchaseRecipe()), effectSampleRate, effectChannels));
        writeFile(folder / "sound002.wav", waveFileOf(renderEffect(saleRecipe()), effectSampleRate, effectChannels));
        writeFile(folder / "sound003.wav", waveFileOf(renderEffect(financingRecipe()), effectSampleRate, effectChannels));
    } catch (const std::exception& error) {
        std::cerr << "make_media: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
