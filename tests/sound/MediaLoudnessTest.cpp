// SPDX-License-Identifier: GPL-3.0-or-later
// The song as the game's own synthesizer renders it and the effects as their files hold them,
// measured as EBU R128 loudness: the song at -20 LUFS with sections that breathe, passes that
// follow one another and a restart without a jump, a gap or a quiet stretch, its peaks left
// untouched by the output's limiter; each effect 1 to 3 LU above the song and clear over its
// fullest section; and every true peak, of the song with an effect too, below -1 dBTP.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <QTest>

#include <ebur128.h>

#include "MediaFileReader.h"
#include "PeakLimiter.h"
#include "RenderedMusic.h"
#include "SilentMediaPlayer.h"
#include "SoundBoard.h"

namespace {

// The sound font the game finds on Debian, which the song's levels are set for.
const std::string SoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
const std::filesystem::path DatFolder = ZAMIROKA_DAT_DIR;
constexpr int Rate = RenderedMusic::Rate;
constexpr double SongTarget = -20.0; // LUFS over one loop
constexpr double SongTolerance = 1.5;
constexpr double TruePeakCeiling = -1.0; // dBTP
constexpr double SeamSeconds = 10.0;     // the stretch on either side of the loop point whose bars are checked
constexpr double JumpSeconds = 3.0;      // compared on either side of the loop point

struct Loudness {
    double integrated = -HUGE_VAL; // LUFS
    double truePeak = -HUGE_VAL;   // dBTP
};

// Measures frames of interleaved samples; a mono effect counts as the game plays it, the same
// signal on both speakers.
Loudness Measure(const float* samples, std::size_t frames, unsigned channels)
{
    const std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> meter(
        ebur128_init(channels, Rate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK),
        [](ebur128_state* state) { ebur128_destroy(&state); });
    if (!meter)
        return {};
    if (channels == 1)
        ebur128_set_channel(meter.get(), 0, EBUR128_DUAL_MONO);
    ebur128_add_frames_float(meter.get(), samples, frames);
    Loudness loudness;
    ebur128_loudness_global(meter.get(), &loudness.integrated);
    double peak = 0;
    for (unsigned channel = 0; channel < channels; ++channel) {
        double channelPeak = 0;
        ebur128_true_peak(meter.get(), channel, &channelPeak);
        peak = std::max(peak, channelPeak);
    }
    loudness.truePeak = 20 * std::log10(peak);
    return loudness;
}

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

struct SongSection {
    std::string name;
    std::size_t begin = 0; // frames of the render
    std::size_t end = 0;
    double loudness = -HUGE_VAL;
};

} // namespace

class MediaLoudnessTest : public QObject {
    Q_OBJECT

private:
    MediaFileReader::Song m_score;
    std::vector<float> m_song;    // interleaved stereo, as the game outputs it
    std::size_t m_loopEnd = 0;    // frame at which the song reported its end and started again
    Loudness m_loop;              // of the first loop
    std::vector<SongSection> m_sections; // as the song's markers name them, in the first loop

