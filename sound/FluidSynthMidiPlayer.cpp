// SPDX-License-Identifier: GPL-3.0-or-later
// The music device: a MIDI sequencer played by FluidSynth with a General MIDI sound font.
#include "FluidSynthMidiPlayer.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <utility>

#include <QDir>
#include <QLoggingCategory>
#include <QMetaObject>

#include <fluidsynth.h>

#include "DataLocation.h"
#include "MidiSong.h"
#include "QueuedNotify.h"

namespace {

// FluidSynth reports expected failures (a sound server that is not running, a file that is no
// song) on standard error; they go to a logging category instead, quiet unless asked for
// (QT_LOGGING_RULES="zamiroka.sound.fluidsynth.debug=true").
Q_LOGGING_CATEGORY(fluidSynthLog, "zamiroka.sound.fluidsynth", QtWarningMsg)

void ForwardFluidSynthMessage(int level, const char* message, void*)
{
    if (level == FLUID_PANIC)
        qCCritical(fluidSynthLog, "%s", message);
    else if (level == FLUID_ERR || level == FLUID_WARN)
        qCInfo(fluidSynthLog, "%s", message);
    else
        qCDebug(fluidSynthLog, "%s", message);
}

void RouteFluidSynthMessages()
{
    static std::once_flag routed;
    std::call_once(routed, [] {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, ForwardFluidSynthMessage, nullptr);
    });
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(std::u8string(path.begin(), path.end())), error);
}

} // namespace

FluidSynthMidiPlayer::FluidSynthMidiPlayer(std::vector<std::string> soundFonts, Output output, QObject* parent)
    : QObject(parent)
    , m_output(output)
{
    RouteFluidSynthMessages();
    m_sequencer->SetEndHandler([this](int run) {
        QMetaObject::invokeMethod(this, [this, run] { OnSongEnded(run); }, Qt::QueuedConnection);
    });
    // The loader holds its own share of the sequencer and of the link back to this device: a
    // sound server that never answers may keep it waiting past the device's end (see the
    // destructor), and then it must neither touch a dead device nor lose the synthesizer.
    std::promise<void> finished;
    m_loaderFinished = finished.get_future();
    m_loader = std::thread([this, sequencer = m_sequencer, link = m_loaderLink, output = m_output,
                               soundFonts = std::move(soundFonts), finished = std::move(finished)]() mutable {
        std::string loaded;
        for (const std::string& font : soundFonts) {
            if (FileExists(font) && sequencer->LoadSoundFont(font)) {
                loaded = font;
                break;
            }
        }
        std::string driver;
        if (!loaded.empty() && output == Output::AudioDevice) {
            driver = sequencer->OpenAudioOutput();
            if (driver.empty()) {
                sequencer->UnloadSoundFonts(); // nothing will be heard: give the memory back
                loaded.clear();
            }
        }
        const bool ready = !loaded.empty();
        {
            std::lock_guard lock(link->lock);
            if (link->deviceAlive)
                QMetaObject::invokeMethod(
                    this, [this, ready, loaded, driver] { OnLoaded(ready, loaded, driver); }, Qt::QueuedConnection);
        }
        finished.set_value();
    });
}

FluidSynthMidiPlayer::~FluidSynthMidiPlayer()
{
    {
        std::lock_guard lock(m_loaderLink->lock);
        m_loaderLink->deviceAlive = false;
    }
    // The audio thread may still be rendering until the sequencer goes: from here on it posts
    // nothing to this dying object.
    m_sequencer->SetEndHandler(nullptr);
    // Loading takes a few milliseconds, but opening the output waits on the sound server with
    // no time limit of its own. The game must be able to end all the same: after a while the
    // loader is left to finish alone, and the sequencer goes with it.
    if (m_loaderFinished.wait_for(std::chrono::seconds(3)) == std::future_status::ready)
        m_loader.join();
    else
        m_loader.detach();
}

