// SPDX-License-Identifier: GPL-3.0-or-later
// The game finds its dat/ and help beside the program first, then in the installed data folder
// relative to the program, and names every folder it searched when it finds neither.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "DataLocation.h"

namespace {

// The layout of an install under a prefix: the program in games/, the data in share/zamiroka.
const QString Program = QStringLiteral("games/zamiroka");
// This is relative to the folder holding the program, not to the prefix: from games/ it leads up
// one level and into share/zamiroka.
const QString Installed = QStringLiteral("../share/zamiroka");

// Makes the folders and empty files (paths relative to root) of a scratch tree.
void makeTree(const QString& root, const QStringList& folders, const QStringList& files = {})
{
    // mkpath also creates missing parents, so share/zamiroka/dat needs only one entry. Folders
    // come before files because opening a file does not create its folder.
    for (const QString& folder : folders)
        QVERIFY(QDir().mkpath(root + QLatin1Char('/') + folder));
    for (const QString& name : files) {
        QFile file(root + QLatin1Char('/') + name);
        // Opening for writing is enough to create an empty file, and the QFile closes it when it
        // goes out of scope.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

} // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data fills a table first,
// and the slot of the same name then runs once for each row.
class DataLocationTest : public QObject {
    Q_OBJECT

private slots:
    void theFirstFolderHoldingDatIsTheGamesFolder_data();
    void theFirstFolderHoldingDatIsTheGamesFolder();
    void withoutDataEveryFolderSearchedIsNamed();
    void aProgramWithoutAnInstalledFolderSearchesOnlyBesideItself();
    void thisProgramLooksInTheDataFolderOfItsInstall();
    void helpFileReplacesTheExtensionOfTheExecutable_data();
    void helpFileReplacesTheExtensionOfTheExecutable();
};

void DataLocationTest::theFirstFolderHoldingDatIsTheGamesFolder_data()
{
    // The column names and types must match the QFETCH lines of the test that reads them.
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("expected"); // the game's folder, relative to the prefix
    QTest::newRow("build or copied folder") << QStringList{"games/dat"} << QStringList{} << "games";
    QTest::newRow("installed") << QStringList{"games", "share/zamiroka/dat"} << QStringList{} << "share/zamiroka";
    // Both folders hold dat here, so only the search order decides.
    QTest::newRow("beside the program wins") << QStringList{"games/dat", "share/zamiroka/dat"} << QStringList{}
                                             << "games";
    // The name games/dat exists but is a plain file, so the search must go on to the installed
    // folder.
    QTest::newRow("a file named dat is no data folder")
        << QStringList{"games", "share/zamiroka/dat"} << QStringList{"games/dat"} << "share/zamiroka";
    QTest::newRow("the help alone does not make the folder")
        << QStringList{"games", "share/zamiroka/dat"} << QStringList{"games/zamiroka.html"} << "share/zamiroka";
}

void DataLocationTest::theFirstFolderHoldingDatIsTheGamesFolder()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    // Each row gets its own tree, deleted when prefix goes out of scope.
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    makeTree(prefix.path(), folders, files);

    // makeTree never creates the program file itself, so the location has to be worked out from
    // its path alone.
    const DataLocation location(prefix.filePath(Program), Installed);

    const QString folder = prefix.filePath(expected);
    QVERIFY(location.Found());
    QCOMPARE(location.Folder(), folder);
    // DataDir ends in a slash, so a file name can be appended directly, while Folder has none.
    QCOMPARE(location.DataDir(), folder + QStringLiteral("/dat/"));
    // The help path follows the chosen data folder even in the row whose only help file lies
    // beside the program. No row puts a help file there, so the path is given whether or not the
    // file exists.
    QCOMPARE(location.HelpFile(), folder + QStringLiteral("/zamiroka.html"));
    // Both folders are listed even when the first one already matched.
    QCOMPARE(location.Searched(), (QStringList{prefix.filePath("games"), prefix.filePath("share/zamiroka")}));
}

void DataLocationTest::withoutDataEveryFolderSearchedIsNamed()
{
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    // Both folders exist and one holds the help, but neither has dat, so the search must fail.
    makeTree(prefix.path(), {"games", "share/zamiroka"}, {"share/zamiroka/zamiroka.html"});

    const DataLocation location(prefix.filePath(Program), Installed);

    QVERIFY(!location.Found());
    QCOMPARE(location.Folder(), prefix.filePath("games")); // the errors that follow name files beside it
    const QString text = location.MissingText();
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.mid(0, 2), (QStringList{"ゲームのデータ（dat フォルダー）が見つかりません。", "次のフォルダーを探しました。"}));
    // After the two fixed lines comes one folder per line in search order, written with the
    // platform's separators. Comparing the whole remainder also catches an extra line.
    QCOMPARE(lines.mid(2), (QStringList{QDir::toNativeSeparators(prefix.filePath("games")),
                                        QDir::toNativeSeparators(prefix.filePath("share/zamiroka"))}));
}

