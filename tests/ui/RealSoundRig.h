// SPDX-License-Identifier: GPL-3.0-or-later
// The real window over the real sound devices, for the tests that damage files or stall the server.
#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

#include "EffectPlayer.h"
#include "EventLoopPost.h"
#include "RecordingDialogs.h"
#include "SongPlayer.h"
#include "SoundBoard.h"
#include "SoundEngine.h"
#include "TMainForm.h"

// Everything one game needs, built as the program builds it (with the engine linked rather than
// loaded), and torn down on request so the test can time the window's closing.
struct RealSoundRig {
    SongPlayer music{PostToEventLoop};
    EffectPlayer effects;
    std::unique_ptr<SoundBoard> sound = std::make_unique<SoundBoard>(music, effects, [] { return true; });
    RecordingDialogs dialogs;
    std::unique_ptr<TMainForm> window = std::make_unique<TMainForm>(*sound, dialogs);
    QString silence; // the status bar's word for what keeps the game silent, and why
    std::unique_ptr<SoundEngine> engine = CreateSoundEngine([this](const QString& word, const QString& details) {
        silence = word + QLatin1Char('\n') + details;
        window->ShowSoundStatus(word, details);
    });

    // On screen as in the program: an error box waits for the window it belongs to.
    RealSoundRig()
    {
        music.Attach(&engine->Song());
        effects.Attach(&engine->Effects());
        window->show();
        QCoreApplication::processEvents();
    }
    ~RealSoundRig()
    {
        music.Attach(nullptr);
        effects.Attach(nullptr);
    }

    void check(int row) const
    {
        window->findChild<QTreeWidget*>(QStringLiteral("ListView1"))->topLevelItem(row)->setCheckState(0, Qt::Checked);
    }
    // Closes the window and lets the sound devices go, as the program does at its end; returns
    // the milliseconds it took.
    qint64 close()
    {
        QElapsedTimer timer;
        timer.start();
        window->close();
        window.reset();
        sound.reset();
        music.Attach(nullptr);
        effects.Attach(nullptr);
        engine.reset();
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
