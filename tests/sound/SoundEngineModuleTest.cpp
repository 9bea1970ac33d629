// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own way to sound: the engine module loaded at run time is attached to the
// devices the window opened with, which have read their files and been asked to play already,
// and what the game asks later reaches it too. Runs beside an engine that tells what reaches it.
#include <QTest>

#include "SoundRig.h"

class SoundEngineModuleTest : public QObject {
    Q_OBJECT

private slots:
    void theLoadedEngineHearsWhatWasAskedBeforeAndAfter()
    {
        QVERIFY2(QFile::exists(SoundEngineModule::ModulePath()), qPrintable(SoundEngineModule::ModulePath()));
        SoundRig sound;
        QStringList told;
        sound.tell = [&told](const QString& music, const QString& effects) { told << music + effects; };
        sound.board->MusicFile = ZAMIROKA_DAT_DIR "/music001.mid";
        sound.board->StartMusic();
        sound.board->PlayEffect(ZAMIROKA_DAT_DIR "/sound001.wav");
        QTest::qWait(200); // the files are in before the engine
        QVERIFY(told.isEmpty());

        sound.Load();
        QTRY_VERIFY_WITH_TIMEOUT(told.contains(QStringLiteral("the song moves")), 20000);
        QTRY_COMPARE(told.filter(QStringLiteral("an effect of")).size(), 1);

        // A purchase once the engine is in reaches its voice at once.
        sound.board->PlayEffect(ZAMIROKA_DAT_DIR "/sound001.wav");
        QCOMPARE(told.filter(QStringLiteral("an effect of")).size(), 2);
    }
};

QTEST_GUILESS_MAIN(SoundEngineModuleTest)
#include "SoundEngineModuleTest.moc"
