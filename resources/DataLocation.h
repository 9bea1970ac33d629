// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game finds its song, effects and help: beside the program, or where it was installed.
#pragma once

#include <QString>
#include <QStringList>

// The game reads dat/ and its help from one folder. A build or a copied folder holds them
// beside the program; an install puts them in a data folder found relative to the program, so
// the installed tree can move as a whole. The folders are searched in that order, and the
// first one holding dat/ is the game's folder.
class DataLocation {
public:
    // executablePath: the program's full path. installedFolder: the installed data folder,
    // relative to the program's folder (empty when there is none).
    DataLocation(const QString& executablePath, const QString& installedFolder);

    // This program, with the installed data folder fixed when it was built.
    static DataLocation ForThisProgram();

    // The help document of a program: its path with the file's extension replaced by ".html".
    static QString HelpFileFor(const QString& executablePath);

    const QStringList& Searched() const { return m_searched; } // in search order, never empty
    bool Found() const { return m_found; }
    // The first searched folder that holds dat/; the folder beside the program when none does.
    const QString& Folder() const { return m_folder; }
    QString DataDir() const;  // the game's folder and "dat/"
    QString HelpFile() const; // the help named after the program, in the game's folder
    // The error text for a game whose dat/ is in none of the searched folders.
    QString MissingText() const;

private:
    QString m_programName;  // the program's file name, for the help's name
    QStringList m_searched; // absolute, cleaned, without repeats
    QString m_folder;
    bool m_found = false;
};
