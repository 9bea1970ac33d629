// SPDX-License-Identifier: GPL-3.0-or-later
// Plays the installed game from inside for the package check and prints every window it opens.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QAction;
class QTreeWidget;
class QWidget;

// Loaded into the real program by Qt itself (a generic plugin named in QT_QPA_GENERIC_PLUGINS),
// so the game needs no test option. Once the main window is up it buys A社, lets months pass
// until its condition falls below +5, finances and sells it, then opens the help and quits.
// Every window that appears is printed, every message box with its text, and closed with OK;
// at the end, the text of the standard Yes and No buttons.
// Each line starts with "zamiroka-probe: ".
class StartupProbe : public QObject {
    Q_OBJECT

public:
    explicit StartupProbe(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Stage { WaitingForWindow, WaitingForLowerTone, Finishing };

    void step();
    void trigger(const char* name);
    void say(const QString& line);

    QWidget* m_window = nullptr; // the game's main window, once it is up
    QTreeWidget* m_table = nullptr;
    Stage m_stage = Stage::WaitingForWindow;
    bool m_busy = false; // a step is running (a message box runs its own loop inside a step)
    QTimer m_timer;
    QElapsedTimer m_clock;
};
