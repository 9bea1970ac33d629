// SPDX-License-Identifier: GPL-3.0-or-later
// Prints what a player hears of the game's song and effects, as figures: the song's loudness by
// section and pass and its largest move between two three-second stretches, how far its tune
// stands above the band, the longest stretch it repeats, how often its accompaniment doubles a
// pitch, how its players time and weigh their notes; and for each effect its length, fall, share
// above 4 kHz, onset flatness, pitches, loudness over the song and true peak over its loudest bar.
//
// Usage: media_figures [DAT_FOLDER [SOUNDFONT]]; by default the dat/ folder beside the program
// and Debian's TimGM6mb. The song is rendered through the game's own synthesizer (a minute or so).
// The CPU the song costs is sound_cpu_bench's to measure.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "EffectMeasures.h"
#include "MediaFileReader.h"
#include "RenderedLoop.h"
#include "SongListening.h"
#include "SongMeasures.h"
#include "TuneAlone.h"

namespace {

constexpr int Rate = RenderedLoop::Rate;

std::vector<float> EffectFrames(const MediaFileReader::Wave& wave)
{
    std::vector<float> frames;
    for (const std::int16_t sample : wave.samples) {
        frames.push_back(static_cast<float>(sample) / 32768.0F);
        if (wave.channels == 1)
            frames.push_back(frames.back());
    }
    return frames;
}

void PrintSong(const std::filesystem::path& dat, const std::string& soundFont, const QTemporaryDir& scratch)
{
    const auto songPath = dat / "music001.mid";
    const MediaFileReader::Song song = MediaFileReader::ReadSong(songPath);
    const RenderedLoop whole = RenderedLoop::Of(songPath.string(), soundFont, song.Seconds() + 4);
    if (whole.ends.empty()) {
        std::printf("The song did not render (no SoundFont at %s?)\n", soundFont.c_str());
        return;
    }
    const std::size_t loopEnd = whole.ends.front();
    const auto loop = SongListening::Between(whole.stereo, 0, loopEnd, Rate);
    std::printf("The song: %.1f s, %.2f LUFS, true peak %.2f dBTP\n", static_cast<double>(loopEnd) / Rate, loop.integrated, loop.truePeak);

    const auto sections = SongListening::SectionsOf(song, whole.stereo, Rate);
    const auto passes = SongListening::PassesOf(sections, whole.stereo, Rate);
    for (const auto& pass : passes) {
        double quietest = HUGE_VAL;
        double loudest = -HUGE_VAL;
        std::printf("Pass %s: %.2f LUFS\n", pass.name.c_str(), pass.loudness);
        for (const auto& section : sections) {
            if (section.begin < pass.begin || section.begin >= pass.end)
                continue;
            std::printf("  %-16s %6.2f LUFS\n", section.name.c_str(), section.loudness);
            quietest = std::min(quietest, section.loudness);
            loudest = std::max(loudest, section.loudness);
        }
        std::printf("  its sections lie within %.2f LU\n", loudest - quietest);
    }
    const auto jump = SongListening::LargestAdjacentJump(whole.stereo, loopEnd, Rate);
    std::printf("Largest move between adjacent 3-second stretches: %+.2f LU at %.1f s\n", jump.lu, jump.atSeconds);

    const auto tunePath = std::filesystem::path(scratch.path().toStdString()) / "tune.mid";
    WriteTuneAlone(tunePath);
    const RenderedLoop tune = RenderedLoop::Of(tunePath.string(), soundFont, static_cast<double>(loopEnd) / Rate);
    const auto bars = SongListening::LeadOverBand(song, whole.stereo, tune.stereo, Rate);
    for (const auto& pass : passes) {
        std::vector<double> margins;
        for (const auto& bar : bars) {
            const std::size_t frame = SongListening::FrameAt(song.SecondsAt(static_cast<std::uint32_t>(bar.bar * song.ticksPerBar)), Rate);
            if (frame >= pass.begin && frame < pass.end)
                margins.push_back(bar.leadOverBand);
        }
        if (margins.empty())
            continue;
        std::sort(margins.begin(), margins.end());
        const auto clear = std::count_if(margins.begin(), margins.end(), [](double margin) { return margin >= 3; });
        std::printf("The tune over the band (500 Hz-2 kHz), pass %s: at least %.1f dB, median %.1f dB, %ld of %zu bars 3 dB or more\n",
            pass.name.c_str(), margins.front(), margins[margins.size() / 2], static_cast<long>(clear), margins.size());
    }
    for (const auto& bar : bars) {
        if (bar.leadOverBand < 3)
            std::printf("  bar %zu (%.1f s): %.1f dB\n", bar.bar + 1, song.SecondsAt(static_cast<std::uint32_t>(bar.bar * song.ticksPerBar)), bar.leadOverBand);
    }

    std::printf("Longest stretch heard twice note for note: %zu bars of the whole band, %zu bars of the tune\n",
        SongMeasures::LongestRepeat(song), SongMeasures::LongestRepeat(song, {"Lead", "Answer"}, true));
    const std::vector<std::string> accompaniment = {"Keys", "Pad", "Strings", "Bass"};
    for (std::size_t first = 0; first < accompaniment.size(); ++first) {
        for (std::size_t second = first + 1; second < accompaniment.size(); ++second)
            std::printf("%s and %s on one pitch together: %.1f %% of their shared time\n", accompaniment[first].c_str(),
                accompaniment[second].c_str(), 100 * SongMeasures::DoubledShare(song, accompaniment[first], accompaniment[second]));
    }
    for (const char* part : {"Lead", "Answer", "Keys", "Pad", "Strings", "Bass", "Brushes"}) {
        const auto feel = SongMeasures::FeelOf(song, part);
        std::printf("%-8s %2d velocities (%d-%d); onsets %.1f ms late on average, spread %.1f ms, %.0f %% on the grid\n", part,
            feel.velocities, feel.softest, feel.strongest, feel.meanLateMs, feel.spreadMs, 100 * feel.onTheGridShare);
    }

    const std::size_t loudestBar = SongListening::LoudestBar(song, whole.stereo, loopEnd, Rate);
    const std::size_t barFrames = SongListening::FrameAt(song.SecondsAt(song.ticksPerBar), Rate);
    const auto loudest = SongListening::Between(whole.stereo, loudestBar, loudestBar + barFrames, Rate);
    std::printf("The loudest bar: at %.1f s, %.2f LUFS, true peak %.2f dBTP\n", static_cast<double>(loudestBar) / Rate,
        loudest.integrated, loudest.truePeak);
    for (const auto& [file, name] : std::map<std::string, std::string>{{"sound001.wav", "purchase"}, {"sound002.wav", "sale"}, {"sound003.wav", "financing"}}) {
        const auto wave = MediaFileReader::ReadWave(dat / file);
        const auto middle = EffectMeasures::Middle(wave);
        const auto frames = EffectFrames(wave);
        const auto effect = LoudnessMeter::MeasureShort(frames, Rate);
        std::printf("%s (%s): %.3f s, 40 dB down after %.3f s, %.1f %% of its energy above 4 kHz, onset flatness %.3f, %d strikes\n",
            name.c_str(), file.c_str(), EffectMeasures::Seconds(wave), EffectMeasures::SecondsToFall(middle, wave.sampleRate, 40),
            100 * EffectMeasures::ShareAbove(middle, wave.sampleRate, 4000), EffectMeasures::OnsetFlatness(middle, wave.sampleRate),
            EffectMeasures::Strikes(middle, wave.sampleRate));
        std::printf("  %.2f LUFS, %.2f LU above the song; true peak %.2f dBTP alone, %.2f dBTP over the loudest bar\n", effect.integrated,
            effect.integrated - loop.integrated, effect.truePeak, SongListening::PeakOfEffectOver(whole.stereo, loudestBar, barFrames, frames, Rate));
        std::printf("  pitches within 12 dB of the strongest:");
        for (const auto& pitch : EffectMeasures::PitchedPeaks(middle, wave.sampleRate, 12))
            std::printf(" %s%+.0fc (%.0f Hz, -%.1f dB%s)", EffectMeasures::NameOf(pitch.pitch).c_str(), pitch.cents, pitch.hertz,
                pitch.belowStrongest, pitch.inFMajor ? "" : ", outside F major");
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const std::filesystem::path dat = argc > 1 ? std::filesystem::path(argv[1])
                                               : std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "dat";
    const std::string soundFont = argc > 2 ? argv[2] : "/usr/share/sounds/sf2/TimGM6mb.sf2";
    const QTemporaryDir scratch;
    try {
        PrintSong(dat, soundFont, scratch);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "media_figures: %s\n", error.what());
        return 1;
    }
    std::printf("CPU with the song on: tools/with-test-audio.sh build/default/bin/sound_cpu_bench\n");
    return 0;
}
