// SPDX-License-Identifier: GPL-3.0-or-later
// The generated song and effects must be files a player accepts, quiet at their edges, within
// their lengths and levels, loop-safe, and the same bytes on every run of the generator; the song
// a calm, long loop whose tune leaves room; each effect short, wide, opening with the noise of its
// material and sounding of it (a stamp's knock, coins, paper), moving the way its command feels
// and sounding unlike the other two.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "EffectMeasures.h"
#include "MediaFileReader.h"
#include "SongMeasures.h"

namespace {

using Bytes = MediaFileReader::Bytes;
using Song = MediaFileReader::Song;
using Wave = MediaFileReader::Wave;

const std::filesystem::path datFolder = ZAMIROKA_DAT_DIR;
const std::vector<std::string> mediaFileNames = {"music001.mid", "sound001.wav", "sound002.wav", "sound003.wav"};

Bytes readFile(const std::filesystem::path& path)
{
    return MediaFileReader::ReadBytes(path);
}

int peakOf(const std::vector<std::int16_t>& samples)
{
    int peak = 0;
    for (const std::int16_t sample : samples)
        peak = std::max(peak, sample < 0 ? -sample : static_cast<int>(sample));
    return peak;
}

/* ---- Effects ---- */

class EffectFile : public testing::TestWithParam<std::string> {
protected:
    Wave wave = MediaFileReader::ReadWave(datFolder / GetParam());
};

TEST_P(EffectFile, isSixteenBitStereoPcmAt44100Hertz)
{
    EXPECT_EQ(wave.format, 1);
    EXPECT_EQ(wave.bitsPerSample, 16);
    EXPECT_EQ(wave.sampleRate, 44100);
    EXPECT_EQ(wave.channels, 2);
}

// A little width, not two sounds: what differs between the speakers (the side) carries between
// a hundredth and two fifths of the power of what they share (the middle).
TEST_P(EffectFile, isALittleWide)
{
    ASSERT_EQ(wave.channels, 2);
    double side = 0;
    double middle = 0;
    for (std::size_t frame = 0; frame + 1 < wave.samples.size(); frame += 2) {
        const double left = wave.samples[frame];
        const double right = wave.samples[frame + 1];
        side += (left - right) * (left - right) / 4;
        middle += (left + right) * (left + right) / 4;
    }
    const double ratio = 10 * std::log10(side / middle);
    std::cout << GetParam() << ": the side " << ratio << " dB against the middle\n";
    EXPECT_GE(ratio, -20.0);
    EXPECT_LE(ratio, -4.0);
}

TEST_P(EffectFile, peaksAtLeastThreeDecibelsBelowFullScaleYetIsClearlyAudible)
{
    const int peak = peakOf(wave.samples);
    EXPECT_LE(peak, 23197); // -3 dBFS
    EXPECT_GE(peak, 8000);
}

TEST_P(EffectFile, beginsAndEndsInSilenceSoItDoesNotClick)
{
    ASSERT_GE(wave.samples.size(), 4u);
    for (int channel = 0; channel < wave.channels; ++channel) {
        const auto first = wave.samples[static_cast<std::size_t>(channel)];
        const auto last = wave.samples[wave.samples.size() - static_cast<std::size_t>(wave.channels - channel)];
        EXPECT_LE(std::abs(first), 16);
        EXPECT_LE(std::abs(last), 16);
    }
}

// A short sound for a button the player may press many times: rung out within 0.3 to 0.8 s.
TEST_P(EffectFile, ringsOutWithinAThirdToFourFifthsOfASecond)
{
    const double seconds = static_cast<double>(wave.samples.size()) / wave.channels / wave.sampleRate;
    std::cout << GetParam() << ": " << seconds << " s\n";
    EXPECT_GE(seconds, 0.3);
    EXPECT_LE(seconds, 0.8);
}

// The first channel's level in dB of full scale over windows of 20 ms.
std::vector<double> levelsOf(const Wave& wave)
{
    const auto channels = static_cast<std::size_t>(wave.channels);
    const auto window = static_cast<std::size_t>(wave.sampleRate / 50);
    std::vector<double> levels;
    for (std::size_t first = 0; first + window <= wave.samples.size() / channels; first += window) {
        double sum = 0;
        for (std::size_t index = first; index < first + window; ++index) {
            const double sample = wave.samples[index * channels] / 32768.0;
            sum += sample * sample;
        }
        levels.push_back(10 * std::log10(sum / static_cast<double>(window) + 1e-12));
    }
    return levels;
}

// Struck metal rings out: from its loudest moment the sound dies away on its own, at least 50
// dB down by the end of the file, and no faster at the end than at the start of its decay, so
// no fade cuts the tail short.
TEST_P(EffectFile, tailDiesAwayOnItsOwnWithoutACut)
{
    const std::vector<double> levels = levelsOf(wave);
    ASSERT_GE(levels.size(), 15u);
    const auto loudest = static_cast<std::size_t>(std::max_element(levels.begin(), levels.end()) - levels.begin());
    const std::size_t third = (levels.size() - loudest) / 3;
    ASSERT_GE(third, 3u) << "no tail after the loudest moment";
    // Averages over three windows (60 ms) smooth out the slow beating of the shimmer.
    const auto around = [&](std::size_t index) { return (levels[index - 1] + levels[index] + levels[index + 1]) / 3; };
    const double earlyFall = around(loudest + 1) - around(loudest + third);
    const double lateFall = around(levels.size() - 1 - third) - around(levels.size() - 2);
    const double seconds = 0.02 * static_cast<double>(levels.size() - loudest);
    std::cout << GetParam() << ": the tail falls " << levels[loudest] - levels.back() << " dB in " << seconds
              << " s, " << earlyFall / (0.02 * static_cast<double>(third - 1)) << " dB/s early, "
              << lateFall / (0.02 * static_cast<double>(third - 1)) << " dB/s late\n";
    EXPECT_GE(levels[loudest] - levels.back(), 50.0);
    EXPECT_GE(seconds, 0.3);
    EXPECT_LE(lateFall, 2 * earlyFall);
}

// The power spectrum (256 bins to 11 kHz) of 512 frames of both speakers as one, Hann-windowed.
std::vector<double> spectrumOf(const Wave& wave, std::size_t firstFrame)
{
    constexpr std::size_t size = 512;
    const auto channels = static_cast<std::size_t>(wave.channels);
    std::vector<double> frame(size, 0.0);
    for (std::size_t index = 0; index < size && (firstFrame + index + 1) * channels <= wave.samples.size(); ++index) {
        double sum = 0;
        for (std::size_t channel = 0; channel < channels; ++channel)
            sum += wave.samples[(firstFrame + index) * channels + channel];
        const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(index) / size);
        frame[index] = hann * sum / static_cast<double>(channels);
    }
    std::vector<double> power(size / 4);
    for (std::size_t bin = 1; bin < power.size(); ++bin) {
        double real = 0;
        double imaginary = 0;
        for (std::size_t index = 0; index < size; ++index) {
            const double angle = 2 * std::numbers::pi * static_cast<double>(bin * index) / size;
            real += frame[index] * std::cos(angle);
            imaginary += frame[index] * std::sin(angle);
        }
        power[bin] = real * real + imaginary * imaginary;
    }
    return power;
}

