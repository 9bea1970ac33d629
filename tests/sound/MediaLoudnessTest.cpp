// SPDX-License-Identifier: GPL-3.0-or-later
// The song as the game's own synthesizer renders it and the effects as their files hold them,
// measured as EBU R128 loudness: the song at -20 LUFS and at one level throughout (its sections
// within 2 LU of one another, no three seconds more than 2 LU from the next), its tune clear of the
// band, its passes following one another and its restart without a jump, a gap or a quiet
// stretch, its peaks left untouched by the output's limiter; each effect 1 to 3 LU above the song
// and clear over its fullest section; and every true peak, of the song with an effect too, below
// -1 dBTP.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <QTemporaryDir>
#include <QTest>

#include "LoudnessMeter.h"
#include "MediaFileReader.h"
#include "PeakLimiter.h"
#include "RenderedLoop.h"
#include "SongListening.h"
#include "TuneAlone.h"

namespace {

// The sound font the game finds on Debian, which the song's levels are set for.
const std::string SoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
const std::filesystem::path DatFolder = ZAMIROKA_DAT_DIR;
constexpr int Rate = RenderedLoop::Rate;
constexpr double SongTarget = -20.0; // LUFS over one loop
constexpr double SongTolerance = 1.5;
constexpr double TruePeakCeiling = -1.0; // dBTP
constexpr double SeamSeconds = 10.0;     // the stretch on either side of the loop point whose bars are checked
constexpr double JumpSeconds = 3.0;      // compared on either side of the loop point
constexpr double EvenLu = 2.0;           // the most a section, or three seconds, may differ from another

using Loudness = LoudnessMeter::Loudness;
using SongSection = SongListening::Section;

std::size_t FrameAt(double seconds)
{
    return static_cast<std::size_t>(seconds * Rate);
}

// The power in dB of count samples from first, Hann-windowed, at the frequencies of a third of
// an octave around hertz (Goertzel's filter at each).
double BandLevel(const std::vector<float>& samples, std::size_t first, std::size_t count, double hertz)
{
    double power = 0;
    for (int step = -6; step <= 6; ++step) {
        const double coefficient = 2 * std::cos(2 * std::numbers::pi * hertz * std::pow(2.0, step / 36.0) / Rate);
        double previous = 0;
        double beforePrevious = 0;
        for (std::size_t index = 0; index < count; ++index) {
            const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(index) / static_cast<double>(count));
            const double current = hann * samples[first + index] + coefficient * previous - beforePrevious;
            beforePrevious = previous;
            previous = current;
        }
        power += previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    }
    return 10 * std::log10(power + 1e-20);
}

// An effect as the game plays it: stereo frames, a mono file on both speakers.
std::vector<float> EffectFrames(const std::string& file)
{
    const auto wave = MediaFileReader::ReadWave(DatFolder / file);
    std::vector<float> frames;
    for (std::size_t sample = 0; sample < wave.samples.size(); ++sample) {
        const float value = static_cast<float>(wave.samples[sample]) / 32768.0F;
        frames.push_back(value);
        if (wave.channels == 1)
            frames.push_back(value);
    }
    return frames;
}

} // namespace

class MediaLoudnessTest : public QObject {
    Q_OBJECT

private:
    MediaFileReader::Song m_score;
    std::vector<float> m_song;    // interleaved stereo, as the game outputs it
    std::vector<float> m_tune;    // the tune alone, rendered the same way
    std::size_t m_loopEnd = 0;    // frame at which the song reported its end and started again
    Loudness m_loop;              // of the first loop
    std::vector<SongSection> m_sections; // as the song's markers name them, in the first loop

    // Frames [begin, end) of the stereo render.
    Loudness SongBetween(std::size_t begin, std::size_t end) const
    {
        return SongListening::Between(m_song, begin, end, Rate);
    }

