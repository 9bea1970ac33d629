// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own way to sound: the sound engine module loaded at run time is attached to the
// devices the window opened with, which have read their files and been asked to play already.
#include <QTest>

#include "EffectPlayer.h"
#include "EventLoopPost.h"
#include "SongPlayer.h"
#include "SoundEngineModule.h"

class SoundEngineModuleTest : public QObject {
    Q_OBJECT

private slots:
    void theLoadedEngineIsAttachedToTheDevices()
    {
        QVERIFY2(QFile::exists(SoundEngineModule::ModulePath()), qPrintable(SoundEngineModule::ModulePath()));
        SongPlayer music(PostToEventLoop);
        EffectPlayer effects;
        music.FileName = ZAMIROKA_DAT_DIR "/music001.mid";
        music.Open();
        music.Play();
        effects.FileName = ZAMIROKA_DAT_DIR "/sound001.wav";
        effects.Open();
        effects.Play();
        QStringList reports;
        SoundEngineModule engine(music, effects, [&reports](const QString& word, const QString& details) {
            reports << word + QLatin1Char(' ') + details;
        });

        engine.Load();
        QTRY_VERIFY_WITH_TIMEOUT(engine.IsLoaded(), 20000);
        QTest::qWait(200);
        // What keeps the game silent here is at most the lack of a sound server, never the engine.
        for (const QString& report : std::as_const(reports))
            QVERIFY2(!report.contains(QStringLiteral("読み込めない")), qPrintable(report));
        music.Stop();
    }
};

QTEST_GUILESS_MAIN(SoundEngineModuleTest)
#include "SoundEngineModuleTest.moc"
