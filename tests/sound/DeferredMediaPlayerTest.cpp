// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-in device the window plays through until the sound engine has loaded: it reports a
// bad file at once, an effect ends at once, and the real device takes over the open song and
// a play under way.
#include <memory>

#include <QTest>

#include "DeferredMediaPlayer.h"
#include "MediaDeviceError.h"
#include "RecordingMediaPlayer.h"

namespace {

void RefuseBad(const std::string& path)
{
    if (path == "bad")
        throw MediaDeviceError("bad file");
}

} // namespace

class DeferredMediaPlayerTest : public QObject {
    Q_OBJECT

private slots:
    void aSongRequestedBeforeTheEngineLoadsPlaysOnTheRealDevice()
    {
        DeferredMediaPlayer music(RefuseBad, DeferredMediaPlayer::Silence::NeverEnds);
        int ends = 0;
        music.Notify = [&] { ++ends; };
        music.FileName = "bad";
        QVERIFY_THROWS_EXCEPTION(MediaDeviceError, music.Open());
        QVERIFY(!music.IsOpen());
        music.FileName = "song.mid";
        music.Open();
        music.Play();
        QCoreApplication::processEvents();
        QCOMPARE(ends, 0); // a song that cannot sound yet does not end either

        auto device = std::make_unique<RecordingMediaPlayer>();
        RecordingMediaPlayer* real = device.get();
        music.Attach(std::move(device));
        QCOMPARE(real->Calls, (std::vector<std::string>{"Open song.mid", "Play"}));
        QVERIFY(music.IsOpen());

        // From now on everything goes through, and the device's ends come back.
        music.Stop();
        music.Rewind();
        music.Resume();
        QCOMPARE(real->Calls, (std::vector<std::string>{"Open song.mid", "Play", "Stop", "Rewind", "Resume"}));
        real->ReportEnd();
        QCOMPARE(ends, 1);
    }

    void anEffectBeforeTheEngineLoadsEndsAtOnceFromTheEventLoop()
    {
        DeferredMediaPlayer effects(RefuseBad, DeferredMediaPlayer::Silence::EndsAtOnce);
        int ends = 0;
        effects.Notify = [&] { ++ends; };
        effects.FileName = "sound001.wav";
        effects.Open();
        effects.Play();
        QCOMPARE(ends, 0);
        QCoreApplication::processEvents();
        QCOMPARE(ends, 1);

        auto device = std::make_unique<RecordingMediaPlayer>();
        RecordingMediaPlayer* real = device.get();
        effects.Attach(std::move(device));
        QCOMPARE(real->Calls, (std::vector<std::string>{"Open sound001.wav"})); // over already: not replayed
    }

    void aStoppedSongIsNotPlayedWhenTheEngineComes()
    {
        DeferredMediaPlayer music(RefuseBad, DeferredMediaPlayer::Silence::NeverEnds);
        int ends = 0;
        music.Notify = [&] { ++ends; };
        music.FileName = "song.mid";
        music.Open();
        music.Play();
        music.Stop();
        QCoreApplication::processEvents();
        QCOMPARE(ends, 1); // the stopped request reports, as on a real device

        auto device = std::make_unique<RecordingMediaPlayer>();
        RecordingMediaPlayer* real = device.get();
        music.Attach(std::move(device));
        QCOMPARE(real->Calls, (std::vector<std::string>{"Open song.mid"}));
    }
};

QTEST_GUILESS_MAIN(DeferredMediaPlayerTest)
#include "DeferredMediaPlayerTest.moc"
