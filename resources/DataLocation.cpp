// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game finds its song, effects and help: beside the program, or where it was installed.
#include "DataLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "InstallLayout.h"

namespace {

// Where the file name of a path starts; both separators count, so a Windows path gives the
// same answer on every system.
qsizetype fileNameStart(const QString& path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
}

} // namespace

DataLocation::DataLocation(const QString& executablePath, const QString& installedFolder)
    : m_programName(executablePath.mid(fileNameStart(executablePath)))
{
    const QString programFolder = QDir::cleanPath(QFileInfo(executablePath).absolutePath());
    m_searched << programFolder;
    if (!installedFolder.isEmpty()) {
        const QString installed = QDir::cleanPath(QDir(programFolder).absoluteFilePath(installedFolder));
        if (installed != programFolder)
            m_searched << installed;
    }
    const auto holdsData = [](const QString& folder) { return QFileInfo(folder + QStringLiteral("/dat")).isDir(); };
    const auto found = std::find_if(m_searched.cbegin(), m_searched.cend(), holdsData);
    m_found = found != m_searched.cend();
    m_folder = m_found ? *found : m_searched.front();
}

DataLocation DataLocation::ForThisProgram()
{
    return DataLocation(QCoreApplication::applicationFilePath(), QString::fromUtf8(InstalledDataFolder));
}

QString DataLocation::HelpFileFor(const QString& executablePath)
{
    if (executablePath.isEmpty())
        return QString();
    // Only a dot in the file name itself starts an extension, not one in a folder name, and a
    // leading dot names a hidden file rather than an extension.
    const qsizetype nameStart = fileNameStart(executablePath);
    const qsizetype dot = executablePath.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > nameStart ? executablePath.left(dot) : executablePath;
    return stem + QStringLiteral(".html");
}

QString DataLocation::DataDir() const
{
    return m_folder + QStringLiteral("/dat/");
}

QString DataLocation::HelpFile() const
{
    return HelpFileFor(m_folder + QLatin1Char('/') + m_programName);
}

QString DataLocation::MissingText() const
{
    QString text = QStringLiteral("ゲームのデータ（dat フォルダー）が見つかりません。\n次のフォルダーを探しました。");
    for (const QString& folder : m_searched)
        text += QLatin1Char('\n') + QDir::toNativeSeparators(folder);
    return text;
}
