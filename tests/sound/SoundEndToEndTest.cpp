// SPDX-License-Identifier: GPL-3.0-or-later
// Both real devices under the game's sound rules, heard through a private PulseAudio server:
// the effect and the song come out of the speakers, and the song starts again after its end.
#include <cstdio>
#include <string>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "FluidSynthMidiPlayer.h"
#include "SinkRecorder.h"
#include "SoundBoard.h"
#include "TestMediaFiles.h"
#include "WaveEffectPlayer.h"

namespace {

constexpr int Rate = SinkRecorder::Rate;
constexpr double EffectSounding = 0.05; // RMS of the test tone (0.35 at the source)
constexpr double MusicSounding = 0.005; // RMS of the organ
constexpr int SkipExitCode = 77;        // ctest's SKIP_RETURN_CODE for this test

} // namespace

class SoundEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void playsTheEffectAndLoopsTheSongThroughTheSoundServer()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string tone = dir.filePath(QStringLiteral("tone.wav")).toStdString();
        TestMediaFiles::WriteTone(tone, 0.3);
        // Notes for one second, then half a second of rest: whatever sounds after an end
        // comes from the next play.
        const std::string song = dir.filePath(QStringLiteral("song.mid")).toStdString();
        TestMediaFiles::WriteSong(song, {{60, 0, 480}, {64, 480, 720}, {67, 720, 960}}, 1440);

        SinkRecorder recorder;
        QVERIFY2(recorder.Start(qEnvironmentVariable("ZAMIROKA_TEST_PULSE_MONITOR")), "parec did not start (Debian: pulseaudio-utils)");
        QTRY_VERIFY_WITH_TIMEOUT(recorder.SampleCount() > 0, 5000);

        FluidSynthMidiPlayer music;
        WaveEffectPlayer effects;
        SoundBoard board(music, effects, nullptr);
        board.MusicFile = song;

        int effectEnds = 0;
        effects.Notify = [&] { ++effectEnds; };
        const std::size_t effectStart = recorder.SampleCount();
        board.PlayEffect(tone);
        QTRY_COMPARE_WITH_TIMEOUT(effectEnds, 1, 10000);
        // The recording trails the sink: wait until the effect has come through, within reason.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.Rms(effectStart, recorder.SampleCount()) > EffectSounding, 5000);
        const double effectLevel = recorder.Rms(effectStart, recorder.SampleCount());
        QVERIFY2(effectLevel > EffectSounding, qPrintable(QStringLiteral("effect RMS %1").arg(effectLevel)));

        if (!music.IsReady()) {
            QSignalSpy loaded(&music, &FluidSynthMidiPlayer::Loaded);
            QVERIFY(loaded.wait(20000));
        }
        QVERIFY2(music.IsReady(), "no sound font, or FluidSynth opened no audio output");

        std::vector<std::size_t> ends; // recorded samples at each end of the song
        bool endsOnTheUserInterfaceThread = true;
        const auto boardsHandler = music.Notify;
        music.Notify = [&] {
            ends.push_back(recorder.SampleCount());
            endsOnTheUserInterfaceThread = endsOnTheUserInterfaceThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            boardsHandler();
        };
        const std::size_t musicStart = recorder.SampleCount();
        board.StartMusic();
        QTRY_VERIFY_WITH_TIMEOUT(ends.size() >= 2, 20000);
        board.ToggleMusic();
        QTest::qWait(300);

        QVERIFY(endsOnTheUserInterfaceThread);
        const double firstPlay = recorder.Rms(musicStart, ends[0]);
        const double secondPlay = recorder.Rms(ends[0], ends[1]);
        QVERIFY2(firstPlay > MusicSounding, qPrintable(QStringLiteral("first play RMS %1").arg(firstPlay)));
        QVERIFY2(secondPlay > MusicSounding, qPrintable(QStringLiteral("second play RMS %1").arg(secondPlay)));
        qInfo("RMS: effect %.4f, song %.4f then %.4f; plays of %.2f s and %.2f s (1.5 s written)", effectLevel,
            firstPlay, secondPlay, static_cast<double>(ends[0] - musicStart) / Rate,
            static_cast<double>(ends[1] - ends[0]) / Rate);
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariable("ZAMIROKA_TEST_PULSE") != QStringLiteral("1")) {
        std::puts("SKIP: no private PulseAudio server; run it as tools/with-test-audio.sh ctest -L audio");
        return SkipExitCode;
    }
    QCoreApplication application(argc, argv);
    SoundEndToEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SoundEndToEndTest.moc"
