// SPDX-License-Identifier: GPL-3.0-or-later
// Prints what a player hears of the game's song and effects, as figures: the song's loudness by
// section and pass and its largest move between two three-second stretches, how far its tune
// stands above the band, the longest stretch it repeats, how often its accompaniment doubles a
// pitch, how its players time and weigh their notes; and for each effect its length, fall, share
// above 4 kHz, onset flatness, pitches, loudness over the song and true peak over its loudest bar.
//
// Usage: media_figures [--levels] [DAT_FOLDER [SOUNDFONT]]; by default the dat/ folder beside the
// program and Debian's TimGM6mb. The song is rendered through the game's own synthesizer (a minute
// or so). With --levels it also prints how far the song's dynamics (tools/media/Dynamics.cpp) are
// off after a change to the song, as tenths of a decibel to add to each of their figures. The CPU
// the song costs is sound_cpu_bench's to measure.
#include <algorithm>
#include <cmath>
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

// Every loop end, section start and bar start taken from a render is a frame count at this rate,
// so dividing by Rate gives seconds.
constexpr int Rate = RenderedLoop::Rate;

// Turns 16-bit samples into the interleaved stereo floats that the loudness measures take.
// Dividing by 32768 maps the lowest sample to -1.0 and 16384 to 0.5. Nothing is resampled, so
// figures taken from these frames at Rate hold for effect files recorded at that rate.
std::vector<float> EffectFrames(const MediaFileReader::Wave& wave)
{
    std::vector<float> frames;
    for (const std::int16_t sample : wave.samples) {
        frames.push_back(static_cast<float>(sample) / 32768.0F);
        // A mono sample goes to both sides; without the copy, two successive samples would pass
        // for the left and right of one frame.
        if (wave.channels == 1)
            frames.push_back(frames.back());
    }
    return frames;
}

// The loudness of each bar of a stereo render (LUFS; -100 for silence).
std::vector<double> BarLoudness(const MediaFileReader::Song& song, const std::vector<float>& stereo)
{
    // The first bar's length serves for all bars, so bar n is taken to begin at n times this many
    // frames. That fits a song whose tempo and bar length stay the same throughout.
    const std::size_t bar = SongListening::FrameAt(song.SecondsAt(song.ticksPerBar), Rate);
    std::vector<double> loudness;
    // The buffer holds two floats a frame, hence the halving. Only bars that fit whole into the
    // render are measured, and no more than the song has, so the seconds rendered past its end add
    // no bars.
    for (std::size_t begin = 0; begin + bar <= stereo.size() / 2 && loudness.size() < song.endTick / song.ticksPerBar; begin += bar) {
        const double value = SongListening::Between(stereo, begin, begin + bar, Rate).integrated;
        loudness.push_back(std::isfinite(value) ? value : -100);
    }
    return loudness;
}

// Adds two levels as powers, as for sounds that are not in step with each other. Two parts at -23
// give about -20, while -20 with -100 stays at -20.
double PowerSum(double first, double second)
{
    return 10 * std::log10(std::pow(10, first / 10) + std::pow(10, second / 10));
}

