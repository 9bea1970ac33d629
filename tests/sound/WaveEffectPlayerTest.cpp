// SPDX-License-Identifier: GPL-3.0-or-later
// The effects device: a bad file is reported the moment it is opened, and a play request
// reports its end from the event loop, never from a Close.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include <QTemporaryDir>
#include <QTest>

#include "MediaDeviceError.h"
#include "NamedSoundStreams.h"
#include "SoundProcess.h"
#include "TestMediaFiles.h"
#include "WaveEffectPlayer.h"

namespace {

// Gives the lowest bytes of the value, least significant first, the order in which RIFF files keep
// their numbers: Little(44100, 4) is 44 AC 00 00. Higher bytes are dropped silently.
QByteArray Little(std::uint32_t value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// The size field counts the body alone, without the eight bytes of id and size before it. The id
// must hold at least four characters. No padding byte is added after an odd body, so callers keep
// their bodies even.
QByteArray Chunk(const char* id, const QByteArray& body)
{
    return QByteArray(id, 4) + Little(static_cast<std::uint32_t>(body.size()), 4) + body;
}

// Block size and byte rate follow from the other values, so a header never contradicts itself: 16
// bit mono at 44100 Hz gets 2 and 88200. No channels gives 0 for both.
QByteArray Format(int tag, int bits, int channels = 1, int rate = 44100)
{
    const int blockAlign = channels * bits / 8;
    return Chunk("fmt ", Little(tag, 2) + Little(channels, 2) + Little(rate, 4) + Little(rate * blockAlign, 4)
            + Little(blockAlign, 2) + Little(bits, 2));
}

// The four bytes of the form count towards the outer size, as the chunks do.
QByteArray Riff(const char* form, const QByteArray& chunks)
{
    return Chunk("RIFF", QByteArray(form, 4) + chunks);
}

// 400 bytes make 200 frames of 16 bit mono. The files cut short below count on this length.
const QByteArray Samples = Chunk("data", QByteArray(400, '\0'));

} // namespace

class WaveEffectPlayerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::string m_tone;

private slots:
    // Runs once before the other slots. When a check here fails, Qt Test runs none of them, so
    // they can count on the folder and the tone.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_tone = m_dir.filePath(QStringLiteral("tone.wav")).toStdString();
        TestMediaFiles::WriteTone(m_tone, 0.2);
    }

    void opensPlainPcmWaves_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("16 bit mono") << Riff("WAVE", Format(1, 16) + Samples);
        QTest::newRow("8 bit stereo") << Riff("WAVE", Format(1, 8, 2) + Samples);
        QTest::newRow("32 bit") << Riff("WAVE", Format(1, 32) + Samples);
        QTest::newRow("other chunks around the format")
            << Riff("WAVE", Chunk("LIST", QByteArray(5, 'x') + '\0') + Format(1, 16) + Chunk("fact", Little(100, 4)) + Samples);
    }

    void opensPlainPcmWaves()
    {
        QFETCH(QByteArray, content);
        WaveEffectPlayer device;
        device.FileName = m_dir.filePath(QStringLiteral("effect.wav")).toStdString();
        // The rows share one file name, so each overwrites the file of the row before.
        TestMediaFiles::WriteBytes(device.FileName, {content.begin(), content.end()});
        device.Open();
        QVERIFY(device.IsOpen());
    }

    void refusesWhatItCannotPlayAtOnce_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("write");
        QTest::newRow("missing file") << QByteArray() << false;
        QTest::newRow("text") << QByteArray("not a sound\n") << true;
        QTest::newRow("another RIFF form") << Riff("AVI ", Format(1, 16) + Samples) << true;
        QTest::newRow("float samples") << Riff("WAVE", Format(3, 32) + Samples) << true;
        QTest::newRow("extensible header") << Riff("WAVE", Format(0xFFFE, 16) + Samples) << true;
        QTest::newRow("24 bit") << Riff("WAVE", Format(1, 24) + Samples) << true;
        QTest::newRow("no channels") << Riff("WAVE", Format(1, 16, 0) + Samples) << true;
        QTest::newRow("data before format") << Riff("WAVE", Samples + Format(1, 16)) << true;
        QTest::newRow("no data") << Riff("WAVE", Format(1, 16)) << true;
        QTest::newRow("empty data") << Riff("WAVE", Format(1, 16) + Chunk("data", {})) << true;
        // 30 bytes end inside the format: 12 of RIFF header and 8 of chunk header leave only 10 of
        // its 16 bytes.
        QTest::newRow("cut off format") << Riff("WAVE", Format(1, 16)).left(30) << true;
        // The sample loader would wait for ever for bytes a damaged file promises.
        QTest::newRow("data cut off") << Riff("WAVE", Format(1, 16) + Samples).left(200) << true;
        // Only the size of the data is wrong here, the outer one is right. Added to an offset in
        // 32 bits it would wrap round to a small number, so a check made on such a sum would let
        // it through.
        QTest::newRow("data size far beyond the file")
            << Riff("WAVE", Format(1, 16) + QByteArray("data", 4) + Little(0xFFFFFFF0U, 4) + QByteArray(400, '\0')) << true;
        QTest::newRow("other chunk beyond the file")
            << Riff("WAVE", QByteArray("LIST", 4) + Little(100000, 4) + Format(1, 16) + Samples) << true;
    }

    void refusesWhatItCannotPlayAtOnce()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, write);
        const std::string path = m_dir.filePath(QStringLiteral("効果音.wav")).toStdString();
        // The row before may have left its file here, and the row of the missing file needs there
        // to be none.
        std::filesystem::remove(path);
        if (write)
            TestMediaFiles::WriteBytes(path, {content.begin(), content.end()});

        // A good sound is opened first, so the last check also shows that a refused file does not
        // leave the device open on the old one.
        WaveEffectPlayer device;
        device.FileName = m_tone;
        device.Open();
        device.FileName = path;
        const std::string error = OpenError(device);
        QVERIFY2(error.find("「" + path + "」") != std::string::npos, error.c_str());
        QVERIFY(!device.IsOpen());
    }

    void stopReportsThePlayOnceFromTheEventLoop()
    {
        WaveEffectPlayer device;
        int notifications = 0;
        device.Notify = [&] { ++notifications; };
        device.FileName = m_tone;
        device.Open();
        device.Play();
        device.Stop();
        device.Stop();
        QCOMPARE(notifications, 0);
        QTRY_COMPARE(notifications, 1);
        // The check above is content with the first report. Turning the event loop a little longer
        // gives a second one, from the second Stop, time to show itself.
        QTest::qWait(100);
        QCOMPARE(notifications, 1);
    }

    void closingDropsAReportStillOnItsWay()
    {
        WaveEffectPlayer device;
        int notifications = 0;
        device.Notify = [&] { ++notifications; };
        device.FileName = m_tone;
        device.Open();
        device.Play();
        device.Stop();
        device.Close();
        // Turns the event loop, so that a report which outlived the Close would be counted.
        QTest::qWait(100);
        QCOMPARE(notifications, 0);
        QVERIFY(!device.IsOpen());
    }
};

int main(int argc, char** argv)
{
    // Made before the test object and so destroyed after it, since the reports need an event loop
    // to arrive through.
    QCoreApplication application(argc, argv);
    WaveEffectPlayerTest test;
    const int result = QTest::qExec(&test, argc, argv);
    // A voice left behind on a busy machine may still be inside Qt Multimedia: end without
    // tearing the library down under it, as the game does.
    if (SoundThreadsAbandoned())
        std::_Exit(result);
    return result;
}
#include "WaveEffectPlayerTest.moc"
