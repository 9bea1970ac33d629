// SPDX-License-Identifier: GPL-3.0-or-later
// What the history costs the game each month, and what the open chart costs to follow it.
#include <benchmark/benchmark.h>

#include <QLocale>
#include <QSize>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

#include "Game.h"
#include "GameBenchmarkMain.h"
#include "GameHistory.h"
#include "chart/HistoryChartView.h"
#include "chart/HistoryChartWindow.h"

namespace {

constexpr int GameMonths = 1200;

Game SeededGame()
{
    Game game([] { return std::chrono::system_clock::time_point{}; });
    game.NewGame();
    game.Random.RandSeed = 20010101;
    return game;
}

// One month of a whole game as a player might play it: the state the month began with, the
// commands given in it and the state it ended with.
struct PlayedMonth {
    TGameState start;
    std::vector<std::pair<MonthRecord::Mark, std::vector<int>>> commands;
    TGameState end;
};

// A simple player: sells companies in bad shape, buys good ones it can afford, and lifts the
// tone of what it owns when the funds allow, so the chart has bold stretches and marks.
std::vector<PlayedMonth> PlayWholeGame()
{
    Game game = SeededGame();
    std::vector<PlayedMonth> months;
    for (int m = 0; m <= GameMonths; ++m) {
        if (m > 0)
            game.AdvanceMonth();
        PlayedMonth month{game.State, {}, {}};
        Selection sell{}, buy{}, finance{};
        for (int c = 0; c < CompanyCount; ++c) {
            const TCompany& company = game.State.Companies[c];
            sell[c] = company.PrivateCompany && company.Tone <= -2;
            buy[c] = !company.PrivateCompany && company.Tone >= 3 && company.Value < game.State.Funds / 2;
            finance[c] = company.PrivateCompany && company.Tone < 5 && company.Value < game.State.Funds;
        }
        for (auto [mark, outcome] : {std::pair{MonthRecord::Sold, game.Sell(sell)},
                                     std::pair{MonthRecord::Bought, game.Purchase(buy)},
                                     std::pair{MonthRecord::Financed, game.Finance(finance)}})
            if (!outcome.Affected.empty())
                month.commands.emplace_back(mark, outcome.Affected);
        month.end = game.State;
        months.push_back(std::move(month));
    }
    return months;
}

void Replay(GameHistory& history, const PlayedMonth& month, bool first)
{
    if (first)
        history.Start(month.start);
    else
        history.RecordMonth(month.start);
    for (const auto& [mark, affected] : month.commands)
        history.RecordCommand(month.end, mark, affected);
}

// ---- The game with the chart closed ----

// The bare month, for comparison.
void BM_Month(benchmark::State& state)
{
    const Game opening = SeededGame();
    Game game = opening;
    int months = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(game.AdvanceMonth());
        if (++months == GameMonths) {
            game.State = opening.State;
            months = 0;
        }
    }
}
BENCHMARK(BM_Month);

// The month with its record, as the game clock runs it: all the chart costs while closed.
void BM_MonthWithHistory(benchmark::State& state)
{
    const Game opening = SeededGame();
    Game game = opening;
    GameHistory history;
    history.Start(game.State);
    for (auto _ : state) {
        if (game.AdvanceMonth().Advanced)
            history.RecordMonth(game.State);
        if (history.size() == GameHistory::MaxMonths) {
            game.State = opening.State;
            history.Start(game.State);
        }
    }
}
BENCHMARK(BM_MonthWithHistory);

// The record alone.
void BM_RecordMonth(benchmark::State& state)
{
    const Game game = SeededGame();
    GameHistory history;
    history.Start(game.State);
    for (auto _ : state) {
        history.RecordMonth(game.State);
        if (history.size() == GameHistory::MaxMonths)
            history.Start(game.State);
    }
}
BENCHMARK(BM_RecordMonth);

// ---- The open chart ----

const std::vector<PlayedMonth>& WholeGame()
{
    static const std::vector<PlayedMonth> months = PlayWholeGame();
    return months;
}

QString Money(double yen) { return QLocale::system().toCurrencyString(yen); }

// The chart's own size on a screen large enough for it.
constexpr QSize ChartSize(820, 500);

// One month more on a chart already showing months - 1 of them, drawn at once: what each tick
// at 最速 costs with the chart open. Argument: the months shown after the step; the second
// argument 1 puts the pointer over the chart, so its readout is drawn as well.
void BM_AddMonthAndRepaint(benchmark::State& state)
{
    const auto months = static_cast<std::size_t>(state.range(0));
    const auto& game = WholeGame();
    GameHistory history;
    HistoryChartWindow window(history, Money);
    window.resize(ChartSize); // the same size at every scale, whatever the screen
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    HistoryChartView* view = window.View();
    if (state.range(1) != 0)
        QTest::mouseMove(view, view->rect().center());

    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t m = 0; m + 1 < months; ++m)
            Replay(history, game[m], m == 0);
        window.HistoryChanged();
        view->repaint(); // the month before, already on screen
        state.ResumeTiming();

        Replay(history, game[months - 1], months == 1);
        window.HistoryChanged();
        view->repaint();
    }
    state.counters["records"] = static_cast<double>(history.size());
    state.counters["device_pixels"] = view->width() * view->height() * view->devicePixelRatio() * view->devicePixelRatio();
}
BENCHMARK(BM_AddMonthAndRepaint)
    ->Args({12, 0})
    ->Args({600, 0})
    ->Args({1200, 0})
    ->Args({1201, 0})
    ->Args({1201, 1})
    ->Unit(benchmark::kMicrosecond);

// Moving the pointer over a full chart: only the readout is drawn again.
void BM_PointerMove(benchmark::State& state)
{
    const auto& game = WholeGame();
    GameHistory history;
    for (std::size_t m = 0; m < game.size(); ++m)
        Replay(history, game[m], m == 0);
    HistoryChartWindow window(history, Money);
    window.resize(ChartSize);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    HistoryChartView* view = window.View();
    view->repaint();
    int x = view->width() / 4;
    for (auto _ : state) {
        QTest::mouseMove(view, QPoint(x, view->height() / 2));
        view->repaint();
        x = x < view->width() * 3 / 4 ? x + 3 : view->width() / 4;
    }
}
BENCHMARK(BM_PointerMove)->Unit(benchmark::kMicrosecond);

// The first opening of the chart on a full game: made, shown and drawn.
void BM_OpenChart(benchmark::State& state)
{
    const auto& game = WholeGame();
    GameHistory history;
    for (std::size_t m = 0; m < game.size(); ++m)
        Replay(history, game[m], m == 0);
    for (auto _ : state) {
        auto window = std::make_unique<HistoryChartWindow>(history, Money);
        window->resize(ChartSize);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        window->View()->repaint();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenChart)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunGameBenchmarks(argc, argv);
}