// How far the song's dynamics are off: the tune's level in each pass against -23 LUFS where it
// sings; the band's, section by section where the tune sings and where it rests, and bar by bar,
// against -20 LUFS for the whole, keeping the tune 4 dB clear of the band in its range.
void PrintLevelAdvice(const MediaFileReader::Song& song, const std::vector<SongListening::Section>& sections,
    const std::vector<float>& whole, const std::vector<float>& tune, const std::vector<SongListening::LeadBar>& leadBars)
{
    // This is the level for band and tune together. With the tune at -23, the band meets it at
    // about -23.2, since 10^-2.01 less 10^-2.3 leaves about 0.0048.
    constexpr double target = -20.1;
    constexpr double tuneTarget = -23.0;
    // Taking the tune's samples from the whole leaves the band, provided both renders start
    // together and run frame for frame alike. The renders may differ in length, so only their
    // common part is used.
    std::vector<float> band(std::min(whole.size(), tune.size()));
    for (std::size_t sample = 0; sample < band.size(); ++sample)
        band[sample] = whole[sample] - tune[sample];
    const std::vector<double> bandBars = BarLoudness(song, band);
    const std::vector<double> tuneBars = BarLoudness(song, tune);
    const std::size_t bars = std::min(bandBars.size(), tuneBars.size());
    // Infinity stands for a bar without a measured tune. It passes the clearance test below by
    // itself, and isfinite() tells singing bars from resting ones.
    std::vector<double> margin(bars, HUGE_VAL); // the tune over the band where it sings
    for (const auto& bar : leadBars) {
        if (bar.bar < bars)
            margin[bar.bar] = bar.leadOverBand;
    }
    // Finds the last section that begins no later than the bar, which needs the sections in order
    // of time. The hundredth of a second absorbs rounding between ticks and frames, so a section's
    // first bar does not fall into the section before.
    const auto sectionOf = [&](std::size_t bar) {
        const double seconds = song.SecondsAt(static_cast<std::uint32_t>(bar * song.ticksPerBar));
        std::size_t index = 0;
        while (index + 1 < sections.size() && static_cast<double>(sections[index + 1].begin) / Rate <= seconds + 0.01)
            ++index;
        return index;
    };
    // The band's change for a group of bars that brings them nearest the target, in tenths.
    const auto bandChange = [&](const std::vector<std::size_t>& group, double tuneChange, double limit) {
        // Zero is also the answer when no step keeps the tune clear: the band is then left as it
        // is.
        double best = 0;
        double leastError = HUGE_VAL;
        // Tries every tenth of a decibel, 301 steps for a limit of 15. The tiny allowance keeps
        // the last step in although the repeated additions of 0.1 are not exact.
        for (double change = -limit; change <= limit + 1e-9; change += 0.1) {
            double error = 0;
            bool clear = true;
            for (const std::size_t bar : group) {
                // Raising the tune widens the margin and raising the band narrows it. With a
                // margin of 6 and the tune up by 1, the band may rise by about 3. One bar of the
                // group that falls short rules the step out for all of them.
                clear = clear && margin[bar] + tuneChange - change >= 4;
                const double level = PowerSum(bandBars[bar] + change, tuneBars[bar] + tuneChange);
                error += (level - target) * (level - target);
            }
            if (clear && error < leastError) {
                leastError = error;
                best = change;
            }
        }
        return static_cast<int>(std::lround(best * 10));
    };
    std::printf("Levels: tenths of a decibel to add\n");
    // A pass is named by the part of the section's name before its first space; a name without a
    // space counts whole.
    const auto passOf = [&](std::size_t section) { return sections[section].name.substr(0, sections[section].name.find(' ')); };
    // Filled completely before the band's advice is worked out, because that advice assumes the
    // tune has already been changed by these amounts.
    std::map<std::string, double> tuneChanges; // by pass
    for (const auto& section : sections) {
        const std::string pass = section.name.substr(0, section.name.find(' '));
        // Several sections share a pass, and the first of them has already dealt with all its
        // bars.
        if (tuneChanges.contains(pass))
            continue;
        double power = 0;
        int count = 0;
        for (std::size_t bar = 0; bar < bars; ++bar) {
            if (passOf(sectionOf(bar)) == pass && std::isfinite(margin[bar])) {
                // The mean is taken over powers, not decibels. Singing bars at -20 and -26 average
                // about -22.0, so the pass is told to change by about -1.0 dB, printed as -10.
                power += std::pow(10, tuneBars[bar] / 10);
                ++count;
            }
        }
        // A pass in which the tune never sings gets no change, which also avoids dividing by zero.
        tuneChanges[pass] = count == 0 ? 0 : tuneTarget - 10 * std::log10(power / count);
        std::printf("  tuneLevels, pass %s: %+d\n", pass.c_str(), static_cast<int>(std::lround(tuneChanges[pass] * 10)));
    }
    for (std::size_t section = 0; section < sections.size(); ++section) {
        // Singing and resting bars get separate figures, as only the singing ones are held back by
        // the tune's margin.
        for (const bool sings : {true, false}) {
            std::vector<std::size_t> group;
            for (std::size_t bar = 0; bar < bars; ++bar) {
                if (sectionOf(bar) == section && std::isfinite(margin[bar]) == sings)
                    group.push_back(bar);
            }
            if (!group.empty())
                std::printf("  bandLevels, %s, %s: %+d\n", sections[section].name.c_str(), sings ? "singing" : "resting",
                    bandChange(group, tuneChanges[passOf(section)], 15));
        }
    }
    std::printf("  barTrims, bar by bar (six tenths of what each bar lacks, the better to settle):\n");
    for (std::size_t bar = 0; bar < bars; ++bar) {
        // Works from the render as it stands, without the changes advised above, and within 3 dB
        // either way. The integer division drops the remainder towards zero: 13 tenths become 7,
        // -5 become -3 and a single tenth becomes 0, so no trim exceeds 18.
        const int change = bandChange({bar}, 0, 3) * 6 / 10;
        // Twelve figures go on a row, and the last bar ends its row even when it is short: 14 bars
        // make rows of 12 and 2.
        std::printf("%s%d%s", bar % 12 == 0 ? "    " : " ", change, bar % 12 == 11 || bar + 1 == bars ? ",\n" : ",");
    }
}

