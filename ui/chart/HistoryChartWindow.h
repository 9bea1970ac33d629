// SPDX-License-Identifier: GPL-3.0-or-later
// The window 推移グラフ: the history chart of the current game with its legend, following the game live.
#pragma once

#include <QMainWindow>

#include <array>

#include "HistoryChartView.h"

class QCheckBox;

// A window of its own beside the game, never modal: the game goes on while it is open. It reads
// the history the main window keeps and is told when that changes. It keeps no settings: every
// series starts shown each time the program starts. (A main window of its own so that screen
// readers present it as a window, not as a part of one.)
class HistoryChartWindow : public QMainWindow {
    Q_OBJECT

public:
    // With a parent it still stands on its own, but closes and dies with its owner.
    HistoryChartWindow(const GameHistory& history, HistoryChartView::MoneyText money, QWidget* parent = nullptr);

    // The history gained a month or a command: redrawn when next shown.
    void HistoryChanged();
    // Shows the window, or brings it back to the front when it is already open.
    void ShowAndRaise();

    HistoryChartView* View() const { return m_view; }
    // The legend entry that switches series `series` on and off.
    QCheckBox* LegendEntry(int series) const { return m_legend[series]; }

private:
    HistoryChartView* m_view = nullptr;
    std::array<QCheckBox*, HistoryChartView::SeriesCount> m_legend{};
};
