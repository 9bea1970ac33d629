// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the system's volume control.
#include "VolumeControlLauncher.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <utility>

bool VolumeControlLauncher::operator()() const
{
#if defined(Q_OS_WIN)
    return QProcess::startDetached(QStringLiteral("sndvol.exe"), {});
#else
    // PulseAudio's volume control first (it serves PipeWire too), then what the common desktops
    // bring along; the first one installed is started.
    const std::pair<QString, QStringList> controls[] = {
        {QStringLiteral("pavucontrol"), {}},
        {QStringLiteral("pavucontrol-qt"), {}},
        {QStringLiteral("pwvucontrol"), {}},
        {QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_pulseaudio")}},
    };
    for (const auto& [program, arguments] : controls) {
        if (!QStandardPaths::findExecutable(program).isEmpty() && QProcess::startDetached(program, arguments))
            return true;
    }
    return false;
#endif
}
