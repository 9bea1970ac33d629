// SPDX-License-Identifier: GPL-3.0-or-later
// A sound server that stops answering, before the game starts or in the middle of it, never
// holds up the window: effects, the music switch and closing each return within a second, and
// the game goes on silent. Runs against the private PulseAudio of tools/with-test-audio.sh.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <QFile>
#include <QLabel>
#include <QTest>

#include "RealSoundRig.h"

namespace {

constexpr int SkipExitCode = 77;      // ctest's SKIP_RETURN_CODE for this test
constexpr qint64 StepLimit = 1000;    // milliseconds one step of the player may take at most

// Stops the test's sound server for its lifetime, and lets it go on however the test ends.
class StoppedServer {
public:
    explicit StoppedServer(pid_t server) : m_server(server) { ::kill(m_server, SIGSTOP); }
    ~StoppedServer() { ::kill(m_server, SIGCONT); }
    StoppedServer(const StoppedServer&) = delete;
    StoppedServer& operator=(const StoppedServer&) = delete;

private:
    pid_t m_server;
};

pid_t ServerProcess()
{
    QFile pidFile(qEnvironmentVariable("ZAMIROKA_TEST_PULSE_PID_FILE"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<pid_t>(pidFile.readAll().trimmed().toLong());
}

} // namespace

class StalledServerTest : public QObject {
    Q_OBJECT

private:
    qint64 m_longestStall = 0;

    // Times one step of the player; it must come back within the limit.
    template <class Step> void timed(const char* what, Step step)
    {
        QElapsedTimer timer;
        timer.start();
        step();
        const qint64 took = timer.elapsed();
        qInfo("%s: %lld ms", what, took);
        QVERIFY2(took <= StepLimit, qPrintable(QStringLiteral("%1 took %2 ms").arg(QString::fromUtf8(what)).arg(took)));
    }

    // Buys and sells (two effects each, two files), switches the music off and on, lets the
    // game run a while and closes it: each step within the limit, no error box.
    void playAndClose(RealSoundRig& rig)
    {
        StallWatch watch;
        rig.check(0);
        rig.check(1);
        timed("purchase with two effects", [&] { rig.window->PurchaseCmd->trigger(); });
        timed("sale with two effects", [&] { rig.window->SellCmd->trigger(); });
        timed("music off", [&] { rig.window->MusicCmd->trigger(); });
        timed("music on", [&] { rig.window->MusicCmd->trigger(); });
        QTest::qWait(1500);
        timed("purchase again", [&] { rig.window->PurchaseCmd->trigger(); });
        QTest::qWait(500);
        QVERIFY2(rig.dialogs.shown.empty(), qPrintable(rig.dialogs.texts().join(QLatin1Char('\n'))));
        QVERIFY(rig.window->Timer1.isEnabled());
        QVERIFY(rig.window->MusicCmd->isChecked());
        m_longestStall = std::max(m_longestStall, watch.longest());
        timed("closing the window and its sound", [&] { rig.close(); });
    }

private slots:
    void initTestCase()
    {
        if (ServerProcess() <= 0)
            QFAIL("no process id of the test's sound server");
    }

    void aServerStoppedBeforeTheStartHoldsNothingUp()
    {
        StoppedServer stopped(ServerProcess());
        QElapsedTimer start;
        start.start();
        RealSoundRig rig;
        QVERIFY2(start.elapsed() <= StepLimit, qPrintable(QStringLiteral("start-up took %1 ms").arg(start.elapsed())));
        // Long enough for the output to give up on the server and say so, for the song and the
        // effects alike.
        const auto* panel = rig.window->findChild<QLabel*>(QStringLiteral("StatusPanel4"));
        QTRY_COMPARE_WITH_TIMEOUT(panel->text(), QStringLiteral("音なし"), 10000);
        QVERIFY2(panel->toolTip().count(QStringLiteral("応答しない")) == 2, qPrintable(panel->toolTip()));
        playAndClose(rig);
    }

    void aServerThatStopsMidGameHoldsNothingUp()
    {
        RealSoundRig rig;
        QVERIFY2(rig.sound.WaitUntilSounding(20000), "the music should sound before the server stops");
        rig.check(2);
        rig.window->PurchaseCmd->trigger(); // the effects' stream is up before the stop
        QTest::qWait(1000);

        StoppedServer stopped(ServerProcess());
        playAndClose(rig);
    }

    void cleanupTestCase() { qInfo("longest time the window's thread was held: %lld ms", m_longestStall); }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariable("ZAMIROKA_TEST_PULSE") != QStringLiteral("1")) {
        std::puts("SKIP: no private PulseAudio server; run it as tools/with-test-audio.sh ctest -L audio");
        return SkipExitCode;
    }
    QApplication application(argc, argv);
    StalledServerTest test;
    const int result = QTest::qExec(&test, argc, argv);
    // Threads left behind on the stopped server may still be inside its client library: end
    // as the game does.
    if (SoundEngineModule::ThreadsAbandoned())
        std::_Exit(result);
    return result;
}

#include "StalledServerTest.moc"