// How noise-like a spectrum is from 170 Hz to 11 kHz: 1 for white noise, near 0 for a few pure tones.
double flatnessOf(const std::vector<double>& power)
{
    double logSum = 0;
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t bin = 2; bin < power.size(); ++bin) {
        logSum += std::log(power[bin] + 1e-9);
        sum += power[bin];
        ++count;
    }
    return std::exp(logSum / static_cast<double>(count)) / (sum / static_cast<double>(count));
}

// Each effect opens with its material, a few milliseconds of noise (a coin's click, a knock on
// wood, a rustle of paper) before its body rings: its first 12 ms are far more noise-like than
// the body 200 ms on.
TEST_P(EffectFile, opensWithTheNoiseOfItsMaterial)
{
    const double onset = flatnessOf(spectrumOf(wave, 0));
    const double body = flatnessOf(spectrumOf(wave, static_cast<std::size_t>(wave.sampleRate / 5)));
    std::cout << GetParam() << ": spectral flatness " << onset << " at the onset, " << body << " in the body\n";
    EXPECT_GE(onset, 3 * body);
}

INSTANTIATE_TEST_SUITE_P(PurchaseSaleAndFinancing, EffectFile,
                         testing::Values("sound001.wav", "sound002.wav", "sound003.wav"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.find('.'));
                         });

