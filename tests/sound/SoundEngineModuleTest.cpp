// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own way to sound: the sound engine module loaded at run time hands its real
// devices to the stand-ins the window opened with, together with the song already under way.
#include <QSignalSpy>
#include <QTest>

#include "DeferredMediaPlayer.h"
#include "MidiSong.h"
#include "NamedSoundStreams.h"
#include "SoundEngineModule.h"
#include "WaveFormat.h"

class SoundEngineModuleTest : public QObject {
    Q_OBJECT

private slots:
    void theLoadedEngineTakesOverTheOpenSongAndItsPlay()
    {
        QVERIFY2(QFile::exists(SoundEngineModule::ModulePath()), qPrintable(SoundEngineModule::ModulePath()));
        DeferredMediaPlayer music([](const std::string& path) { MidiSong::Read(path); }, DeferredMediaPlayer::Silence::NeverEnds);
        DeferredMediaPlayer effects([](const std::string& path) { WaveFormat::Read(path); }, DeferredMediaPlayer::Silence::EndsAtOnce);
        music.FileName = ZAMIROKA_DAT_DIR "/music001.mid";
        music.Open();
        music.Play();
        QStringList reports;
        SoundEngineModule engine(music, effects, [&reports](const QString& word, const QString& details) {
            reports << word + QLatin1Char(' ') + details;
        });

        engine.Load();
        QTRY_VERIFY_WITH_TIMEOUT(music.Device() && effects.Device(), 20000);

        // What keeps the game silent here is at most the lack of a sound server, never the engine.
        for (const QString& report : std::as_const(reports))
            QVERIFY2(!report.contains(QStringLiteral("読み込めない")), qPrintable(report));
        QVERIFY(music.Device()->IsOpen());
        QCOMPARE(music.Device()->FileName, music.FileName);
        // The stand-in hands every later request on: an effect opened now opens the real device.
        effects.FileName = ZAMIROKA_DAT_DIR "/sound001.wav";
        effects.Open();
        QVERIFY(effects.Device()->IsOpen());
        music.Stop();
        QTest::qWait(100);
    }
};

QTEST_GUILESS_MAIN(SoundEngineModuleTest)
#include "SoundEngineModuleTest.moc"
