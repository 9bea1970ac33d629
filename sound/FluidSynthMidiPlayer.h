// SPDX-License-Identifier: GPL-3.0-or-later
// The music device: a MIDI sequencer played by FluidSynth with a General MIDI sound font.
#pragma once

#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "FluidSynthSequencer.h"
#include "MediaPlayer.h"
#include "SequencerControl.h"
#include "SongOutput.h"
#include "SongPlayRules.h"

// The sound font is loaded on a thread of its own, so the window does not wait for it; a play
// requested before it is ready starts the moment it is. The song then sounds through its own
// output (SongOutput), which connects to the sound server off the window's thread. Without a
// sound font, or without a sound server, the device goes on accepting every request in
// silence (and never reports an end, having nothing playing), and says why once, through
// Problem. A play request follows the rules of a MIDI sequencer device (SongPlayRules).
class FluidSynthMidiPlayer : public QObject, public MediaPlayer, private SequencerControl {
    Q_OBJECT

public:
    enum class Output {
        AudioDevice,      // the system's sound server
        RenderedByCaller, // no output opened: the owner pulls the audio through Render
    };

    // soundFonts: the files to try in order; the first that loads is used.
    explicit FluidSynthMidiPlayer(std::vector<std::string> soundFonts = SoundFontCandidates(),
        Output output = Output::AudioDevice, QObject* parent = nullptr);
    // Waits for the loading thread and the output at most a fraction of a second each.
    ~FluidSynthMidiPlayer() override;

    // Any .sf2 file in the game's "dat" folder (for systems without a shared
    // one), then Debian's TimGM6mb and the distribution's default General MIDI font.
    static std::vector<std::string> SoundFontCandidates();

    void Open() override;
    void Close() override;
    bool IsOpen() const override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void Rewind() override;
    void Resume() override;

    // The next frames of music for a device made with Output::RenderedByCaller (silence before
    // the sound font is ready). Rendering drives the song: its end is seen here.
    void Render(float* left, float* right, int frames);

    // The sound font is loaded (and, for an audio device, the sound server has answered).
    bool IsReady() const { return m_fontLoaded && m_outputReady; }
    const std::string& SoundFont() const { return m_soundFont; } // empty until loaded

signals:
    // Loading has finished: withSound tells whether music can be heard from now on.
    void Loaded(bool withSound);
    // What keeps the music silent, in a sentence for the player; empty once it sounds again.
    void Problem(const QString& text);

private:
    void StartLoading(std::vector<std::string> soundFonts);
    void OnFontLoaded(const std::string& soundFont);
    void OnOutputState(SongOutput::State state);
    void Tell(const QString& problem);

    // What the rules ask of the synthesizer: a play waits for the sound font, then always
    // starts, and wakes the output.
    bool CanStart() const override { return m_fontLoaded; }
    bool Start(int run) override;
    bool Continue(int run) override;
    void Halt() override { m_sequencer->Halt(); }
    void Post(Task task) override;
    void WakeOutput();

    const Output m_output;
    // Whether the device still exists, as the loader thread may see it.
    struct LoaderLink {
        std::mutex lock;
        bool deviceAlive = true;
    };

    std::shared_ptr<FluidSynthSequencer> m_sequencer = std::make_shared<FluidSynthSequencer>();
    std::shared_ptr<LoaderLink> m_loaderLink = std::make_shared<LoaderLink>();
    std::future<void> m_loaderFinished;
    std::unique_ptr<SongOutput> m_songOutput; // made once the sound font is in
    SongPlayRules m_rules{*this, *this};
    bool m_fontLoaded = false;     // the sound font is loaded
    bool m_outputReady = false;    // the output can be heard (always, when rendered by the caller)
    bool m_loadedTold = false;     // Loaded has been emitted
    std::string m_soundFont;
    QString m_problem;             // the last problem told
};