std::vector<std::string> FluidSynthMidiPlayer::SoundFontCandidates()
{
    std::vector<std::string> candidates;
    const QDir dataDir(DataLocation::ForThisProgram().DataDir());
    for (const QString& name : dataDir.entryList({QStringLiteral("*.sf2")}, QDir::Files, QDir::Name))
        candidates.push_back(dataDir.filePath(name).toStdString());
    candidates.emplace_back("/usr/share/sounds/sf2/TimGM6mb.sf2");
    candidates.emplace_back("/usr/share/sounds/sf2/default-GM.sf2");
    return candidates;
}

void FluidSynthMidiPlayer::Open()
{
    Close();
    MidiSong song = MidiSong::Read(FileName);
    m_sequencer->SetSong(std::move(song));
    m_mode = Mode::Stopped;
    m_position = Position::Start;
}

void FluidSynthMidiPlayer::Close()
{
    if (m_mode == Mode::Closed)
        return;
    m_sequencer->Discard();
    m_running = false;
    m_requestPending = false;
    m_mode = Mode::Closed;
    ++m_openCount;
}

bool FluidSynthMidiPlayer::IsOpen() const
{
    return m_mode != Mode::Closed;
}

void FluidSynthMidiPlayer::Play()
{
    switch (m_mode) {
    case Mode::Closed:
    case Mode::Playing:
        return;
    case Mode::Paused:
        m_mode = Mode::Playing;
        StartSequencer();
        return;
    case Mode::Stopped:
        if (m_position == Position::End)
            m_position = Position::Start;
        m_mode = Mode::Playing;
        m_requestPending = true;
        StartSequencer();
        return;
    }
}

void FluidSynthMidiPlayer::Stop()
{
    if (m_mode != Mode::Playing && m_mode != Mode::Paused)
        return;
    HaltSequencer();
    m_mode = Mode::Stopped;
    if (m_requestPending) {
        m_requestPending = false;
        PostNotify();
    }
}

void FluidSynthMidiPlayer::Pause()
{
    if (m_mode == Mode::Playing) {
        HaltSequencer();
        m_mode = Mode::Paused;
    } else if (m_mode == Mode::Paused) {
        m_mode = Mode::Playing;
        StartSequencer();
    }
}

void FluidSynthMidiPlayer::Rewind()
{
    if (m_mode == Mode::Closed)
        return;
    m_position = Position::Start;
    if (m_running)
        StartSequencer(); // a playing song goes on from its first note
}

void FluidSynthMidiPlayer::Resume()
{
    if (m_mode == Mode::Paused)
        Pause();
    else
        Play();
}

void FluidSynthMidiPlayer::Render(float* left, float* right, int frames)
{
    if (m_output == Output::RenderedByCaller && m_ready) {
        m_sequencer->Render(left, right, frames);
    } else {
        std::fill(left, left + frames, 0.0F);
        std::fill(right, right + frames, 0.0F);
    }
}

void FluidSynthMidiPlayer::OnLoaded(bool ready, const std::string& soundFont, const std::string& audioDriver)
{
    m_ready = ready;
    m_soundFont = soundFont;
    m_audioDriver = audioDriver;
    if (m_mode == Mode::Playing)
        StartSequencer();
    emit Loaded(ready);
}

void FluidSynthMidiPlayer::OnSongEnded(int run)
{
    // Ends of runs that were halted, restarted or closed since are stale: a continued run
    // reports its own end.
    if (run != m_run || !m_running)
        return;
    m_running = false;
    m_mode = Mode::Stopped;
    m_position = Position::End;
    if (m_requestPending) {
        m_requestPending = false;
        if (Notify)
            Notify();
    }
}

void FluidSynthMidiPlayer::StartSequencer()
{
    if (!m_ready)
        return; // remembered: OnLoaded starts it
    if (m_position == Position::Kept)
        m_sequencer->Continue(++m_run);
    else
        m_sequencer->Start(++m_run);
    m_position = Position::Kept;
    m_running = true;
}

void FluidSynthMidiPlayer::HaltSequencer()
{
    if (!m_running)
        return;
    m_sequencer->Halt();
    m_running = false;
}

void FluidSynthMidiPlayer::PostNotify()
{
    PostQueuedNotify(this, *this, m_openCount);
}