    // No 50 ms within a second of the frame falls below -50 dBFS.
    void VerifyNoHoleAround(std::size_t frame) const
    {
        const std::size_t window = FrameAt(0.05);
        for (std::size_t begin = frame - FrameAt(1.0); begin < frame + FrameAt(1.0); begin += window) {
            double sum = 0;
            for (std::size_t sample = 2 * begin; sample < 2 * (begin + window); ++sample)
                sum += static_cast<double>(m_song[sample]) * m_song[sample];
            const double level = 10 * std::log10(sum / (2 * window) + 1e-20);
            QVERIFY2(level > -50.0, qPrintable(QStringLiteral("%1 dBFS at %2 s").arg(level).arg(static_cast<double>(begin) / Rate)));
        }
    }

private slots:
    // The song is played once through and a few seconds into its second time, the way the game
    // plays it: through the game's sound rules and music device, with its synthesizer settings;
    // then its tune alone, to tell the tune from the band.
    void initTestCase()
    {
        if (!std::filesystem::exists(SoundFont))
            QSKIP("Debian's TimGM6mb sound font is not installed (timgm6mb-soundfont)");
        const std::filesystem::path song = DatFolder / "music001.mid";
        m_score = MediaFileReader::ReadSong(song);

        const RenderedLoop whole = RenderedLoop::Of(song.string(), SoundFont, m_score.Seconds() + SeamSeconds + 1.0);
        QCOMPARE(whole.ends.size(), 1U);
        m_song = whole.stereo;
        m_loopEnd = whole.ends.front();
        QVERIFY(m_loopEnd + FrameAt(SeamSeconds) <= m_song.size() / 2);
        m_loop = SongBetween(0, m_loopEnd);
        qInfo("The song: %.2f LUFS over its loop of %.1f s", m_loop.integrated, static_cast<double>(m_loopEnd) / Rate);
        m_sections = SongListening::SectionsOf(m_score, m_song, Rate);
        for (const SongSection& section : m_sections)
            qInfo("  %-16s %5.1f s  %.2f LUFS", section.name.c_str(), static_cast<double>(section.end - section.begin) / Rate,
                section.loudness);

        const QTemporaryDir scratch;
        const std::filesystem::path tune = std::filesystem::path(scratch.path().toStdString()) / "tune.mid";
        WriteTuneAlone(tune);
        m_tune = RenderedLoop::Of(tune.string(), SoundFont, static_cast<double>(m_loopEnd) / Rate).stereo;
    }

    void songLoopIsAtMinusTwentyLufsWithTruePeaksBelowMinusOne()
    {
        QVERIFY2(std::abs(m_loop.integrated - SongTarget) <= SongTolerance, qPrintable(QString::number(m_loop.integrated)));
        const Loudness whole = SongBetween(0, m_song.size() / 2);
        qInfo("The song's true peak: %.2f dBTP", whole.truePeak);
        QVERIFY2(whole.truePeak < TruePeakCeiling, qPrintable(QString::number(whole.truePeak)));
    }

    // A player leaves the song on for an hour: within each pass, the loudest and the quietest
    // section lie within 2 LU of each other, and nowhere does the loudness of three seconds move
    // more than 2 LU from that of the three before (the loop's end leading into its start too).
    void songKeepsOneLevel()
    {
        const auto passes = SongListening::PassesOf(m_sections, m_song, Rate);
        QCOMPARE(passes.size(), 3U);
        for (const SongSection& pass : passes) {
            double quietest = HUGE_VAL;
            double loudest = -HUGE_VAL;
            for (const SongSection& section : m_sections) {
                if (section.begin >= pass.begin && section.begin < pass.end) {
                    quietest = std::min(quietest, section.loudness);
                    loudest = std::max(loudest, section.loudness);
                }
            }
            qInfo("Pass %s: %.2f LUFS, its sections within %.2f LU", pass.name.c_str(), pass.loudness, loudest - quietest);
            QVERIFY2(loudest - quietest <= EvenLu, qPrintable(QStringLiteral("pass %1: %2 LU").arg(pass.name.c_str()).arg(loudest - quietest)));
        }
        const auto jump = SongListening::LargestAdjacentJump(m_song, m_loopEnd, Rate);
        qInfo("The largest move from three seconds to the next: %+.2f LU at %.1f s", jump.lu, jump.atSeconds);
        QVERIFY2(std::abs(jump.lu) <= EvenLu, qPrintable(QStringLiteral("%1 LU at %2 s").arg(jump.lu).arg(jump.atSeconds)));
    }

    // Wherever the tune sings (for a beat or more of a bar), it stands at least 3 dB above the
    // rest of the band between 500 Hz and 2 kHz, where a tune is heard, whichever voice leads.
    void tuneStandsClearOfTheBand()
    {
        const auto bars = SongListening::LeadOverBand(m_score, m_song, m_tune, Rate);
        QVERIFY(bars.size() > 100);
        const auto least = std::min_element(bars.begin(), bars.end(),
            [](const SongListening::LeadBar& a, const SongListening::LeadBar& b) { return a.leadOverBand < b.leadOverBand; });
        qInfo("The tune over the band: at least %.1f dB (bar %zu), over %zu bars", least->leadOverBand, least->bar + 1, bars.size());
        for (const SongListening::LeadBar& bar : bars)
            QVERIFY2(bar.leadOverBand >= 3.0, qPrintable(QStringLiteral("bar %1: %2 dB").arg(bar.bar + 1).arg(bar.leadOverBand)));
    }

