// SPDX-License-Identifier: GPL-3.0-or-later
// The game's sound as the program puts it together, heard through a private PulseAudio server:
// the effect and the song come out of the speakers, the song starts again after its end, it has
// no hole while the machine is busy, and both streams carry the game's name.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QProcess>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "SinkRecorder.h"
#include "SoundRig.h"
#include "TestMediaFiles.h"

namespace {

constexpr int Rate = SinkRecorder::Rate;
constexpr double EffectSounding = 0.05; // RMS of the test tone (0.35 at the source)
constexpr double MusicSounding = 0.005; // RMS of the organ
constexpr int SkipExitCode = 77;        // ctest's SKIP_RETURN_CODE for this test

// Under the sanitizers everything runs several times slower: the waits grow, what is checked
// stays the same.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int Slowdown = 5;
#else
constexpr int Slowdown = 1;
#endif
constexpr int Wait(int milliseconds) { return milliseconds * Slowdown; }

// Two processes that keep both cores busy for as long as they live.
class BusyMachine {
public:
    BusyMachine()
    {
        for (QProcess& process : m_processes)
            process.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
    }
    ~BusyMachine()
    {
        for (QProcess& process : m_processes) {
            process.kill();
            process.waitForFinished(3000);
        }
    }

private:
    QProcess m_processes[2];
};

// The sink inputs the test's sound server is playing, one block of properties each.
QStringList SinkInputs()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    pactl.waitForFinished(5000);
    const QString listing = QString::fromUtf8(pactl.readAllStandardOutput());
    QStringList inputs = listing.split(QStringLiteral("Sink Input #"), Qt::SkipEmptyParts);
    return inputs;
}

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
        QTRY_VERIFY_WITH_TIMEOUT(recorder.SampleCount() > 0, Wait(5000));

        SoundRig sound;
        MusicPlayer& music = sound.music;
        SoundBoard& board = *sound.board;
        board.MusicFile = song;

        // Asked for before the engine is in, as at the game's start: heard once it is.
        const std::size_t effectStart = recorder.SampleCount();
        board.PlayEffect(tone);
        sound.Load();
        // The recording trails the sink: wait until the effect has come through, within reason.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.Rms(effectStart, recorder.SampleCount()) > EffectSounding, Wait(20000));
        const double effectLevel = recorder.Rms(effectStart, recorder.SampleCount());
        QVERIFY2(effectLevel > EffectSounding, qPrintable(QStringLiteral("effect RMS %1").arg(effectLevel)));
        QTest::qWait(400); // the effect is over

        // Played again (the usual case: the file is open already), the effect starts promptly.
        // The recording trails what the sink plays, so this measure errs on the long side.
        QTest::qWait(300);
        const std::size_t againAt = recorder.SampleCount();
        board.PlayEffect(tone);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.FirstSound(againAt, 4000) < recorder.SampleCount(), Wait(5000));
        const double latency = 1000.0 * static_cast<double>(recorder.FirstSound(againAt, 4000) - againAt) / Rate;
        qInfo("The effect sounded %.0f ms after the command", latency);
        // Only that it came at all with the command: how promptly is a figure, not a limit, on a
        // machine whose cores are busy with the test's own load.
        QVERIFY2(latency < Wait(1000), qPrintable(QStringLiteral("the effect took %1 ms").arg(latency)));
        QTest::qWait(400);

        QVERIFY2(sound.WaitUntilSounding(Wait(20000)), "no sound font, or no connection to the sound server");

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
        QTRY_VERIFY_WITH_TIMEOUT(ends.size() >= 2, Wait(20000));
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

    void theSongHasNoHoleWhileTheMachineIsBusy()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // An organ always sounding, a new chord every half second for 30 s: any run of digital
        // silence inside it is a dropout.
        std::vector<TestMediaFiles::Note> notes;
        for (int step = 0; step < 60; ++step) {
            const int root = 55 + (step * 5) % 12;
            for (int interval : {0, 4, 7})
                notes.push_back({root + interval, step * 480, step * 480 + 480});
        }
        const std::string song = dir.filePath(QStringLiteral("organ.mid")).toStdString();
        TestMediaFiles::WriteSong(song, notes, 60 * 480);

        SinkRecorder recorder;
        QVERIFY(recorder.Start(qEnvironmentVariable("ZAMIROKA_TEST_PULSE_MONITOR")));
        SoundRig sound;
        sound.Load();
        QVERIFY(sound.WaitUntilSounding(Wait(20000)));
        SongPlayer& music = sound.music;
        music.FileName = song;
        music.Open();

        BusyMachine busy;
        QTest::qWait(500);
        music.Play();
        QTest::qWait(2000);
        const std::size_t from = recorder.SampleCount();
        QTest::qWait(20000);
        const std::size_t to = recorder.SampleCount();
        music.Stop();

        const SinkRecorder::Holes holes = recorder.SilentHoles(from, to, Rate / 500); // 2 ms
        qInfo("%.1f s of song recorded under load: %d holes of 2 ms or more, the longest %.1f ms",
            static_cast<double>(to - from) / Rate, holes.Count, holes.LongestSamples * 1000.0 / Rate);
        QVERIFY2(to - from >= static_cast<std::size_t>(19 * Rate), "the recording fell behind");
        QVERIFY(recorder.Rms(from, to) > MusicSounding);
        QCOMPARE(holes.Count, 0);
    }

    void bothStreamsCarryTheGamesNameInTheVolumeControl()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string tone = dir.filePath(QStringLiteral("tone.wav")).toStdString();
        TestMediaFiles::WriteTone(tone, 3.0);
        const std::string song = dir.filePath(QStringLiteral("song.mid")).toStdString();
        TestMediaFiles::WriteSong(song, {{60, 0, 9600}}, 9600);

        SoundRig sound;
        SoundBoard& board = *sound.board;
        board.MusicFile = song;
        sound.Load();
        QVERIFY(sound.WaitUntilSounding(Wait(20000)));
        board.StartMusic();
        board.PlayEffect(tone);

        QString musicStream;
        QString effectStream;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QString& input : SinkInputs()) {
                    if (input.contains(QStringLiteral("media.role = \"music\"")))
                        musicStream = input;
                    else
                        effectStream = input;
                }
                return !musicStream.isEmpty() && !effectStream.isEmpty();
            }(),
            Wait(5000));
        for (const QString& stream : {musicStream, effectStream}) {
            QVERIFY2(stream.contains(QStringLiteral("application.name = \"ザミロカ\"")), qPrintable(stream));
            QVERIFY2(stream.contains(QStringLiteral("application.icon_name = \"zamiroka\"")), qPrintable(stream));
        }
        QVERIFY2(effectStream.contains(QStringLiteral("media.role = \"game\"")), qPrintable(effectStream));
        QVERIFY2(musicStream.contains(QStringLiteral("media.name = \"音楽\"")), qPrintable(musicStream));

        // With the music off and the effect over, the game plays nothing at all: its streams
        // are closed, not fed silence.
        board.ToggleMusic();
        QTRY_VERIFY_WITH_TIMEOUT(SinkInputs().isEmpty(), Wait(8000));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariable("ZAMIROKA_TEST_PULSE") != QStringLiteral("1")) {
        std::puts("SKIP: no private PulseAudio server; run it as tools/with-test-audio.sh ctest -L audio");
        return SkipExitCode;
    }
    // The effects play from memory: the folder for temporary files is the test's own, and only
    // the tests' own files come and go there.
    char folder[] = "/tmp/zamiroka-end-to-end-XXXXXX";
    if (!mkdtemp(folder) || setenv("TMPDIR", folder, 1) != 0)
        return 1;
    int result = 0;
    {
        QCoreApplication application(argc, argv);
        SoundEndToEndTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    const QStringList left = QDir(QString::fromLocal8Bit(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (!left.isEmpty()) {
        std::printf("FAIL: files were left in the folder for temporary files: %s\n", qPrintable(left.join(QLatin1Char(' '))));
        result = 1;
    }
    QDir(QString::fromLocal8Bit(folder)).removeRecursively();
    return result;
}

#include "SoundEndToEndTest.moc"