TEST(EffectFiles, soundDifferentForEachCommand)
{
    const Bytes purchase = readFile(datFolder / "sound001.wav");
    const Bytes sale = readFile(datFolder / "sound002.wav");
    const Bytes financing = readFile(datFolder / "sound003.wav");
    EXPECT_NE(purchase, sale);
    EXPECT_NE(sale, financing);
    EXPECT_NE(purchase, financing);
}

// Each effect sounds of what its command handles. The purchase, a wooden stamp: one short knock
// that has fallen 40 dB within a fifth of a second. The sale, coins: several bright clicks, at
// least a quarter of the energy above 4 kHz where coins ring. Financing, paper and a knock: a
// noise-like onset (spectral flatness of its first 30 ms, 200 Hz to 12 kHz, at least 0.1) and no
// pitch outside the song's F major within 12 dB of its strongest, which would sound sour over it.
TEST(EffectFiles, soundOfTheirMaterials)
{
    const auto measured = [](const char* file) {
        const Wave wave = MediaFileReader::ReadWave(datFolder / file);
        return std::pair{wave, EffectMeasures::Middle(wave)};
    };
    {
        const auto [wave, middle] = measured("sound001.wav");
        const double fall = EffectMeasures::SecondsToFall(middle, wave.sampleRate, 40);
        const int strikes = EffectMeasures::Strikes(middle, wave.sampleRate);
        std::cout << "purchase: 40 dB down after " << fall << " s, " << strikes << " strike\n";
        EXPECT_LE(fall, 0.2);
        EXPECT_EQ(strikes, 1);
    }
    {
        const auto [wave, middle] = measured("sound002.wav");
        const double bright = EffectMeasures::ShareAbove(middle, wave.sampleRate, 4000);
        const int strikes = EffectMeasures::Strikes(middle, wave.sampleRate);
        std::cout << "sale: " << 100 * bright << " % of the energy above 4 kHz, " << strikes << " strikes\n";
        EXPECT_GE(bright, 0.25);
        EXPECT_GE(strikes, 3);
    }
    {
        const auto [wave, middle] = measured("sound003.wav");
        const double flatness = EffectMeasures::OnsetFlatness(middle, wave.sampleRate);
        std::cout << "financing: onset flatness " << flatness << "\n";
        EXPECT_GE(flatness, 0.1);
        const auto pitches = EffectMeasures::PitchedPeaks(middle, wave.sampleRate, 12);
        EXPECT_FALSE(pitches.empty()) << "the knock carries no pitch at all";
        for (const EffectMeasures::Pitched& pitch : pitches) {
            std::cout << "  " << pitch.hertz << " Hz, " << EffectMeasures::NameOf(pitch.pitch) << " " << pitch.cents << " cents, "
                      << pitch.belowStrongest << " dB under the strongest\n";
            EXPECT_TRUE(pitch.inFMajor) << pitch.hertz << " Hz lies outside F major";
        }
    }
}

// The strongest frequency (200 Hz to 5 kHz, in 5 Hz steps) of the first channel over a window.
double mainFrequency(const Wave& wave, double fromSecond, double seconds)
{
    const auto first = static_cast<std::size_t>(fromSecond * wave.sampleRate);
    const auto count = static_cast<std::size_t>(seconds * wave.sampleRate);
    const auto channels = static_cast<std::size_t>(wave.channels);
    double strongest = 0;
    double frequency = 0;
    for (double hertz = 200; hertz <= 5000; hertz += 5) {
        double real = 0;
        double imaginary = 0;
        for (std::size_t index = 0; index < count; ++index) {
            const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(index) / static_cast<double>(count));
            const double sample = hann * wave.samples.at((first + index) * channels);
            const double angle = 2 * std::numbers::pi * hertz * static_cast<double>(index) / wave.sampleRate;
            real += sample * std::cos(angle);
            imaginary += sample * std::sin(angle);
        }
        if (real * real + imaginary * imaginary > strongest) {
            strongest = real * real + imaginary * imaginary;
            frequency = hertz;
        }
    }
    return frequency;
}

