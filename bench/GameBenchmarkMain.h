// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the benchmarks that open the game's windows: Google Benchmark inside a Qt
// application dressed as the game.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include "GameAppearance.h"

// Runs the benchmarks the command line names, offscreen unless a Qt platform is chosen, so
// that they measure the game's own windows without a display; returns main's exit code.
inline int RunGameBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    InstallGameAppearance(application);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
