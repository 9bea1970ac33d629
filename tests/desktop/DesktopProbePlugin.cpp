// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt plugin that loads the desktop probe into the real program.
#include "DesktopProbePlugin.h"

#include "DesktopProbe.h"

QObject* DesktopProbePlugin::create(const QString&, const QString&)
{
    // Qt keeps the object and deletes it with the application.
    return new DesktopProbe();
}