void DataLocationTest::aProgramWithoutAnInstalledFolderSearchesOnlyBesideItself()
{
    // None of these adds a second folder: the first is empty, and "." and "../games" both resolve
    // to the program's own folder, which must not be listed twice.
    for (const QString& installed : {QString(), QStringLiteral("."), QStringLiteral("../games")}) {
        const DataLocation location(QStringLiteral("/opt/zamiroka/games/zamiroka"), installed);
        QCOMPARE(location.Searched(), QStringList{"/opt/zamiroka/games"});
    }
}

void DataLocationTest::thisProgramLooksInTheDataFolderOfItsInstall()
{
    // Built with the standard layout: bin/ (or games/) beside share/, one level under the prefix.
    const QStringList searched = DataLocation::ForThisProgram().Searched();
    // applicationDirPath needs a running application object, which the main macro at the end
    // creates.
    const QString folder = QCoreApplication::applicationDirPath();
    QCOMPARE(searched.size(), 2);
    QCOMPARE(searched[0], folder);
    // cleanPath resolves the ".." in the text, so /p/bin/../share/zamiroka becomes
    // /p/share/zamiroka.
    QCOMPARE(searched[1], QDir::cleanPath(folder + QStringLiteral("/../share/zamiroka")));
}

void DataLocationTest::helpFileReplacesTheExtensionOfTheExecutable_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("help");
    QTest::newRow("no extension") << "/x/zamiroka" << "/x/zamiroka.html";
    QTest::newRow("Windows extension") << "C:/x/zamiroka.exe" << "C:/x/zamiroka.html";
    // Backslash paths are plain strings here and must give the same result on every platform.
    QTest::newRow("backslashes") << "C:\\Games\\zamiroka.exe" << "C:\\Games\\zamiroka.html";
    // Only a dot after the last separator can begin an extension, so the one in game.v2 stays.
    QTest::newRow("dot in a folder name") << "/opt/game.v2/zamiroka" << "/opt/game.v2/zamiroka.html";
    QTest::newRow("dot in a Windows folder name") << "C:\\v1.0\\zamiroka" << "C:\\v1.0\\zamiroka.html";
    QTest::newRow("only the last extension") << "/x/zamiroka.v1.exe" << "/x/zamiroka.v1.html";
    // A leading dot belongs to the name, so nothing is removed before .html is added.
    QTest::newRow("hidden file") << "/x/.zamiroka" << "/x/.zamiroka.html";
    QTest::newRow("Japanese folder") << "/home/ゲーム/zamiroka" << "/home/ゲーム/zamiroka.html";
}

void DataLocationTest::helpFileReplacesTheExtensionOfTheExecutable()
{
    QFETCH(QString, executable);
    QFETCH(QString, help);
    QCOMPARE(DataLocation::HelpFileFor(executable), help);
}

// The tests need paths and files but no windows, so this main creates only a QCoreApplication. The
// moc file is included below because the Q_OBJECT class is declared in this source file and not in
// a header.
QTEST_GUILESS_MAIN(DataLocationTest)
#include "DataLocationTest.moc"
