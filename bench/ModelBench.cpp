// SPDX-License-Identifier: GPL-3.0-or-later
// How fast the game model runs a month and a whole game, against the bare cost of its ten draws,
// and what the session adds to a month.
#include <benchmark/benchmark.h>

#include "Game.h"
#include "GameSession.h"

namespace {

Game OpeningGame()
{
    Game game([] { return std::chrono::system_clock::time_point{}; });
    game.NewGame();
    game.Random.RandSeed = 12345;
    return game;
}

// The floor: the ten draws one month consumes, with bounds like the month's, and nothing else.
void BM_TenDraws(benchmark::State& state)
{
    RandomSource random;
    random.RandSeed = 12345;
    std::uint32_t bound = 500'000;
    for (auto _ : state) {
        for (int company = 0; company < CompanyCount; ++company) {
            benchmark::DoNotOptimize(random.RandomInt(100));
            benchmark::DoNotOptimize(random.RandomInt(bound));
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TenDraws);

void BM_AdvanceMonth(benchmark::State& state)
{
    Game opening = OpeningGame();
    opening.State.Companies[0].PrivateCompany = true;
    Game game = opening;
    int months = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(game.AdvanceMonth());
        // Stay within one game's hundred years: a frozen month would cost nothing, and values
        // left to drift for millions of months would leave the range a game ever sees.
        if (++months == 1199) {
            // Back to the opening position; copying it costs next to nothing over 1199 months,
            // far less than pausing the clock would.
            game.State = opening.State;
            months = 0;
        }
    }
}
BENCHMARK(BM_AdvanceMonth);

// The month as the window asks for it: through the session, which also records it in the history.
void BM_SessionMonth(benchmark::State& state)
{
    GameSession session([] { return std::chrono::system_clock::time_point{}; });
    session.NewGame(12345);
    session.game().State.Companies[0].PrivateCompany = true;
    const TGameState opening = session.State();
    int months = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(session.AdvanceMonth());
        // A whole game, then the same opening again with an empty history (as a new game has).
        if (++months == 1199) {
            state.PauseTiming();
            session.NewGame(12345);
            session.game().State = opening;
            months = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_SessionMonth);

void BM_WholeGame(benchmark::State& state)
{
    for (auto _ : state) {
        Game game = OpeningGame();
        game.State.Companies[0].PrivateCompany = true;
        for (int month = 0; month < 1200; ++month)
            benchmark::DoNotOptimize(game.AdvanceMonth());
    }
    state.SetItemsProcessed(state.iterations() * 1200);
}
BENCHMARK(BM_WholeGame);

} // namespace
