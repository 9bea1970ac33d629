// SPDX-License-Identifier: GPL-3.0-or-later
// Without a usable sound engine module (missing, damaged, or some other library in its place) the
// game opens and plays, silent, and its status bar says so and why: no error box.
// Runs from a folder of its own, where the module beside the program is what each case puts there.
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include "GameAppearance.h"
#include "RealSoundRig.h"

class SoundEngineMissingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallGameAppearance(*qApp); }

    void theStatusBarSaysTheGameIsSilentAndWhy_data()
    {
        QTest::addColumn<QByteArray>("module"); // what lies where the module belongs; empty: nothing
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("damaged") << QByteArray(4096, '\x7f');
        QFile other(QStringLiteral(NOT_A_SOUND_ENGINE));
        QVERIFY(other.open(QIODevice::ReadOnly));
        QTest::newRow("another library") << other.readAll(); // last: once loaded it stays loaded
    }

    void theStatusBarSaysTheGameIsSilentAndWhy()
    {
        QFETCH(QByteArray, module);
        // Beside the program: the first place the game looks for it.
        const QString fileName = QFileInfo(SoundEngineModule::ModulePath()).fileName();
        const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + fileName;
        QFile::remove(path);
        if (!module.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(module), module.size());
        }

        // Built as the program builds it.
        RealSoundRig rig;
        TMainForm& window = *rig.window;

        auto* panel = window.findChild<QLabel*>(QStringLiteral("StatusPanel4"));
        QTRY_COMPARE_WITH_TIMEOUT(panel->text(), QStringLiteral("音なし"), 10000);
        QVERIFY2(panel->toolTip().contains(fileName) && panel->toolTip().contains(QStringLiteral("読み込めない")),
                 qPrintable(panel->toolTip()));

        // Silent, the game plays on: a purchase with its effect, the music switched off and on.
        window.findChild<QTreeWidget*>(QStringLiteral("ListView1"))->topLevelItem(0)->setCheckState(0, Qt::Checked);
        window.PurchaseCmd->trigger();
        QVERIFY(window.session().State().Companies[0].PrivateCompany);
        window.MusicCmd->trigger();
        window.MusicCmd->trigger();
        QVERIFY(window.MusicCmd->isChecked());
        QCoreApplication::processEvents();
        QVERIFY2(rig.dialogs.shown.empty(), qPrintable(rig.dialogs.texts().join(QLatin1Char('\n'))));
        QFile::remove(path);
    }
};

QTEST_MAIN(SoundEngineMissingTest)
#include "SoundEngineMissingTest.moc"
