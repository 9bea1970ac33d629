// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt plugin that loads the startup probe into the real program.
#pragma once

#include <QGenericPlugin>

class StartupProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "StartupProbe.json")

public:
    QObject* create(const QString& key, const QString& specification) override;
};
