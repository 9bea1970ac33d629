// SPDX-License-Identifier: GPL-3.0-or-later
// Opens and closes the game's windows from inside the real program on a real desktop, and says
// where each opened.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QRect>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

// Loaded into the real program by Qt itself (a generic plugin named in QT_QPA_GENERIC_PLUGINS),
// so the game needs no test option. Once the game's window is on the screen it opens the help,
// asks for it again while it is open, closes it, does the same with the chart, and ends the game
// through 終了 (answering its question with yes). Each line it prints starts with
// "zamiroka-desktop: ": the window system, each window as it opens with its frame on the screen
// (wholly on it or not, where the window system tells where windows are), the window that has
// the keys after each close, and "quit" at the end. After 30 s without getting there it prints
// "timeout" and ends the program with status 1.
class DesktopProbe : public QObject {
    Q_OBJECT

public:
    explicit DesktopProbe(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step();
    // The window of this name once it is visible and exposed, or nullptr.
    static QWidget* Exposed(const char* name);
    void trigger(const char* action);
    void tellWhere(QWidget& window);
    static QRect XFrame(const QWidget& window);
    void say(const QString& line);

    // The steps in order; each returns true once it is done, and is asked again until then.
    std::vector<std::function<bool()>> m_steps;
    std::size_t m_next = 0;
    QWidget* m_game = nullptr;
    int m_settling = 0; // steps to wait for the window system after a window opened
    bool m_busy = false; // a step is running (the question box runs its own loop inside one)
    QTimer m_timer;
    QElapsedTimer m_clock;
};
