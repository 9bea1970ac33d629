// SPDX-License-Identifier: GPL-3.0-or-later
// The music device rendered offline: sound comes out, the end of the song is seen at its last
// event, and play, pause, stop and rewind behave as a MIDI sequencer's do.
#include <filesystem>
#include <memory>

#include <QTemporaryDir>
#include <QTest>

#include "FluidSynthMidiPlayer.h"
#include "MediaDeviceError.h"
#include "RenderedMusic.h"
#include "SilentMediaPlayer.h"
#include "SoundBoard.h"
#include "TestMediaFiles.h"

namespace {

constexpr int Rate = RenderedMusic::Rate;
constexpr int Block = RenderedMusic::Block;
constexpr int TimerStep = 64;     // FluidSynth moves its player once per 64 frames
// At the game's synthesizer gain the organ plays at about 0.1 RMS; a quarter of a second after its
// notes are released only the room's fading echo is left, near 0.002.
constexpr double Sounding = 0.03; // RMS of the organ playing
constexpr double Silent = 0.005;  // RMS once every note has been released
constexpr int TicksPerSecond = 2 * TestMediaFiles::TicksPerQuarter;

bool SoundFontInstalled()
{
    for (const std::string& font : FluidSynthMidiPlayer::SoundFontCandidates()) {
        if (std::filesystem::exists(font))
            return true;
    }
    return false;
}

} // namespace

class FluidSynthRenderTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::string m_scale;    // four notes in one second, then the end
    std::string m_twoBars;  // notes for one second, a rest, the end at 1.5 s
    std::string m_longNote; // a bass note held for two seconds under a tune, then the end

    std::string Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)).toStdString(); }

    void RequireSoundFont()
    {
        if (!SoundFontInstalled())
            QSKIP("No General MIDI sound font installed (Debian: timgm6mb-soundfont)");
    }

    // Opens a song on a freshly loaded device; the song starts when the test renders.
    std::unique_ptr<RenderedMusic> LoadedMusicWith(const std::string& song)
    {
        auto music = std::make_unique<RenderedMusic>();
        if (!music->WaitUntilLoaded())
            return nullptr;
        music->Device.FileName = song;
        music->Device.Open();
        return music;
    }

    static void VerifyEndAt(const RenderedMusic& music, std::size_t index, double expectedSecond)
    {
        QVERIFY2(music.Notifications.size() > index, "the end of the song was not reported");
        const auto expected = static_cast<std::ptrdiff_t>(expectedSecond * Rate);
        const auto reported = static_cast<std::ptrdiff_t>(music.Notifications[index]);
        // Seen in the block that plays the last event: at most one block plus one player step late.
        QVERIFY2(reported >= expected - TimerStep && reported <= expected + Block + TimerStep,
            qPrintable(QStringLiteral("end reported at frame %1, expected about %2").arg(reported).arg(expected)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_scale = Path("scale.mid");
        TestMediaFiles::WriteSong(m_scale, {{60, 0, 240}, {64, 240, 480}, {67, 480, 720}, {72, 720, 960}}, 960);
        m_twoBars = Path("two-bars.mid");
        TestMediaFiles::WriteSong(m_twoBars, {{60, 0, 480}, {67, 480, 960}}, 1440);
        m_longNote = Path("long-note.mid");
        std::vector<TestMediaFiles::Note> notes{{48, 0, 1920}};
        for (int tick = 0; tick < 1920; tick += 240)
            notes.push_back({72, tick, tick + 120});
        TestMediaFiles::WriteSong(m_longNote, notes, 1920);
    }

    void rendersTheSongAndReportsItsEndAtItsLastEvent()
    {
        RequireSoundFont();
        auto music = LoadedMusicWith(m_scale);
        QVERIFY(music);
        music->Device.Play();
        music->Render(1.5);

        QVERIFY2(music->Rms(0, 1) > Sounding, qPrintable(QString::number(music->Rms(0, 1))));
        QCOMPARE(music->Notifications.size(), 1U);
        VerifyEndAt(*music, 0, 960.0 / TicksPerSecond);
    }

    void playsTheSongOverAndOverUnderTheSoundBoard()
    {
        RequireSoundFont();
        RenderedMusic music;
        QVERIFY(music.WaitUntilLoaded());
        SilentMediaPlayer effects;
        SoundBoard board(music.Device, effects, nullptr);
        board.MusicFile = m_twoBars;
        const auto boardsHandler = music.Device.Notify;
        music.Device.Notify = [&] {
            music.Notifications.push_back(music.Samples.size());
            boardsHandler();
        };

        board.StartMusic();
        music.Render(4.0);

        QCOMPARE(music.Notifications.size(), 2U);
        VerifyEndAt(music, 0, 1.5);
        VerifyEndAt(music, 1, 3.0);
        QVERIFY(music.Rms(1.5, 2.5) > Sounding);
        QVERIFY(music.Rms(3.0, 4.0) > Sounding);
    }

    void startsAPlayRequestedBeforeTheSoundFontIsReadyOnceItIs()
    {
        RequireSoundFont();
        RenderedMusic music;
        music.Device.FileName = m_scale;
        music.Device.Open();
        music.Device.Play(); // the font is still loading: the load is told through the event loop

        QVERIFY(!music.Device.IsReady());
        QVERIFY(music.WaitUntilLoaded());
        music.Render(0.5);
        QVERIFY(music.Rms(0, 0.5) > Sounding);
    }

    void pauseSilencesHeldNotesAndTheSecondPauseGoesOnWhereTheFirstStopped()
    {
        RequireSoundFont();
        auto music = LoadedMusicWith(m_longNote);
        QVERIFY(music);
        music->Device.Play();
        music->Render(0.5);
        music->Device.Pause();
        music->Render(0.5);
        music->Device.Pause();
        music->Render(2.0);

        QVERIFY(music->Rms(0, 0.5) > Sounding);
        QVERIFY2(music->Rms(0.75, 1.0) < Silent, qPrintable(QString::number(music->Rms(0.75, 1.0))));
        QVERIFY(music->Rms(1.0, 1.5) > Sounding);
        QCOMPARE(music->Notifications.size(), 1U);
        VerifyEndAt(*music, 0, 2.5); // two seconds of song and half a second of pause
    }

    void stopReportsThePlayOnceAfterReturningAndKeepsThePosition()
    {
        RequireSoundFont();
        auto music = LoadedMusicWith(m_longNote);
        QVERIFY(music);
        music->Device.Play();
        music->Render(0.5);
        music->Device.Stop();
        QVERIFY(music->Notifications.empty());
        QCoreApplication::processEvents();
        QCOMPARE(music->Notifications.size(), 1U);

        music->Device.Stop();
        music->Render(0.5);
        QCOMPARE(music->Notifications.size(), 1U);
        QVERIFY(music->Rms(0.75, 1.0) < Silent);

        music->Device.Play();
        music->Render(2.0);
        QCOMPARE(music->Notifications.size(), 2U);
        VerifyEndAt(*music, 1, 2.5);
    }

    void atTheEndPauseDoesNothingAndRewindWithResumePlaysItAgain()
    {
        RequireSoundFont();
        auto music = LoadedMusicWith(m_scale);
        QVERIFY(music);
        music->Device.Play();
        music->Render(1.5);
        QCOMPARE(music->Notifications.size(), 1U);

        music->Device.Pause();
        music->Render(0.5);
        QVERIFY(music->Rms(1.75, 2.0) < Silent);
        music->Device.Rewind();
        music->Device.Resume();
        music->Render(1.5);

        QVERIFY(music->Rms(2.0, 3.0) > Sounding);
        QCOMPARE(music->Notifications.size(), 2U);
        VerifyEndAt(*music, 1, 3.0);
    }

    void rewindWhilePlayingStartsTheSongOverReleasingItsNotes()
    {
        RequireSoundFont();
        const std::string lateNote = Path("late-note.mid"); // half a second of rest, then a note
        TestMediaFiles::WriteSong(lateNote, {{60, 480, 1440}}, 1920);
        auto music = LoadedMusicWith(lateNote);
        QVERIFY(music);
        music->Device.Play();
        music->Render(1.0);
        music->Device.Rewind();
        music->Render(2.5);

        QVERIFY(music->Rms(0.5, 1.0) > Sounding);
        QVERIFY2(music->Rms(1.25, 1.5) < Silent, qPrintable(QString::number(music->Rms(1.25, 1.5))));
        QVERIFY(music->Rms(1.5, 2.5) > Sounding);
        QCOMPARE(music->Notifications.size(), 1U);
        VerifyEndAt(*music, 0, 3.0);
    }

    void aPauseRacingTheEndStillReportsTheEndWhenPlayGoesOn()
    {
        RequireSoundFont();
        auto music = LoadedMusicWith(m_scale);
        QVERIFY(music);
        music->Device.Play();
        music->RenderFrames(RenderedMusic::Frames(1.2), false); // the end is on its way to the event loop ...
        music->Device.Pause();                   // ... when the device is paused
        QCoreApplication::processEvents();
        QVERIFY(music->Notifications.empty());

        music->Device.Pause();
        QCoreApplication::processEvents();
        QCOMPARE(music->Notifications.size(), 1U);
    }

    void closingDropsAReportStillOnItsWay()
    {
        RequireSoundFont();
        auto music = LoadedMusicWith(m_scale);
        QVERIFY(music);
        music->Device.Play();
        music->Render(0.2);
        music->Device.Stop();
        music->Device.Close();
        QCoreApplication::processEvents();
        QVERIFY(music->Notifications.empty());
        QVERIFY(!music->Device.IsOpen());
    }

    void opensOnlyPlayableSongs_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("write");
        QTest::newRow("missing file") << QByteArray() << false;
        QTest::newRow("text") << QByteArray("not a song\n") << true;
        QTest::newRow("header without tracks") << QByteArray("MThd\0\0\0\6\0\0\0\1\1\xE0", 14) << true;
        QTest::newRow("truncated track") << QByteArray("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\1\0\0\x90\x3C", 25) << true;
        QTest::newRow("no ticks") << QByteArray("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\4\0\xFF\x2F\0", 26) << true;
        QTest::newRow("track longer than the file")
            << QByteArray("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\xFF\xFF\xFF\xF0\0\x90\x3C\x40\x83\x60\x80\x3C\0\0\xFF\x2F\0", 35) << true;
        QTest::newRow("data without a status")
            << QByteArray("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\x08\0\x3C\x40\0\xFF\x2F\0\0", 30) << true;
    }

    void opensOnlyPlayableSongs()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, write);
        const std::string path = Path("ファイル.mid");
        std::filesystem::remove(path);
        if (write)
            TestMediaFiles::WriteBytes(path, {content.begin(), content.end()});

        FluidSynthMidiPlayer device({}, FluidSynthMidiPlayer::Output::RenderedByCaller);
        device.FileName = m_scale;
        device.Open();
        device.FileName = path;
        const std::string error = OpenError(device);
        QVERIFY2(error.find("「" + path + "」") != std::string::npos, error.c_str());
        QVERIFY(!device.IsOpen());
    }

    void withoutASoundFontAcceptsEveryRequestInSilence()
    {
        RenderedMusic music({"/nonexistent/none.sf2"});
        QSignalSpy loaded(&music.Device, &FluidSynthMidiPlayer::Loaded);
        QVERIFY(loaded.wait(20000));
        QCOMPARE(loaded.first().first().toBool(), false);

        music.Device.FileName = m_scale;
        music.Device.Open();
        music.Device.Play();
        music.Device.Pause();
        music.Device.Rewind();
        music.Device.Resume();
        music.Render(1.5);
        music.Device.Stop();
        QCoreApplication::processEvents();

        QCOMPARE(music.Rms(0, 1.5), 0.0);
        QCOMPARE(music.Notifications.size(), 1U); // the stopped play, never an end
    }

    void rendersTheGameSongToItsEnd()
    {
        RequireSoundFont();
        const std::string song = qEnvironmentVariable("ZAMIROKA_TEST_DATA").toStdString() + "/dat/music001.mid";
        if (!std::filesystem::exists(song))
            QSKIP("The game's song has not been built");
        auto music = LoadedMusicWith(song);
        QVERIFY(music);
        music->Device.Play();
        while (music->Notifications.empty() && music->Samples.size() < RenderedMusic::Frames(600))
            music->Render(1.0);

        QCOMPARE(music->Notifications.size(), 1U);
        const double seconds = static_cast<double>(music->Notifications[0]) / Rate;
        QVERIFY(music->Rms(0, seconds) > Sounding);
        qInfo("The game's song lasts %.2f s", seconds);
    }
};

QTEST_GUILESS_MAIN(FluidSynthRenderTest)
#include "FluidSynthRenderTest.moc"
