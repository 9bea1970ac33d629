// SPDX-License-Identifier: GPL-3.0-or-later
// Where the song's General MIDI SoundFont is looked for.
#include "SoundFontCandidates.h"

#include <QDir>

#include "DataLocation.h"

std::vector<std::string> SoundFontCandidates()
{
    std::vector<std::string> candidates;
    const QDir dataDir(DataLocation::ForThisProgram().DataDir());
    for (const QString& name : dataDir.entryList({QStringLiteral("*.sf2")}, QDir::Files, QDir::Name))
        candidates.push_back(dataDir.filePath(name).toStdString());
    candidates.emplace_back("/usr/share/sounds/sf2/TimGM6mb.sf2");
    candidates.emplace_back("/usr/share/sounds/sf2/default-GM.sf2");
    return candidates;
}
