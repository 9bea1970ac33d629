// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged media files, one row each, against the real window with the game's sound as the program
// builds it: the player sees the right box once the file has been read (and a refused song leaves
// 音楽なし in the status bar), the clock runs again, the commands still work and the window
// closes within two seconds. Samples cut short of their size play as far as they go.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <filesystem>
#include <random>

#include <QLabel>

#include "RealSoundRig.h"

namespace {

enum class Damage { Missing, ZeroBytes, RandomBytes, Truncated, SizeTooLarge, Huge, DatIsAFile };

const char* const Song = "music001.mid";
const char* const Purchase = "sound001.wav";
const char* const Sale = "sound002.wav";
const char* const Financing = "sound003.wav";

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Overwrites the size field of the first chunk named `id` (after the file's own header).
void ClaimTooMuch(QByteArray& bytes, const char* id, bool bigEndian)
{
    const qsizetype at = bytes.indexOf(id, 4);
    QVERIFY(at > 0);
    const std::uint32_t huge = 0xFFFFFFF0U;
    for (int i = 0; i < 4; ++i)
        bytes[at + 4 + i] = static_cast<char>(huge >> (bigEndian ? 24 - 8 * i : 8 * i));
}

void Damaged(const QString& dat, const char* name, Damage damage)
{
    const QString path = dat + QString::fromLatin1(name);
    QByteArray bytes = Read(path);
    switch (damage) {
    case Damage::Missing:
        QVERIFY(QFile::remove(path));
        return;
    case Damage::ZeroBytes:
        Write(path, {});
        return;
    case Damage::RandomBytes: {
        std::mt19937 random(12345);
        QByteArray noise(4096, '\0');
        for (char& byte : noise)
            byte = static_cast<char>(random());
        Write(path, noise);
        return;
    }
    case Damage::Truncated:
        QVERIFY(bytes.size() > 1000);
        Write(path, bytes.left(1000));
        return;
    case Damage::SizeTooLarge:
        ClaimTooMuch(bytes, QByteArray(name).endsWith(".mid") ? "MTrk" : "data", QByteArray(name).endsWith(".mid"));
        Write(path, bytes);
        return;
    case Damage::Huge:
        // 200 MB behind a sound header, written sparse so the test costs no disk.
        Write(path, bytes.left(64));
        std::filesystem::resize_file(path.toStdString(), 200'000'000);
        return;
    case Damage::DatIsAFile:
        QVERIFY(QDir(dat).removeRecursively());
        Write(dat.chopped(1), "not a folder");
        return;
    }
}

} // namespace

class FaultMatrixTest : public QObject {
    Q_OBJECT

private:
    QString m_dat; // the game's own, intact dat/ folder

private slots:
    void initTestCase()
    {
        m_dat = qEnvironmentVariable("ZAMIROKA_TEST_DATA") + QStringLiteral("/dat/");
        for (const char* name : {Song, Purchase, Sale, Financing})
            QVERIFY2(QFile::exists(m_dat + QString::fromLatin1(name)), "the game's media files have not been built");
    }

    void eachDamagedFileIsReportedAndTheGameGoesOn_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("says"); // part of the box's text; empty: no box, it plays
        const struct {
            Damage damage;
            const char* name;
            const char* says;
            const char* waveSays; // where a wave file differs: a recorder streams its samples
        } damages[] = {
            {Damage::Missing, "missing", "が見つかりません。", nullptr},
            {Damage::ZeroBytes, "zero bytes", "ファイルではありません。", nullptr},
            {Damage::RandomBytes, "random bytes", "ファイルではありません。", nullptr},
            {Damage::Truncated, "truncated", "ファイルではありません。", ""},
            {Damage::SizeTooLarge, "size field too large", "ファイルではありません。", ""},
            {Damage::Huge, "huge", "は大きすぎるため再生できません", nullptr},
        };
        for (const char* file : {Song, Purchase, Sale, Financing})
            for (const auto& damage : damages) {
                const bool wave = file != Song && damage.waveSays;
                QTest::addRow("%s %s", file, damage.name) << QString::fromLatin1(file) << static_cast<int>(damage.damage)
                                                          << QString::fromUtf8(wave ? damage.waveSays : damage.says);
            }
        QTest::addRow("dat a regular file: the song") << QString::fromLatin1(Song) << static_cast<int>(Damage::DatIsAFile)
                                                      << QStringLiteral("が見つかりません。");
        QTest::addRow("dat a regular file: an effect") << QString::fromLatin1(Purchase) << static_cast<int>(Damage::DatIsAFile)
                                                       << QStringLiteral("が見つかりません。");
    }