// Money coming in rises, money going out falls: heard from the main pitch at the strike and once
// the next strike has come.
TEST(EffectFiles, saleRisesWhilePurchaseFalls)
{
    const struct {
        const char* file;
        double lateSecond;
        bool rises;
    } effects[] = {{"sound002.wav", 0.15, true}, {"sound001.wav", 0.08, false}};
    for (const auto& effect : effects) {
        const Wave wave = MediaFileReader::ReadWave(datFolder / effect.file);
        const double early = mainFrequency(wave, 0.005, 0.04);
        const double late = mainFrequency(wave, effect.lateSecond, 0.04);
        if (effect.rises)
            EXPECT_GT(late, early * 1.2) << effect.file << ": " << early << " Hz, then " << late << " Hz";
        else
            EXPECT_LT(late, early / 1.2) << effect.file << ": " << early << " Hz, then " << late << " Hz";
    }
}

// The effects are told apart by what they are made of, not only by where they go: their average
// spectra are unlike (cosine similarity of the magnitudes below 0.8); the sale is the brightest,
// the purchase shorter than the sale.
TEST(EffectFiles, soundUnlikeOneAnotherWithTheSaleBrightest)
{
    const std::vector<std::string> files = {"sound001.wav", "sound002.wav", "sound003.wav"};
    std::vector<std::vector<double>> magnitudes;
    std::vector<double> centroids;
    std::vector<double> seconds;
    for (const std::string& file : files) {
        const Wave wave = MediaFileReader::ReadWave(datFolder / file);
        const std::size_t frames = wave.samples.size() / static_cast<std::size_t>(wave.channels);
        std::vector<double> average(128, 0.0);
        for (std::size_t first = 0; first + 512 <= frames; first += 256) {
            const auto power = spectrumOf(wave, first);
            for (std::size_t bin = 0; bin < average.size(); ++bin)
                average[bin] += power[bin];
        }
        double weighted = 0;
        double total = 0;
        for (std::size_t bin = 0; bin < average.size(); ++bin) {
            weighted += average[bin] * static_cast<double>(bin) * wave.sampleRate / 512;
            total += average[bin];
            average[bin] = std::sqrt(average[bin]);
        }
        magnitudes.push_back(average);
        centroids.push_back(weighted / total);
        seconds.push_back(static_cast<double>(frames) / wave.sampleRate);
        std::cout << file << ": spectral centroid " << centroids.back() << " Hz, " << seconds.back() << " s\n";
    }
    for (std::size_t first = 0; first < files.size(); ++first) {
        for (std::size_t second = first + 1; second < files.size(); ++second) {
            double product = 0;
            double firstSquares = 0;
            double secondSquares = 0;
            for (std::size_t bin = 0; bin < magnitudes[first].size(); ++bin) {
                product += magnitudes[first][bin] * magnitudes[second][bin];
                firstSquares += magnitudes[first][bin] * magnitudes[first][bin];
                secondSquares += magnitudes[second][bin] * magnitudes[second][bin];
            }
            const double similarity = product / std::sqrt(firstSquares * secondSquares);
            std::cout << files[first] << " and " << files[second] << ": spectral similarity " << similarity << "\n";
            EXPECT_LT(similarity, 0.8) << files[first] << " and " << files[second];
        }
    }
    EXPECT_GT(centroids[1], centroids[0]);
    EXPECT_GT(centroids[1], centroids[2]);
    EXPECT_LT(seconds[0], seconds[1]);
}

/* ---- The song ---- */

class SongFile : public testing::Test {
protected:
    Song song = MediaFileReader::ReadSong(datFolder / "music001.mid");
};

TEST_F(SongFile, isAStandardMidiFileOfFormatZeroOrOne)
{
    EXPECT_TRUE(song.format == 0 || song.format == 1) << song.format;
}

TEST_F(SongFile, playsDrumsOnChannelTenAndNotesOnTwoOtherChannels)
{
    EXPECT_TRUE(song.noteChannels.contains(9));
    EXPECT_GE(song.noteChannels.size(), 3u);
}

TEST_F(SongFile, releasesEveryNoteItStrikes)
{
    EXPECT_EQ(song.unpairedNotes, 0);
}

