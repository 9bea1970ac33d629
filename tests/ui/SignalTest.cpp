// SPDX-License-Identifier: GPL-3.0-or-later
// The game ended by SIGTERM (a logout), SIGINT (Ctrl+C) or SIGHUP (its terminal closed) ends as
// its close box ends it: at once, with status 0, without a word, and leaving nothing behind.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class SignalTest : public QObject {
    Q_OBJECT

private slots:
    void endsTheGameAsItsCloseBoxDoes_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void endsTheGameAsItsCloseBoxDoes()
    {
        QFETCH(int, signal);
        QTemporaryDir temporary; // the game's own folder for temporary files: it must stay empty
        QTemporaryDir runtime;   // where a desktop session keeps its sockets, which Qt wants
        QVERIFY(temporary.isValid() && runtime.isValid());
        QProcess game;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        if (!environment.contains(QStringLiteral("XDG_RUNTIME_DIR")))
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        game.setProcessEnvironment(environment);
        game.start(QStringLiteral(ZAMIROKA_GAME), {});
        QVERIFY(game.waitForStarted(10000));
        // Long enough for the window to paint, the sound engine to load and the song to start.
        QTest::qWait(3000);
        QCOMPARE(game.state(), QProcess::Running);

        ::kill(static_cast<pid_t>(game.processId()), signal);
        QVERIFY2(game.waitForFinished(5000), "the game did not end");
        QCOMPARE(game.exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.exitCode(), 0);
        // The offscreen screen's own notes (it cannot raise or resize a window) are no word of the game's.
        QStringList said = QString::fromUtf8(game.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        said.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("This plugin does not support")); });
        QVERIFY2(said.isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));
        const QStringList left = QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
    }
};

QTEST_GUILESS_MAIN(SignalTest)
#include "SignalTest.moc"
