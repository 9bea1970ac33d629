// SPDX-License-Identifier: GPL-3.0-or-later
// The song as the game's own synthesizer renders it and the effects as their files hold them,
// measured as EBU R128 loudness: the song at -20 LUFS with sections that breathe and a seamless
// restart, each effect a few LU above it, and every true peak below -1 dBTP.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QTest>

#include <ebur128.h>

#include "MediaFileReader.h"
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
constexpr double SeamSeconds = 3.0;      // measured on either side of the loop point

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

} // namespace

class MediaLoudnessTest : public QObject {
    Q_OBJECT

private:
    MediaFileReader::Song m_score;
    std::vector<float> m_song;    // interleaved stereo, as the game outputs it
    std::size_t m_loopEnd = 0;    // frame at which the song reported its end and started again
    Loudness m_loop;              // of the first loop

    // Frames [begin, end) of the stereo render.
    Loudness SongBetween(std::size_t begin, std::size_t end) const
    {
        return Measure(m_song.data() + 2 * begin, end - begin, 2);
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
        const std::size_t limit = FrameAt(m_score.Seconds() + 2 * SeamSeconds);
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
        QVERIFY(m_score.markers.size() >= 3);
        double loudest = -HUGE_VAL;
        double quietest = HUGE_VAL;
        for (std::size_t index = 0; index < m_score.markers.size(); ++index) {
            const auto& marker = m_score.markers[index];
            const std::uint32_t end = index + 1 < m_score.markers.size() ? m_score.markers[index + 1].tick : m_score.endTick;
            const double loudness = SongBetween(FrameAt(m_score.SecondsAt(marker.tick)), FrameAt(m_score.SecondsAt(end))).integrated;
            qInfo("  %-12s %.2f LUFS", marker.name.c_str(), loudness);
            loudest = std::max(loudest, loudness);
            quietest = std::min(quietest, loudness);
        }
        QVERIFY2(loudest - quietest >= 3.0, qPrintable(QStringLiteral("%1 LU").arg(loudest - quietest)));
    }

    // The end leads back into the start: no hole in the sound around the loop point and no jump
    // in level between the last seconds and the first.
    void songRestartsWithoutAHoleOrAJumpInLevel()
    {
        QVERIFY(std::abs(static_cast<double>(m_loopEnd) / Rate - m_score.Seconds()) < 0.05);
        const std::size_t seam = FrameAt(SeamSeconds);
        const double before = SongBetween(m_loopEnd - seam, m_loopEnd).integrated;
        const double after = SongBetween(m_loopEnd, m_loopEnd + seam).integrated;
        qInfo("Across the loop point: %.2f LUFS, then %.2f LUFS", before, after);
        QVERIFY2(std::abs(after - before) <= 4.0, qPrintable(QStringLiteral("%1 then %2").arg(before).arg(after)));

        const std::size_t window = FrameAt(0.05);
        for (std::size_t begin = m_loopEnd - FrameAt(1.0); begin < m_loopEnd + FrameAt(1.0); begin += window) {
            double sum = 0;
            for (std::size_t sample = 2 * begin; sample < 2 * (begin + window); ++sample)
                sum += static_cast<double>(m_song[sample]) * m_song[sample];
            const double level = 10 * std::log10(sum / (2 * window) + 1e-20);
            QVERIFY2(level > -50.0, qPrintable(QStringLiteral("%1 dBFS at %2 s").arg(level).arg(static_cast<double>(begin) / Rate)));
        }
    }

    void effectsStandTwoToFiveLuAboveTheSong_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("purchase") << QStringLiteral("sound001.wav");
        QTest::newRow("sale") << QStringLiteral("sound002.wav");
        QTest::newRow("financing") << QStringLiteral("sound003.wav");
    }

    // Each effect played at its file's own level: clear over the song without jumping out of it.
    void effectsStandTwoToFiveLuAboveTheSong()
    {
        QFETCH(QString, file);
        const auto wave = MediaFileReader::ReadWave(DatFolder / file.toStdString());
        QCOMPARE(wave.sampleRate, Rate);
        std::vector<float> samples;
        for (const std::int16_t sample : wave.samples)
            samples.push_back(static_cast<float>(sample) / 32768.0F);
        const auto channels = static_cast<unsigned>(wave.channels);
        const Loudness effect = Measure(samples.data(), samples.size() / channels, channels);
        const double above = effect.integrated - m_loop.integrated;
        qInfo("%s: %.2f LUFS, %.2f LU above the song, true peak %.2f dBTP", qPrintable(file), effect.integrated,
            above, effect.truePeak);
        QVERIFY2(above >= 2.0 && above <= 5.0, qPrintable(QStringLiteral("%1 LU").arg(above)));
        QVERIFY2(effect.truePeak < TruePeakCeiling, qPrintable(QString::number(effect.truePeak)));
    }
};

QTEST_GUILESS_MAIN(MediaLoudnessTest)
#include "MediaLoudnessTest.moc"