// A player leaves the song on for an hour: a loop long enough not to tire (its passes of the
// form, each arranged anew, last ten to fifteen minutes together), at a calm pace.
TEST_F(SongFile, loopsEveryTenToFifteenMinutesAtNinetyToOneHundredAndEightBeatsAMinute)
{
    EXPECT_GE(song.Seconds(), 600.0);
    EXPECT_LE(song.Seconds(), 900.0);
    for (const auto& [tick, microsecondsPerBeat] : song.tempoAt) {
        const double beatsPerMinute = 60e6 / microsecondsPerBeat;
        EXPECT_GE(beatsPerMinute, 90.0) << "from tick " << tick;
        EXPECT_LE(beatsPerMinute, 108.0) << "from tick " << tick;
    }
}

// The game restarts the song when it ends, so any lead-in or ragged last bar breaks the beat.
TEST_F(SongFile, startsAtOnceAndEndsOnABarLineSoItLoopsInTime)
{
    EXPECT_EQ(song.firstNoteTick, 0u);
    ASSERT_GT(song.ticksPerBar, 0u);
    EXPECT_EQ(song.endTick % song.ticksPerBar, 0u);
}

// The song's sections, as its markers name them, each running to the next or to the end.
struct Section {
    std::string name;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

std::vector<Section> sectionsOf(const Song& song)
{
    std::vector<Section> sections;
    for (const MediaFileReader::Marker& marker : song.markers) {
        if (!sections.empty())
            sections.back().end = marker.tick;
        sections.push_back({marker.name, marker.tick, song.endTick});
    }
    return sections;
}

// Sections that differ in their notes (counted from each section's start), not only in their names.
TEST_F(SongFile, hasAtLeastThreeSectionsThatDifferInTheirNotes)
{
    const std::vector<Section> sections = sectionsOf(song);
    ASSERT_GE(sections.size(), 3u);
    EXPECT_EQ(sections.front().start, 0u);
    std::set<std::vector<std::tuple<int, int, std::uint32_t, std::uint32_t>>> contents;
    for (const Section& section : sections) {
        EXPECT_EQ(section.start % song.ticksPerBar, 0u) << section.name << " starts inside a bar";
        std::vector<std::tuple<int, int, std::uint32_t, std::uint32_t>> notes;
        for (const MediaFileReader::Note& note : song.notes) {
            if (note.start >= section.start && note.start < section.end)
                notes.emplace_back(note.channel, note.pitch, note.start - section.start, note.end - note.start);
        }
        std::sort(notes.begin(), notes.end());
        EXPECT_FALSE(notes.empty()) << section.name;
        contents.insert(notes);
    }
    EXPECT_GE(contents.size(), 3u);
}

// The notes of the tune (the lead and the voice that answers it) as written, bar by bar, each as
// its offset into the bar, pitch and length.
using BarOfTune = std::vector<std::tuple<std::uint32_t, int, std::uint32_t>>;

std::vector<BarOfTune> tuneByBar(const Song& song)
{
    std::vector<BarOfTune> bars(song.endTick / song.ticksPerBar);
    for (const MediaFileReader::Note& note : SongMeasures::Written(SongMeasures::NotesOf(song, {"Lead", "Answer"})))
        bars.at(note.start / song.ticksPerBar).emplace_back(note.start % song.ticksPerBar, note.pitch, note.end - note.start);
    for (BarOfTune& bar : bars)
        std::sort(bar.begin(), bar.end());
    return bars;
}

// The tune leaves room: over at least a quarter of the loop the lead is silent in rests of a beat
// or longer (the breath between two legato notes does not count).
TEST_F(SongFile, leadRestsAtLeastAQuarterOfTheTime)
{
    const auto lead = std::find(song.trackNames.begin(), song.trackNames.end(), "Lead");
    ASSERT_NE(lead, song.trackNames.end()) << "no track named Lead";
    const auto leadTrack = static_cast<std::size_t>(lead - song.trackNames.begin());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sounding;
    for (const MediaFileReader::Note& note : song.notes) {
        if (note.track == leadTrack)
            sounding.emplace_back(note.start, note.end);
    }
    ASSERT_FALSE(sounding.empty());
    std::sort(sounding.begin(), sounding.end());
    std::uint32_t silent = 0;
    std::uint32_t heardUntil = 0;
    const auto countRest = [&](std::uint32_t until) {
        if (until > heardUntil && until - heardUntil >= song.division)
            silent += until - heardUntil;
    };
    for (const auto& [start, end] : sounding) {
        countRest(start);
        heardUntil = std::max(heardUntil, end);
    }
    countRest(song.endTick);
    EXPECT_GE(static_cast<double>(silent) / song.endTick, 0.25);
}

// A return of the theme is a variation, not a copy: within a pass of the form (each pass is
// arranged anew around the same tune), nowhere does the tune play more than two bars in a row
// note for note as it did before.
TEST_F(SongFile, tuneNeverRepeatsMoreThanTwoBarsNoteForNoteWithinAPass)
{
    ASSERT_GT(song.ticksPerBar, 0u);
    const std::vector<BarOfTune> bars = tuneByBar(song);
    const auto passOf = [&](std::size_t bar) {
        std::string pass;
        for (const MediaFileReader::Marker& marker : song.markers) {
            if (marker.tick <= bar * song.ticksPerBar)
                pass = marker.name.substr(0, marker.name.find(' '));
        }
        return pass;
    };
    std::vector<std::string> passes(bars.size());
    for (std::size_t bar = 0; bar < bars.size(); ++bar)
        passes[bar] = passOf(bar);
    std::size_t longest = 0;
    for (std::size_t first = 0; first < bars.size(); ++first) {
        for (std::size_t second = first + 1; second < bars.size() && passes[second] == passes[first]; ++second) {
            std::size_t run = 0;
            while (second + run < bars.size() && passes[second + run] == passes[first] && !bars[first + run].empty()
                   && bars[first + run] == bars[second + run])
                ++run;
            if (run > 2)
                ADD_FAILURE() << "bars " << first + 1 << " and " << second + 1 << " begin " << run << " bars alike";
            longest = std::max(longest, run);
        }
    }
    std::cout << "The longest repeat of the tune note for note: " << longest << " bars\n";
}

// Left on for an hour, the tune's opening bar comes back at most forty times, once in a minute
// and a half.
TEST_F(SongFile, tunesOpeningComesBackAtMostFortyTimesAnHour)
{
    ASSERT_GT(song.ticksPerBar, 0u);
    const std::vector<BarOfTune> bars = tuneByBar(song);
    ASSERT_FALSE(bars.empty());
    ASSERT_FALSE(bars.front().empty()) << "the tune starts in the first bar";
    const auto times = static_cast<double>(std::count(bars.begin(), bars.end(), bars.front()));
    const double perHour = times * 3600.0 / song.Seconds();
    std::cout << "The opening bar comes back " << perHour << " times an hour\n";
    EXPECT_LE(perHour, 40.0);
}

/* ---- The generator ---- */

class MediaGenerator : public testing::Test {
protected:
    void SetUp() override
    {
        std::random_device entropy;
        base = std::filesystem::temp_directory_path() / ("zamiroka-media-" + std::to_string(entropy()));
        std::filesystem::create_directories(base);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(base, ignored);
    }

