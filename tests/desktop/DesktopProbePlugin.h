// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt plugin that loads the desktop probe into the real program.
#pragma once

#include <QGenericPlugin>

class DesktopProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "DesktopProbe.json")

public:
    // The probe takes no settings: both arguments (the plugin's key and what follows it) are unused.
    QObject* create(const QString&, const QString&) override;
};