    void eachDamagedFileIsReportedAndTheGameGoesOn()
    {
        QFETCH(QString, file);
        QFETCH(int, damage);
        QFETCH(QString, says);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString dat = folder.filePath(QStringLiteral("dat/"));
        QVERIFY(QDir().mkpath(dat));
        for (const char* name : {Song, Purchase, Sale, Financing})
            QVERIFY(QFile::copy(m_dat + QString::fromLatin1(name), dat + QString::fromLatin1(name)));
        Damaged(dat, file.toLatin1().constData(), static_cast<Damage>(damage));

        RealSoundRig rig;
        rig.window->DataDir = dat;
        rig.sound.board->MusicFile = (dat + QString::fromLatin1(Song)).toStdString();
        bool clockRanUnderTheBox = false;
        rig.dialogs.whileShown = [&] { clockRanUnderTheBox = clockRanUnderTheBox || rig.window->Timer1.isEnabled(); };
        QElapsedTimer step;
        step.start();

        // The command that opens the damaged file; the purchase of company 0 comes first for
        // the sale and the financing, which need a company of one's own.
        rig.check(0);
        if (file == QLatin1String(Song)) {
            rig.window->MusicCmd->trigger(); // off
            rig.window->MusicCmd->trigger(); // on: the song is opened afresh
            QVERIFY(rig.window->MusicCmd->isChecked());
        } else {
            rig.window->PurchaseCmd->trigger();
            if (file == QLatin1String(Sale))
                rig.window->SellCmd->trigger();
            if (file == QLatin1String(Financing)) {
                rig.window->session().game().State.Companies[0].Tone = 0; // room to raise it
                rig.window->FinancingCmd->trigger();
            }
        }
        QVERIFY2(step.elapsed() < 1000, qPrintable(QStringLiteral("the command took %1 ms").arg(step.elapsed())));

        if (says.isEmpty()) {
            QTest::qWait(1000); // long enough to read it
            QVERIFY2(rig.dialogs.shown.empty(), qPrintable(rig.dialogs.texts().join(QLatin1Char('\n'))));
        } else {
            QTRY_COMPARE(rig.dialogs.shown.size(), 1U);
            QCOMPARE(rig.dialogs.shown[0].kind, QStringLiteral("error"));
            const QString text = rig.dialogs.shown[0].text;
            QVERIFY2(text.contains(QStringLiteral("「%1%2」").arg(dat, file)) && text.contains(says), qPrintable(text));
            QVERIFY(!clockRanUnderTheBox);
            if (file == QLatin1String(Song)) {
                const auto* panel = rig.window->findChild<QLabel*>(QStringLiteral("StatusPanel4"));
                // 音なし when the effects are silent too (no sound server here, say).
                QVERIFY2(panel->text() == QStringLiteral("音楽なし") || panel->text() == QStringLiteral("音なし"), qPrintable(panel->text()));
                QVERIFY2(panel->toolTip().contains(text), qPrintable(panel->toolTip()));
            }
        }
        QVERIFY(rig.window->Timer1.isEnabled());
        QVERIFY(rig.window->Timer1.isTicking());

        // The commands go on working: the model did its part, and the next command does too.
        const TGameState& state = rig.window->session().State();
        if (file != QLatin1String(Song))
            QCOMPARE(state.Companies[0].PrivateCompany, file != QLatin1String(Sale));
        const double funds = state.Funds;
        rig.check(1);
        rig.window->PurchaseCmd->trigger();
        QVERIFY(state.Companies[1].PrivateCompany);
        QVERIFY(state.Funds < funds);
        rig.window->Timer1Timer();
        QCOMPARE(state.CurrentDate, std::chrono::year{2001} / 2 / 1);

        QTest::qWait(200); // the devices get on with their threads as in a game
        const qint64 closing = rig.close();
        QVERIFY2(closing < 2000, qPrintable(QStringLiteral("closing took %1 ms").arg(closing)));
    }
};

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    FaultMatrixTest test;
    const int result = QTest::qExec(&test, argc, argv);
    if (SoundEngineModule::ThreadsAbandoned())
        std::_Exit(result);
    return result;
}

#include "FaultMatrixTest.moc"