    // The end leads back into the start: no bar within ten seconds of the loop point more than
    // 3 LU below the loop (no long quiet stretch around it), no jump in level between the last
    // seconds and the first, and no hole in the sound.
    void songRestartsWithoutAQuietStretchAJumpOrAHole()
    {
        QVERIFY(std::abs(static_cast<double>(m_loopEnd) / Rate - m_score.Seconds()) < 0.05);
        QVERIFY(m_score.ticksPerBar > 0);
        const double barSeconds = m_score.SecondsAt(m_score.ticksPerBar);
        const int barsEachSide = static_cast<int>(std::ceil(SeamSeconds / barSeconds));
        double quietest = HUGE_VAL;
        for (int bar = -barsEachSide; bar < barsEachSide; ++bar) {
            const auto begin = static_cast<std::size_t>(static_cast<double>(m_loopEnd) + bar * barSeconds * Rate);
            const double loudness = SongBetween(begin, begin + FrameAt(barSeconds)).integrated;
            qInfo("  bar %+d from the loop point: %.2f LU against the loop", bar, loudness - m_loop.integrated);
            quietest = std::min(quietest, loudness);
        }
        QVERIFY2(quietest >= m_loop.integrated - 3.0, qPrintable(QStringLiteral("a bar at %1 LUFS").arg(quietest)));

        const std::size_t jump = FrameAt(JumpSeconds);
        const double before = SongBetween(m_loopEnd - jump, m_loopEnd).integrated;
        const double after = SongBetween(m_loopEnd, m_loopEnd + jump).integrated;
        qInfo("Across the loop point: %.2f LUFS, then %.2f LUFS", before, after);
        QVERIFY2(std::abs(after - before) <= 3.0, qPrintable(QStringLiteral("%1 then %2").arg(before).arg(after)));

        VerifyNoHoleAround(m_loopEnd);
    }

    // The game's own song never reaches the output limiter's ceiling, so the limiter leaves every
    // sample of it as it is: its loudness is the loudness measured here.
    void songPassesTheLimiterUntouched()
    {
        float peak = 0;
        for (const float sample : m_song)
            peak = std::max(peak, std::fabs(sample));
        qInfo("The song's sample peak: %.2f dBFS, the limiter's ceiling %.2f dBFS", 20 * std::log10(peak),
            20 * std::log10(PeakLimiter::Ceiling));
        QVERIFY2(peak < PeakLimiter::Ceiling, qPrintable(QString::number(peak)));
    }

    // Each pass of the form leads into the next as the end of the song leads into its start: the
    // three seconds on either side of the bar line within 3 LU, and no hole in the sound.
    void passesFollowOneAnotherWithoutAJumpOrAHole()
    {
        std::vector<std::size_t> starts; // of the passes after the first, in frames
        for (std::size_t index = 1; index < m_sections.size(); ++index) {
            if (m_sections[index].name.substr(0, 2) != m_sections[index - 1].name.substr(0, 2))
                starts.push_back(m_sections[index].begin);
        }
        QVERIFY(starts.size() >= 2);
        std::size_t passStart = 0;
        for (const std::size_t start : starts) {
            const double before = SongBetween(start - FrameAt(JumpSeconds), start).integrated;
            const double after = SongBetween(start, start + FrameAt(JumpSeconds)).integrated;
            qInfo("Into the pass at %.1f s: %.2f LUFS, then %.2f LUFS; the pass before: %.2f LUFS",
                static_cast<double>(start) / Rate, before, after, SongBetween(passStart, start).integrated);
            QVERIFY2(std::abs(after - before) <= 3.0, qPrintable(QStringLiteral("%1 then %2").arg(before).arg(after)));
            VerifyNoHoleAround(start);
            passStart = start;
        }
        qInfo("The last pass: %.2f LUFS", SongBetween(passStart, m_loopEnd).integrated);
    }