    // Runs the generator through the shell, as the build does, with the folder as its argument.
    std::filesystem::path runInto(const std::filesystem::path& name) const
    {
        const auto folder = base / name;
        const std::filesystem::path program = ZAMIROKA_MAKE_MEDIA;
#ifdef _WIN32
        // cmd /c drops the first and the last quote of a command that begins with one, so one
        // more pair keeps those around the program and the folder. The wide call carries a
        // folder name outside the system's code page.
        const std::wstring command = L"\"\"" + program.wstring() + L"\" \"" + folder.wstring() + L"\"\"";
        EXPECT_EQ(_wsystem(command.c_str()), 0) << folder;
#else
        const std::string command = "\"" + program.string() + "\" \"" + folder.string() + "\"";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
#endif
        return folder;
    }

    std::filesystem::path base;
};

TEST_F(MediaGenerator, writesTheSameBytesOnEveryRun)
{
    const auto first = runInto("first");
    const auto second = runInto("second");
    for (const std::string& name : mediaFileNames) {
        const Bytes made = readFile(first / name);
        EXPECT_FALSE(made.empty()) << name;
        EXPECT_TRUE(made == readFile(second / name)) << name << " differs between two runs";
        EXPECT_TRUE(made == readFile(datFolder / name)) << name << " in the build differs from a fresh run";
    }
}

TEST_F(MediaGenerator, writesIntoAFolderWhoseNameIsJapanese)
{
    const auto folder = runInto(std::filesystem::path(u8"ザミロカの音"));
    for (const std::string& name : mediaFileNames)
        EXPECT_TRUE(readFile(folder / name) == readFile(datFolder / name)) << name;
}

} // namespace
