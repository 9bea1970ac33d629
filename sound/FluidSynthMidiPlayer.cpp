// SPDX-License-Identifier: GPL-3.0-or-later
// The music device: a MIDI sequencer played by FluidSynth with a General MIDI sound font.
#include "FluidSynthMidiPlayer.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

#include <QFile>
#include <QLoggingCategory>
#include <QMetaObject>

#include <fluidsynth.h>

#include "DataLocation.h"
#include "MidiSong.h"
#include "SoundFontCandidates.h"
#include "SoundProcess.h"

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
    , m_outputReady(output == Output::RenderedByCaller)
{
    RouteFluidSynthMessages();
    m_sequencer->SetEndHandler([this](int run) {
        QMetaObject::invokeMethod(this, [this, run] { m_rules.OnSongEnded(run); }, Qt::QueuedConnection);
    });
    // The loader holds its own share of the sequencer and of the link back to this device: it
    // may finish after the device has gone, and then it must neither touch a dead device nor
    // lose the synthesizer.
    StartLoading(std::move(soundFonts));
}

void FluidSynthMidiPlayer::StartLoading(std::vector<std::string> soundFonts)
{
    std::promise<void> finished;
    m_loaderFinished = finished.get_future();
    std::thread([this, sequencer = m_sequencer, link = m_loaderLink, soundFonts = std::move(soundFonts),
                    finished = std::move(finished)]() mutable {
        std::string loaded;
        for (const std::string& font : soundFonts) {
            if (FileExists(font) && sequencer->LoadSoundFont(font)) {
                loaded = font;
                break;
            }
        }
        {
            std::lock_guard lock(link->lock);
            if (link->deviceAlive)
                QMetaObject::invokeMethod(this, [this, loaded] { OnFontLoaded(loaded); }, Qt::QueuedConnection);
        }
        finished.set_value();
    }).detach();
}

FluidSynthMidiPlayer::~FluidSynthMidiPlayer()
{
    {
        std::lock_guard lock(m_loaderLink->lock);
        m_loaderLink->deviceAlive = false;
    }
    // The output thread may still be rendering until the output goes: from here on it posts
    // nothing to this dying object.
    m_sequencer->SetEndHandler(nullptr);
    m_songOutput.reset();
    // Loading a sound font takes a moment; a loader still busy is left to finish alone, with
    // its own share of the synthesizer.
    if (m_loaderFinished.valid()
        && m_loaderFinished.wait_for(std::chrono::milliseconds(300)) != std::future_status::ready)
        AbandonSoundThread(); // it may still be inside FluidSynth when the program ends
}

std::vector<std::string> FluidSynthMidiPlayer::SoundFontCandidates()
{
    return ::SoundFontCandidates(QFile::encodeName(DataLocation::ForThisProgram().DataDir()).toStdString());
}

void FluidSynthMidiPlayer::Open()
{
    Close();
    MidiSong song = MidiSong::Read(FileName);
    m_sequencer->SetSong(std::move(song));
    m_rules.Open();
}

void FluidSynthMidiPlayer::Close()
{
    if (!m_rules.IsOpen())
        return;
    m_sequencer->Discard();
    m_rules.Close();
}

bool FluidSynthMidiPlayer::IsOpen() const
{
    return m_rules.IsOpen();
}

void FluidSynthMidiPlayer::Play()
{
    m_rules.Play();
}

void FluidSynthMidiPlayer::Stop()
{
    m_rules.Stop();
}

void FluidSynthMidiPlayer::Pause()
{
    m_rules.Pause();
}

void FluidSynthMidiPlayer::Rewind()
{
    m_rules.Rewind();
}

void FluidSynthMidiPlayer::Resume()
{
    m_rules.Resume();
}

void FluidSynthMidiPlayer::Render(float* left, float* right, int frames)
{
    std::fill(left, left + frames, 0.0F);
    std::fill(right, right + frames, 0.0F);
    if (m_output == Output::RenderedByCaller && m_fontLoaded)
        m_sequencer->Render(left, right, frames);
}

void FluidSynthMidiPlayer::OnFontLoaded(const std::string& soundFont)
{
    m_soundFont = soundFont;
    m_fontLoaded = !soundFont.empty();
    if (!m_fontLoaded) {
        Tell(QStringLiteral("音楽に使う音色ファイル（General MIDI の SoundFont）が見つからないため、音楽は鳴りません。"));
        return;
    }
    if (m_output == Output::AudioDevice) {
        // The output renders the sequencer whenever the server asks, and tells its state here.
        auto sequencer = m_sequencer;
        m_songOutput = std::make_unique<SongOutput>(
            sequencer->SampleRate(),
            [sequencer](float* left, float* right, int frames) { sequencer->Render(left, right, frames); },
            [sequencer] { return sequencer->IsSounding(); },
            [this](SongOutput::State state) {
                QMetaObject::invokeMethod(this, [this, state] { OnOutputState(state); }, Qt::QueuedConnection);
            });
        m_rules.OnSequencerReady();
        return;
    }
    m_rules.OnSequencerReady();
    Tell(QString());
}

void FluidSynthMidiPlayer::OnOutputState(SongOutput::State state)
{
    m_outputReady = state == SongOutput::State::Ready;
    switch (state) {
    case SongOutput::State::Ready:
        Tell(QString());
        return;
    case SongOutput::State::NoServer:
        Tell(QStringLiteral("サウンド サーバーに接続できないため、音楽は鳴りません。"));
        return;
    case SongOutput::State::Stalled:
        Tell(QStringLiteral("サウンド サーバーが応答しないため、音楽は鳴りません。"));
        return;
    }
}

void FluidSynthMidiPlayer::Tell(const QString& problem)
{
    if (!m_loadedTold) {
        m_loadedTold = true;
        emit Loaded(IsReady());
    }
    if (problem == m_problem)
        return;
    m_problem = problem;
    emit Problem(problem);
}

bool FluidSynthMidiPlayer::Start(int run)
{
    m_sequencer->Start(run);
    WakeOutput();
    return true;
}

bool FluidSynthMidiPlayer::Continue(int run)
{
    m_sequencer->Continue(run);
    WakeOutput();
    return true;
}

void FluidSynthMidiPlayer::WakeOutput()
{
    if (m_songOutput)
        m_songOutput->Wake();
}

void FluidSynthMidiPlayer::Post(Task task)
{
    // A task still queued when this device goes is dropped with it.
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}
