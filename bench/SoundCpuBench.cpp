// SPDX-License-Identifier: GPL-3.0-or-later
// What the game's sound costs while nothing happens: the share of one core the game and the
// sound server use with the clock stopped, with the music on and with it off.
//
// Needs a sound server: run it as tools/with-test-audio.sh build/default/bin/sound_cpu_bench
// (or against the desktop's own server). Each case measures 60 s from /proc; pass
// --seconds=N to measure for another length.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QTimer>

#include <unistd.h>

#include <cstring>
#include <memory>

#include "DialogService.h"
#include "GameBenchmarkMain.h"
#include "SoundRig.h"
#include "TMainForm.h"

namespace {

int MeasureSeconds = 60;

class QuietDialogs final : public DialogService {
public:
    void Information(QWidget*, const QString&, const QString&) override {}
    bool AskYesNo(QWidget*, const QString&) override { return false; }
    void ReportError(QWidget*, const QString& text) override { qWarning("%s", qUtf8Printable(text)); }
    int Run(QDialog&) override { return 0; }
};

// Processor time a process has used so far, in seconds (user and system), or -1.
double ProcessorSeconds(pid_t process)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command name (which may hold spaces) in parentheses.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = fields[11].toDouble() + fields[12].toDouble(); // utime, stime
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The sound server's process: the test server's pid file, else the user's PulseAudio or PipeWire.
pid_t SoundServer()
{
    QFile pidFile(qEnvironmentVariable("ZAMIROKA_TEST_PULSE_PID_FILE"));
    if (pidFile.open(QIODevice::ReadOnly))
        return static_cast<pid_t>(pidFile.readAll().trimmed().toLong());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t process = static_cast<pid_t>(entry.toLong(&number));
        if (!number)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(entry));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        if (name == "pulseaudio" || name == "pipewire-pulse" || name == "pipewire")
            return process;
    }
    return 0;
}

// Runs the event loop for a while, sleeping between events as the game does (QTest::qWait
// would wake up every few milliseconds and cost more than what is measured).
void RunFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The game as the program makes it, with its sound engine loaded.
struct Game {
    SoundRig sound;
    QuietDialogs dialogs;
    TMainForm window{*sound.board, dialogs};

    Game() { sound.Load(); }
};

void BM_IdleSoundCost(benchmark::State& state)
{
    const bool musicOn = state.range(0) == 1;
    const pid_t server = SoundServer();
    for (auto _ : state) {
        Game game;
        if (!game.sound.WaitUntilSounding(20000)) {
            state.SkipWithError("no music: no sound font or no sound server");
            return;
        }
        game.window.SpeedStopCmd->trigger();
        if (!musicOn)
            game.window.MusicCmd->trigger();
        RunFor(5000); // the song's stream opens, or closes after its reverb
        const double gameBefore = ProcessorSeconds(getpid());
        const double serverBefore = server > 0 ? ProcessorSeconds(server) : -1;
        RunFor(MeasureSeconds * 1000);
        const double gameSpent = ProcessorSeconds(getpid()) - gameBefore;
        const double serverSpent = server > 0 ? ProcessorSeconds(server) - serverBefore : -1;
        state.counters["game_cpu_%"] = 100.0 * gameSpent / MeasureSeconds;
        state.counters["server_cpu_%"] = server > 0 ? 100.0 * serverSpent / MeasureSeconds : -1;
        state.counters["seconds"] = MeasureSeconds;
    }
}

} // namespace

// Arg 0: music off, 1: music on; the game clock is stopped in both.
BENCHMARK(BM_IdleSoundCost)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            MeasureSeconds = std::max(1, std::atoi(argv[i] + 10));
    return RunGameBenchmarks(argc, argv);
}