// Renders the song twice, whole and with the tune alone; the figures come from those two buffers
// and from the notes read from the file. The effects come last because they are set against the
// song's loudness and its loudest bar.
void PrintSong(const std::filesystem::path& dat, const std::string& soundFont, const QTemporaryDir& scratch, bool levels)
{
    const auto songPath = dat / "music001.mid";
    const MediaFileReader::Song song = MediaFileReader::ReadSong(songPath);
    // The extra seconds let the render run past the song's end, since the first entry of ends is
    // needed as the loop's length.
    const RenderedLoop whole = RenderedLoop::Of(songPath.string(), soundFont, song.Seconds() + 4);
    if (whole.ends.empty()) {
        std::printf("The song did not render (no SoundFont at %s?)\n", soundFont.c_str());
        return;
    }
    const std::size_t loopEnd = whole.ends.front();
    // Measures up to the loop's end only, so whatever was rendered after it does not colour the
    // song's figures.
    const auto loop = SongListening::Between(whole.stereo, 0, loopEnd, Rate);
    std::printf("The song: %.1f s, %.2f LUFS, true peak %.2f dBTP\n", static_cast<double>(loopEnd) / Rate, loop.integrated, loop.truePeak);

    const auto sections = SongListening::SectionsOf(song, whole.stereo, Rate);
    const auto passes = SongListening::PassesOf(sections, whole.stereo, Rate);
    for (const auto& pass : passes) {
        double quietest = HUGE_VAL;
        double loudest = -HUGE_VAL;
        std::printf("Pass %s: %.2f LUFS\n", pass.name.c_str(), pass.loudness);
        for (const auto& section : sections) {
            // A section belongs to the pass in which it begins; one that begins exactly where a
            // pass ends counts for the next.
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
    // Uses the same SoundFont and the loop's length, so that this render can be compared with the
    // whole one, and subtracted from it, at equal frames.
    const RenderedLoop tune = RenderedLoop::Of(tunePath.string(), soundFont, static_cast<double>(loopEnd) / Rate);
    const auto bars = SongListening::LeadOverBand(song, whole.stereo, tune.stereo, Rate);
    for (const auto& pass : passes) {
        std::vector<double> margins;
        for (const auto& bar : bars) {
            const std::size_t frame = SongListening::FrameAt(song.SecondsAt(static_cast<std::uint32_t>(bar.bar * song.ticksPerBar)), Rate);
            if (frame >= pass.begin && frame < pass.end)
                margins.push_back(bar.leadOverBand);
        }
        // Without a singing bar there is no least or middle margin to read.
        if (margins.empty())
            continue;
        // Once sorted, the first margin is the least and the middle one the median; of an even
        // number the upper middle is taken, so the third of four.
        std::sort(margins.begin(), margins.end());
        const auto clear = std::count_if(margins.begin(), margins.end(), [](double margin) { return margin >= 3; });
        std::printf("The tune over the band (500 Hz-2 kHz), pass %s: at least %.1f dB, median %.1f dB, %ld of %zu bars 3 dB or more\n",
            pass.name.c_str(), margins.front(), margins[margins.size() / 2], static_cast<long>(clear), margins.size());
    }
    for (const auto& bar : bars) {
        // Bars are counted from 0 inside the program and from 1 in the printout.
        if (bar.leadOverBand < 3)
            std::printf("  bar %zu (%.1f s): %.1f dB\n", bar.bar + 1, song.SecondsAt(static_cast<std::uint32_t>(bar.bar * song.ticksPerBar)), bar.leadOverBand);
    }
    if (levels)
        PrintLevelAdvice(song, sections, whole.stereo, tune.stereo, bars);

    std::printf("Longest stretch heard twice note for note: %zu bars of the whole band, %zu bars of the tune\n",
        SongMeasures::LongestRepeat(song), SongMeasures::LongestRepeat(song, {"Lead", "Answer"}, true));
    const std::vector<std::string> accompaniment = {"Keys", "Pad", "Strings", "Bass"};
    for (std::size_t first = 0; first < accompaniment.size(); ++first) {
        // Starting after the first part gives each pair once and never a part with itself: six
        // pairs from four parts.
        for (std::size_t second = first + 1; second < accompaniment.size(); ++second)
            std::printf("%s and %s on one pitch together: %.1f %% of their shared time\n", accompaniment[first].c_str(),
                accompaniment[second].c_str(), 100 * SongMeasures::DoubledShare(song, accompaniment[first], accompaniment[second]));
    }
    for (const char* part : {"Lead", "Answer", "Keys", "Pad", "Strings", "Bass", "Brushes"}) {
        const auto feel = SongMeasures::FeelOf(song, part);
        std::printf("%-8s %2d velocities (%d-%d); onsets %.1f ms late on average, spread %.1f ms, %.0f %% on the grid\n", part,
            feel.velocities, feel.softest, feel.strongest, feel.meanLateMs, feel.spreadMs, 100 * feel.onTheGridShare);
    }

    // This is the frame at which the bar begins, not the bar's number.
    const std::size_t loudestBar = SongListening::LoudestBar(song, whole.stereo, loopEnd, Rate);
    const std::size_t barFrames = SongListening::FrameAt(song.SecondsAt(song.ticksPerBar), Rate);
    const auto loudest = SongListening::Between(whole.stereo, loudestBar, loudestBar + barFrames, Rate);
    std::printf("The loudest bar: at %.1f s, %.2f LUFS, true peak %.2f dBTP\n", static_cast<double>(loudestBar) / Rate,
        loudest.integrated, loudest.truePeak);
    // The map sorts by file name, so the effects print in that order however the list is written.
    for (const auto& [file, name] : std::map<std::string, std::string>{{"sound001.wav", "purchase"}, {"sound002.wav", "sale"}, {"sound003.wav", "financing"}}) {
        const auto wave = MediaFileReader::ReadWave(dat / file);
        const auto middle = EffectMeasures::Middle(wave);
        const auto frames = EffectFrames(wave);
        const auto effect = LoudnessMeter::MeasureShort(frames, Rate);
        std::printf("%s (%s): %.3f s, 40 dB down after %.3f s, %.1f %% of its energy above 4 kHz, onset flatness %.3f, %d strikes\n",
            name.c_str(), file.c_str(), EffectMeasures::Seconds(wave), EffectMeasures::SecondsToFall(middle, wave.sampleRate, 40),
            100 * EffectMeasures::ShareAbove(middle, wave.sampleRate, 4000), EffectMeasures::OnsetFlatness(middle, wave.sampleRate),
            EffectMeasures::Strikes(middle, wave.sampleRate));
        // The difference is positive when the effect is louder than the song: -17 over -20 reads
        // 3.00. The second peak shows the two sounding together where the song is at its loudest.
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
    // Must exist before applicationDirPath() is asked for below; no window is opened, so the core
    // application is enough.
    QCoreApplication application(argc, argv);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Removes the switch wherever it stands, so that the folder and the SoundFont can then be read
    // by position.
    const bool levels = std::erase(arguments, "--levels") > 0;
    const std::filesystem::path dat = !arguments.empty() ? std::filesystem::path(arguments[0])
                                                        : std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "dat";
    // The SoundFont is the second argument, so naming one requires naming the folder too.
    const std::string soundFont = arguments.size() > 1 ? arguments[1] : "/usr/share/sounds/sf2/TimGM6mb.sf2";
    // Declared outside the try block, so the folder outlasts PrintSong and is removed, with the
    // tune's file in it, when main returns, after an error as well.
    const QTemporaryDir scratch;
    try {
        PrintSong(dat, soundFont, scratch, levels);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "media_figures: %s\n", error.what());
        return 1;
    }
    std::printf("CPU with the song on: tools/with-test-audio.sh build/default/bin/sound_cpu_bench\n");
    return 0;
}
