// SPDX-License-Identifier: GPL-3.0-or-later
// How long the game takes to open its window, with and without sound, and what sound costs in memory.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTest>

#include <memory>

#include "DialogService.h"
#include "GameBenchmarkMain.h"
#include "SoundRig.h"
#include "TMainForm.h"

namespace {

// A benchmark must never sit on a modal box: any dialog the game asks for ends the run.
class FailingDialogs final : public DialogService {
public:
    QString failure;
    void Information(QWidget*, const QString&, const QString& text) override { failure = text; }
    bool AskYesNo(QWidget*, const QString& text) override { failure = text; return false; }
    void ReportError(QWidget*, const QString& text) override { failure = text; }
    int Run(QDialog&) override { return 0; }
};

long ResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

// One whole start-up as the program makes it: the game's sound, the window shown and painted,
// and (unless silent) the sound engine loaded after it.
struct RunningGame {
    SoundRig sound;
    FailingDialogs dialogs;
    std::unique_ptr<TMainForm> window;

    explicit RunningGame(bool silent)
    {
        window = std::make_unique<TMainForm>(*sound.board, dialogs);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        if (!silent)
            sound.Load();
    }
    // Waits (in the event loop, not spinning) until the engine says everything sounds; true
    // when it does.
    bool waitForMusic() { return sound.WaitUntilSounding(10'000); }
};

void StartUp(benchmark::State& state, bool silent)
{
    for (auto _ : state) {
        auto game = std::make_unique<RunningGame>(silent);
        if (!game->dialogs.failure.isEmpty())
            state.SkipWithError(game->dialogs.failure.toStdString().c_str());
        state.PauseTiming(); // tearing down (and waiting for the engine's threads) is not starting
        game.reset();
        state.ResumeTiming();
    }
}

// From nothing to a painted window with the game set up.
void BM_StartUpSilent(benchmark::State& state) { StartUp(state, true); }
void BM_StartUpWithSound(benchmark::State& state) { StartUp(state, false); }

// From nothing until the song can be heard: the sound font is loaded off the window's thread,
// so this is longer than the window's start-up, not part of it.
void BM_UntilMusicPlays(benchmark::State& state)
{
    for (auto _ : state) {
        RunningGame game(false);
        state.counters["with_sound"] = game.waitForMusic();
    }
}

// What the running game holds in memory, with and without sound (measured once each). Run each
// case in a fresh process (--benchmark_filter=ResidentMemory/0, then /1): memory the allocator
// kept from an earlier case would hide the growth.
void BM_ResidentMemory(benchmark::State& state)
{
    const bool silent = state.range(0) == 0;
    for (auto _ : state) {
        const long before = ResidentKilobytes();
        RunningGame game(silent);
        game.waitForMusic();
        state.counters["rss_growth_kB"] = static_cast<double>(ResidentKilobytes() - before);
        state.counters["rss_total_kB"] = static_cast<double>(ResidentKilobytes());
    }
}

} // namespace

BENCHMARK(BM_StartUpSilent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpWithSound)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_UntilMusicPlays)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ResidentMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunGameBenchmarks(argc, argv);
}