    // Frames [begin, end) of the stereo render.
    Loudness SongBetween(std::size_t begin, std::size_t end) const
    {
        return Measure(m_song.data() + 2 * begin, end - begin, 2);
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
    // plays it: through the game's sound rules and music device, with its synthesizer settings.
    void initTestCase()
    {
        if (!std::filesystem::exists(SoundFont))
            QSKIP("Debian's TimGM6mb sound font is not installed (timgm6mb-soundfont)");
        const std::filesystem::path song = DatFolder / "music001.mid";
        m_score = MediaFileReader::ReadSong(song);

        RenderedMusic music({SoundFont});
        QVERIFY(music.WaitUntilLoaded());
        SilentMediaPlayer effects;
        SoundBoard board(music.Device, effects, nullptr);
        board.MusicFile = song.string();
        std::vector<std::size_t> ends;
        const auto boardsHandler = music.Device.Notify;
        music.Device.Notify = [&] {
            ends.push_back(m_song.size() / 2);
            boardsHandler();
        };

        board.StartMusic();
        std::vector<float> left(RenderedMusic::Block);
        std::vector<float> right(RenderedMusic::Block);
        const std::size_t limit = FrameAt(m_score.Seconds() + SeamSeconds + 1.0);
        while (m_song.size() / 2 < limit) {
            music.Device.Render(left.data(), right.data(), RenderedMusic::Block);
            for (int i = 0; i < RenderedMusic::Block; ++i) {
                m_song.push_back(left[static_cast<std::size_t>(i)]);
                m_song.push_back(right[static_cast<std::size_t>(i)]);
            }
            QCoreApplication::processEvents();
        }
        QCOMPARE(ends.size(), 1U);
        m_loopEnd = ends.front();
        QVERIFY(m_loopEnd + FrameAt(SeamSeconds) <= m_song.size() / 2);
        m_loop = SongBetween(0, m_loopEnd);
        qInfo("The song: %.2f LUFS over its loop of %.1f s", m_loop.integrated, static_cast<double>(m_loopEnd) / Rate);
        for (std::size_t index = 0; index < m_score.markers.size(); ++index) {
            const auto& marker = m_score.markers[index];
            const std::uint32_t end = index + 1 < m_score.markers.size() ? m_score.markers[index + 1].tick : m_score.endTick;
            SongSection section{marker.name, FrameAt(m_score.SecondsAt(marker.tick)), FrameAt(m_score.SecondsAt(end))};
            section.loudness = SongBetween(section.begin, section.end).integrated;
            qInfo("  %-14s %5.1f s  %.2f LUFS", section.name.c_str(), static_cast<double>(section.end - section.begin) / Rate,
                section.loudness);
            m_sections.push_back(section);
        }
    }

    void songLoopIsAtMinusTwentyLufsWithTruePeaksBelowMinusOne()
    {
        QVERIFY2(std::abs(m_loop.integrated - SongTarget) <= SongTolerance, qPrintable(QString::number(m_loop.integrated)));
        const Loudness whole = SongBetween(0, m_song.size() / 2);
        qInfo("The song's true peak: %.2f dBTP", whole.truePeak);
        QVERIFY2(whole.truePeak < TruePeakCeiling, qPrintable(QString::number(whole.truePeak)));
    }

    // Dynamics that breathe: the loudest and the quietest section lie at least 3 LU apart.
    void songSectionsDifferByAtLeastThreeLu()
    {
        QVERIFY(m_sections.size() >= 3);
        const auto [quietest, loudest] = std::minmax_element(m_sections.begin(), m_sections.end(),
            [](const SongSection& a, const SongSection& b) { return a.loudness < b.loudness; });
        QVERIFY2(loudest->loudness - quietest->loudness >= 3.0,
            qPrintable(QStringLiteral("%1 LU").arg(loudest->loudness - quietest->loudness)));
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
        const std::vector<float> frames = EffectFrames(file.toStdString());
        const Loudness effect = Measure(frames.data(), frames.size() / 2, 2);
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
        std::size_t loudestBar = 0;
        double loudest = -HUGE_VAL;
        for (std::size_t begin = 0; begin + bar <= m_loopEnd; begin += bar) {
            const double loudness = SongBetween(begin, begin + bar).integrated;
            if (loudness > loudest) {
                loudest = loudness;
                loudestBar = begin;
            }
        }
        double worst = -HUGE_VAL;
        for (std::size_t start = loudestBar; start < loudestBar + bar; start += bar / 16) {
            std::vector<float> both(m_song.begin() + static_cast<std::ptrdiff_t>(2 * start),
                m_song.begin() + static_cast<std::ptrdiff_t>(2 * start + effect.size()));
            for (std::size_t sample = 0; sample < effect.size(); ++sample)
                both[sample] += effect[sample];
            worst = std::max(worst, Measure(both.data(), both.size() / 2, 2).truePeak);
        }
        qInfo("%s over the loudest bar (at %.1f s, %.2f LUFS): true peak at most %.2f dBTP", qPrintable(file),
            static_cast<double>(loudestBar) / Rate, loudest, worst);
        QVERIFY2(worst < TruePeakCeiling, qPrintable(QString::number(worst)));
    }

    void effectsCarryOverTheFullestSection_data() { effectsStandOneToThreeLuAboveTheSong_data(); }

    // An effect must be heard over the song's fullest section too: in some third of an octave
    // between 250 Hz and 8 kHz, its first 300 ms stand at least 10 dB above what the song puts
    // there in nine stretches of 300 ms out of ten. Loud enough but in the song's registers
    // everywhere, it would be lost in the band; a material's click or a bell above the tune carries.
    void effectsCarryOverTheFullestSection()
    {
        QFETCH(QString, file);
        const std::vector<float> frames = EffectFrames(file.toStdString());
        std::vector<float> effect; // both speakers as one, as the song is taken below
        for (std::size_t frame = 0; frame + 1 < frames.size(); frame += 2)
            effect.push_back((frames[frame] + frames[frame + 1]) / 2);
        const std::size_t window = FrameAt(0.3);
        QVERIFY(effect.size() >= window);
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
            const double margin = BandLevel(effect, 0, window, hertz) - songLevels[songLevels.size() * 9 / 10];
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
