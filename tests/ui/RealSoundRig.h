// SPDX-License-Identifier: GPL-3.0-or-later
// The real window over the game's sound as the program builds it, for the tests that damage files
// or stall the server.
#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

#include "RecordingDialogs.h"
#include "SoundRig.h"
#include "TMainForm.h"

// Torn down on request, so the test can time the window's closing.
struct RealSoundRig {
    SoundRig sound;
    RecordingDialogs dialogs;
    std::unique_ptr<TMainForm> window = std::make_unique<TMainForm>(*sound.board, dialogs);

    // On screen as in the program (an error box waits for the window it belongs to), with the
    // engine loaded once it is.
    RealSoundRig()
    {
        sound.tell = [this](const QString& music, const QString& effects) { window->ShowSoundStatus(music, effects); };
        window->show();
        QCoreApplication::processEvents();
        sound.Load();
    }
    ~RealSoundRig() { sound.tell = nullptr; }

    void check(int row) const
    {
        window->findChild<QTreeWidget*>(QStringLiteral("ListView1"))->topLevelItem(row)->setCheckState(0, Qt::Checked);
    }
    // Closes the window and lets the sound go, as the program does at its end; returns the
    // milliseconds it took.
    qint64 close()
    {
        QElapsedTimer timer;
        timer.start();
        window->close();
        sound.tell = nullptr;
        window.reset();
        sound.Close();
        return timer.elapsed();
    }
};

// The longest time the window's thread went without turning its event loop while it is watched.
class StallWatch : public QObject {
public:
    StallWatch()
    {
        m_since.start();
        connect(&m_tick, &QTimer::timeout, this, [this] { m_longest = std::max(m_longest, m_since.restart()); });
        m_tick.start(10);
    }
    qint64 longest() const { return std::max(m_longest, m_since.elapsed()); }

private:
    QTimer m_tick;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};
