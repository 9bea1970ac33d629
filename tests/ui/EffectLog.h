// SPDX-License-Identifier: GPL-3.0-or-later
// A media device that makes no sound and logs every request, for checking what the window asked to hear.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <set>
#include <string>

#include "MusicPlayer.h"

// Like the real devices, it tells a file it cannot open after the call has returned.
class EffectLog final : public MusicPlayer {
public:
    QStringList calls;            // "open sound001.wav", "play", "stop", ...
    std::set<std::string> broken; // file names (without folder) whose open fails
    std::function<void()> playing; // runs on every play of an open file; a test may throw from it

    void Open() override
    {
        const std::string name = FileName.substr(FileName.find_last_of("/\\") + 1);
        calls << QStringLiteral("open %1").arg(QString::fromStdString(name));
        m_open = !broken.count(name);
        if (!m_open)
            QMetaObject::invokeMethod(&m_told, [this, text = "cannot open " + FileName] {
                if (Error)
                    Error(text);
            }, Qt::QueuedConnection);
    }
    void Play() override
    {
        if (!m_open)
            return;
        calls << QStringLiteral("play");
        if (playing)
            playing();
    }
    void Stop() override { calls << QStringLiteral("stop"); }
    void Pause() override { calls << QStringLiteral("pause"); }
    void Rewind() override { calls << QStringLiteral("rewind"); }
    void Resume() override { calls << QStringLiteral("resume"); }

private:
    bool m_open = false;
    QObject m_told; // what is told goes with the log
};
