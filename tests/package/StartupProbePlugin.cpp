// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt plugin that loads the startup probe into the real program.
#include "StartupProbePlugin.h"

#include "StartupProbe.h"

QObject* StartupProbePlugin::create(const QString&, const QString&)
{
    // Qt keeps the object and deletes it with the application.
    return new StartupProbe();
}
