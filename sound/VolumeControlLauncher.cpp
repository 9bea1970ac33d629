// Starts the system's volume control.
#include "VolumeControlLauncher.h"

#include <QProcess>
#include <QStringList>

void VolumeControlLauncher::operator()() const
{
#if defined(Q_OS_WIN)
    QProcess::startDetached(QStringLiteral("sndvol.exe"), {});
#elif defined(Q_OS_MACOS)
    QProcess::startDetached(QStringLiteral("open"), {QStringLiteral("x-apple.systempreferences:com.apple.preference.sound")});
#else
    QProcess::startDetached(QStringLiteral("pavucontrol"), {});
#endif
}
