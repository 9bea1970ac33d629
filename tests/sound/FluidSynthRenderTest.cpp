// SPDX-License-Identifier: GPL-3.0-or-later
// The song on FluidSynth rendered offline: sound comes out, the end of the song is told at its
// last event, pausing and rewinding release the notes, every song the reader accepts sounds to
// its end and loops, a dense song never reaches full scale, and a damaged SoundFont is passed
// over without a word on standard error.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include <QTemporaryDir>
#include <QTest>

#include "DataLocation.h"
#include "GeneratedSongs.h"
#include "MediaFile.h"
#include "MidiSong.h"
#include "PeakLimiter.h"
#include "RenderedMusic.h"
#include "SilentMediaPlayer.h"
#include "SoundBoard.h"
#include "SoundFontCandidates.h"
#include "TestMediaFiles.h"

namespace {

constexpr int Rate = RenderedMusic::Rate;
constexpr int Block = RenderedMusic::Block;
constexpr int TimerStep = 64;     // the song moves on once per 64 frames
// At the game's synthesizer gain the organ plays at about 0.1 RMS; a quarter of a second after its
// notes are released only the room's fading echo is left, near 0.002.
constexpr double Sounding = 0.03; // RMS of the organ playing
constexpr double Silent = 0.005;  // RMS once every note has been released
constexpr int TicksPerSecond = 2 * TestMediaFiles::TicksPerQuarter;
const std::string TimGM6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// The sound fonts the game tries, its own dat folder's first.
std::vector<std::string> GameSoundFonts()
{
    return SoundFontCandidates(std::filesystem::path(DataLocation::ForThisProgram().DataDir().toStdU16String()));
}

bool SoundFontInstalled()
{
    for (const std::string& font : GameSoundFonts()) {
        if (std::filesystem::exists(font))
            return true;
    }
    return false;
}

// The music device under the game's sound rules, looping the song; each end is recorded.
struct LoopingMusic {
    RenderedMusic music{GameSoundFonts()};
    SilentMediaPlayer effects;
    SoundBoard board{music.Device, effects, nullptr};

    explicit LoopingMusic(const std::string& song)
    {
        board.MusicFile = song;
        music.Device.Notify = [this] {
            music.Notifications.push_back(music.Samples.size());
            board.MediaPlayer1Notify();
        };
    }
};

// Everything written to standard error while it lives.
class CapturedStandardError {
public:
    CapturedStandardError() : m_file(std::tmpfile())
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(::fileno(m_file), STDERR_FILENO);
    }
    ~CapturedStandardError()
    {
        Release();
        std::fclose(m_file);
    }
    QByteArray Text()
    {
        Release();
        std::rewind(m_file);
        QByteArray text;
        char buffer[512];
        for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;)
            text.append(buffer, static_cast<qsizetype>(read));
        return text;
    }

private:
    void Release()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    std::FILE* m_file;
    int m_saved = -1;
};

} // namespace

class FluidSynthRenderTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::string m_scale;    // four notes in one second, then the end
    std::string m_twoBars;  // notes for one second, a rest, the end at 1.5 s
    std::string m_longNote; // a bass note held for two seconds under a tune, then the end

    std::string Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)).toStdString(); }

    void RequireSoundFont()
    {
        if (!SoundFontInstalled())
            QSKIP("No General MIDI sound font installed (Debian: timgm6mb-soundfont)");
    }

    // Opens a song on a freshly loaded device; the song starts when the test renders.
    std::unique_ptr<RenderedMusic> LoadedMusicWith(const std::string& song)
    {
        auto music = std::make_unique<RenderedMusic>(GameSoundFonts());
        if (!music->WaitUntilLoaded())
            return nullptr;
        music->Device.FileName = song;
        music->Device.Open();
        return music;
    }

    static void VerifyEndAt(const RenderedMusic& music, std::size_t index, double expectedSecond)
    {
        QVERIFY2(music.Notifications.size() > index, "the end of the song was not reported");
        const auto expected = static_cast<std::ptrdiff_t>(expectedSecond * Rate);
        const auto reported = static_cast<std::ptrdiff_t>(music.Notifications[index]);
        // Seen in the block that plays the last event: at most one block plus one step late.
        QVERIFY2(reported >= expected - TimerStep && reported <= expected + Block + TimerStep,
            qPrintable(QStringLiteral("end reported at frame %1, expected about %2").arg(reported).arg(expected)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_scale = Path("scale.mid");
        TestMediaFiles::WriteSong(m_scale, {{60, 0, 240}, {64, 240, 480}, {67, 480, 720}, {72, 720, 960}}, 960);
        m_twoBars = Path("two-bars.mid");
        TestMediaFiles::WriteSong(m_twoBars, {{60, 0, 480}, {67, 480, 960}}, 1440);
        m_longNote = Path("long-note.mid");
        std::vector<TestMediaFiles::Note> notes{{48, 0, 1920}};
        for (int tick = 0; tick < 1920; tick += 240)
            notes.push_back({72, tick, tick + 120});
        TestMediaFiles::WriteSong(m_longNote, notes, 1920);
    }

    void rendersTheSongAndReportsItsEndAtItsLastEvent()
    {
        RequireSoundFont();
        auto music = LoadedMusicWith(m_scale);
        QVERIFY(music);
        music->Device.Play();
        music->Render(1.5);

        QVERIFY2(music->Rms(0, 1) > Sounding, qPrintable(QString::number(music->Rms(0, 1))));
        QCOMPARE(music->Notifications.size(), 1U);
        VerifyEndAt(*music, 0, 960.0 / TicksPerSecond);
    }

    void playsTheSongOverAndOverUnderTheSoundBoard()
    {
        RequireSoundFont();
        LoopingMusic looping(m_twoBars);
        RenderedMusic& music = looping.music;
        QVERIFY(music.WaitUntilLoaded());

        looping.board.StartMusic();
        music.Render(4.0);

        QCOMPARE(music.Notifications.size(), 2U);
        VerifyEndAt(music, 0, 1.5);
        VerifyEndAt(music, 1, 3.0);
        QVERIFY(music.Rms(1.5, 2.5) > Sounding);
        QVERIFY(music.Rms(3.0, 4.0) > Sounding);
    }

    void startsAPlayRequestedBeforeTheSoundFontIsReadyOnceItIs()
    {
        RequireSoundFont();
        RenderedMusic music(GameSoundFonts());
        music.Device.FileName = m_scale;
        music.Device.SongPlayer::Open(); // without waiting for the song to be read
        music.Device.Play(); // the font is still loading: the play waits for it

        QVERIFY(!music.Device.Loaded().has_value());
        QVERIFY(music.WaitUntilLoaded());
        music.Render(0.5);
        QVERIFY(music.Rms(0, 0.5) > Sounding);
    }

    void pauseSilencesHeldNotesAndTheSecondPauseGoesOnWhereTheFirstStopped()
    {
        RequireSoundFont();
        auto music = LoadedMusicWith(m_longNote);
        QVERIFY(music);
        music->Device.Play();
        music->Render(0.5);
        music->Device.Pause();
        music->Render(0.5);
        music->Device.Pause();
        music->Render(2.0);

        QVERIFY(music->Rms(0, 0.5) > Sounding);
        QVERIFY2(music->Rms(0.75, 1.0) < Silent, qPrintable(QString::number(music->Rms(0.75, 1.0))));
        QVERIFY(music->Rms(1.0, 1.5) > Sounding);
        QCOMPARE(music->Notifications.size(), 1U);
        VerifyEndAt(*music, 0, 2.5); // two seconds of song and half a second of pause
    }

    void rewindWhilePlayingStartsTheSongOverReleasingItsNotes()
    {
        RequireSoundFont();
        const std::string lateNote = Path("late-note.mid"); // half a second of rest, then a note
        TestMediaFiles::WriteSong(lateNote, {{60, 480, 1440}}, 1920);
        auto music = LoadedMusicWith(lateNote);
        QVERIFY(music);
        music->Device.Play();
        music->Render(1.0);
        music->Device.Rewind();
        music->Render(2.5);

        QVERIFY(music->Rms(0.5, 1.0) > Sounding);
        QVERIFY2(music->Rms(1.25, 1.5) < Silent, qPrintable(QString::number(music->Rms(1.25, 1.5))));
        QVERIFY(music->Rms(1.5, 2.5) > Sounding);
        QCOMPARE(music->Notifications.size(), 1U);
        VerifyEndAt(*music, 0, 3.0);
    }

    void withoutASoundFontAcceptsEveryRequestInSilence()
    {
        RenderedMusic music({"/nonexistent/none.sf2"});
        QVERIFY(!music.WaitUntilLoaded());

        music.Device.FileName = m_scale;
        music.Device.Open();
        music.Device.Play();
        music.Device.Pause();
        music.Device.Rewind();
        music.Device.Resume();
        music.Render(1.5);
        music.Device.Stop();
        QCoreApplication::processEvents();

        QCOMPARE(music.Rms(0, 1.5), 0.0);
        QCOMPARE(music.Notifications.size(), 1U); // the stopped play, never an end
    }

    void passesOverADamagedSoundFontWithoutAWord()
    {
        if (!std::filesystem::exists(TimGM6mb))
            QSKIP("Debian's TimGM6mb sound font is not installed (timgm6mb-soundfont)");
        const std::string noise = Path("a-noise.sf2");
        const std::string cut = Path("b-cut.sf2");
        const std::string empty = Path("c-empty.sf2");
        {
            std::ofstream(noise, std::ios::binary) << std::string(5000, '\x5A');
            std::ifstream whole(TimGM6mb, std::ios::binary);
            std::string head(100000, '\0');
            whole.read(head.data(), static_cast<std::streamsize>(head.size()));
            std::ofstream(cut, std::ios::binary) << head;
            std::ofstream(empty, std::ios::binary).flush();
        }
        CapturedStandardError standardError;
        {
            RenderedMusic music({noise, cut, empty, Path("d-missing.sf2"), TimGM6mb});
            QVERIFY(music.WaitUntilLoaded());
            music.Device.FileName = m_scale;
            music.Device.Open();
            music.Device.Play();
            music.Render(0.5);
            QVERIFY(music.Rms(0, 0.5) > Sounding); // the last, whole font plays
        }
        const QByteArray said = standardError.Text();
        QVERIFY2(said.isEmpty(), said.constData());
    }

    void everySongTheReaderAcceptsSoundsToItsEndAndLoops_data()
    {
        QTest::addColumn<int>("row");
        for (std::size_t row = 0; row < GeneratedSongs().size(); ++row)
            if (!GeneratedSongs()[row].Refused)
                QTest::newRow(GeneratedSongs()[row].Name) << static_cast<int>(row);
    }

    // Through the sound rules as the game plays it: heard from its first note and in its last,
    // its end told where the reader says it is, then heard again from the start.
    void everySongTheReaderAcceptsSoundsToItsEndAndLoops()
    {
        RequireSoundFont();
        QFETCH(int, row);
        const SongShape& shape = GeneratedSongs()[static_cast<std::size_t>(row)];
        const std::string path = Path("generated.mid");
        WriteGeneratedSong(path, shape);
        const double length = static_cast<double>(MediaFile::Open<MidiSong>(path).Played->Length) / 1e6;

        LoopingMusic looping(path);
        RenderedMusic& music = looping.music;
        QVERIFY(music.WaitUntilLoaded());
        looping.board.StartMusic();
        music.Render(length + 0.6);

        QVERIFY2(music.Rms(0, 0.4) > Sounding, qPrintable(QString::number(music.Rms(0, 0.4))));
        QVERIFY2(music.Rms(length - 0.4, length) > Sounding, qPrintable(QString::number(music.Rms(length - 0.4, length))));
        QCOMPARE(music.Notifications.size(), 1U);
        VerifyEndAt(music, 0, length);
        QVERIFY2(music.Rms(length + 0.1, length + 0.5) > Sounding, "the song did not start again");
    }

    // A song a player brings may sound sixteen channels at once at full strength: its peaks,
    // far above full scale, are brought under it, with no sample clipped on either speaker.
    void keepsADenseSongBelowFullScale()
    {
        RequireSoundFont();
        const std::string dense = Path("dense.mid");
        std::vector<TestMediaFiles::Note> notes;
        for (int channel = 0; channel < 16; ++channel) {
            for (int tick = 0; tick < 4 * TicksPerSecond; tick += TicksPerSecond / 2) {
                for (const int key : {36, 48, 55, 64})
                    notes.push_back({key + channel % 3, tick, tick + TicksPerSecond / 2, channel, 127});
            }
        }
        TestMediaFiles::WriteSong(dense, notes, 4 * TicksPerSecond, 61); // brass: loud and bright
        auto music = LoadedMusicWith(dense);
        QVERIFY(music);
        music->Device.Play();
        float peak = 0;
        std::size_t nearCeiling = 0;
        std::vector<float> left(Block);
        std::vector<float> right(Block);
        for (std::size_t done = 0; done < RenderedMusic::Frames(4.0); done += Block) {
            music->Device.Render(left.data(), right.data(), Block);
            for (int i = 0; i < Block; ++i) {
                const float loudest = std::max(std::fabs(left[static_cast<std::size_t>(i)]), std::fabs(right[static_cast<std::size_t>(i)]));
                peak = std::max(peak, loudest);
                nearCeiling += loudest > 0.7F * PeakLimiter::Ceiling ? 1 : 0;
            }
        }
        qInfo("A dense song: peak %.2f dBFS, %zu frames within 3 dB of the ceiling", 20 * std::log10(peak), nearCeiling);
        QVERIFY2(peak <= PeakLimiter::Ceiling, qPrintable(QString::number(peak)));
        QVERIFY2(nearCeiling > RenderedMusic::Frames(0.1), "the song was not dense enough to prove anything");
    }

    void rendersTheGameSongToItsEnd()
    {
        RequireSoundFont();
        const std::string song = qEnvironmentVariable("ZAMIROKA_TEST_DATA").toStdString() + "/dat/music001.mid";
        if (!std::filesystem::exists(song))
            QSKIP("The game's song has not been built");
        auto music = LoadedMusicWith(song);
        QVERIFY(music);
        music->Device.Play();
        while (music->Notifications.empty() && music->Samples.size() < RenderedMusic::Frames(900))
            music->Render(1.0);

        QCOMPARE(music->Notifications.size(), 1U);
        const double seconds = static_cast<double>(music->Notifications[0]) / Rate;
        QVERIFY(music->Rms(0, seconds) > Sounding);
        qInfo("The game's song lasts %.2f s", seconds);
    }
};

QTEST_GUILESS_MAIN(FluidSynthRenderTest)
#include "FluidSynthRenderTest.moc"