    void effectsStandOneToThreeLuAboveTheSong_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("purchase") << QStringLiteral("sound001.wav");
        QTest::newRow("sale") << QStringLiteral("sound002.wav");
        QTest::newRow("financing") << QStringLiteral("sound003.wav");
    }

    // Each effect played at its file's own level: clear over the song without jumping out of it.
    void effectsStandOneToThreeLuAboveTheSong()
    {
        QFETCH(QString, file);
        const auto wave = MediaFileReader::ReadWave(DatFolder / file.toStdString());
        QCOMPARE(wave.sampleRate, Rate);
        const Loudness effect = LoudnessMeter::MeasureShort(EffectFrames(file.toStdString()), Rate);
        const double above = effect.integrated - m_loop.integrated;
        qInfo("%s: %.2f LUFS, %.2f LU above the song, true peak %.2f dBTP", qPrintable(file), effect.integrated,
            above, effect.truePeak);
        QVERIFY2(above >= 1.0 && above <= 3.0, qPrintable(QStringLiteral("%1 LU").arg(above)));
        QVERIFY2(effect.truePeak < TruePeakCeiling, qPrintable(QString::number(effect.truePeak)));
    }

    void effectsOverTheLoudestBarStayBelowMinusOneDbtp_data() { effectsStandOneToThreeLuAboveTheSong_data(); }

    // A command may come at any moment: the effect started on every sixteenth of the song's
    // loudest bar, the two together keep their true peak below -1 dBTP.
    void effectsOverTheLoudestBarStayBelowMinusOneDbtp()
    {
        QFETCH(QString, file);
        const std::vector<float> effect = EffectFrames(file.toStdString());
        const std::size_t bar = FrameAt(m_score.SecondsAt(m_score.ticksPerBar));
        const std::size_t loudestBar = SongListening::LoudestBar(m_score, m_song, m_loopEnd, Rate);
        const double loudest = SongBetween(loudestBar, loudestBar + bar).integrated;
        const double worst = SongListening::PeakOfEffectOver(m_song, loudestBar, bar, effect, Rate);
        qInfo("%s over the loudest bar (at %.1f s, %.2f LUFS): true peak at most %.2f dBTP", qPrintable(file),
            static_cast<double>(loudestBar) / Rate, loudest, worst);
        QVERIFY2(worst < TruePeakCeiling, qPrintable(QString::number(worst)));
    }

    void effectsCarryOverTheFullestSection_data() { effectsStandOneToThreeLuAboveTheSong_data(); }

    // An effect must be heard over the song's fullest section too: in some third of an octave
    // between 250 Hz and 8 kHz, its strongest 300 ms stand at least 10 dB above what the song puts
    // there in nine stretches of 300 ms out of ten. Loud enough but in the song's registers
    // everywhere, it would be lost in the band; a material's click or a bell above the tune carries.
    // The effect is taken as heard after silence, so that a knock over within a tenth of a second
    // is not lost at the edge of the window.
    void effectsCarryOverTheFullestSection()
    {
        QFETCH(QString, file);
        const std::vector<float> frames = EffectFrames(file.toStdString());
        const std::size_t window = FrameAt(0.3);
        std::vector<float> effect(window, 0.0F); // both speakers as one, as the song is taken below
        for (std::size_t frame = 0; frame + 1 < frames.size(); frame += 2)
            effect.push_back((frames[frame] + frames[frame + 1]) / 2);
        effect.resize(effect.size() + window, 0.0F);
        QVERIFY(!m_sections.empty());
        const SongSection& fullest = *std::max_element(m_sections.begin(), m_sections.end(),
            [](const SongSection& a, const SongSection& b) { return a.loudness < b.loudness; });
        std::vector<float> middle; // the song's two channels as one, the way an effect on both sounds
        for (std::size_t frame = fullest.begin; frame < fullest.end; ++frame)
            middle.push_back((m_song[2 * frame] + m_song[2 * frame + 1]) / 2);
        double above = -HUGE_VAL;
        double where = 0;
        for (double hertz = 250; hertz <= 8000; hertz *= std::pow(2.0, 1.0 / 3)) {
            std::vector<double> songLevels;
            for (std::size_t first = 0; first + window <= middle.size(); first += window)
                songLevels.push_back(BandLevel(middle, first, window, hertz));
            QVERIFY(!songLevels.empty());
            std::sort(songLevels.begin(), songLevels.end());
            double strongest = -HUGE_VAL;
            for (std::size_t first = 0; first + window <= effect.size(); first += FrameAt(0.01))
                strongest = std::max(strongest, BandLevel(effect, first, window, hertz));
            const double margin = strongest - songLevels[songLevels.size() * 9 / 10];
            if (margin > above) {
                above = margin;
                where = hertz;
            }
        }
        qInfo("%s: %.1f dB above the %s around %.0f Hz", qPrintable(file), above, fullest.name.c_str(), where);
        QVERIFY2(above >= 10.0, qPrintable(QStringLiteral("%1 dB").arg(above)));
    }
};

QTEST_GUILESS_MAIN(MediaLoudnessTest)
#include "MediaLoudnessTest.moc"
