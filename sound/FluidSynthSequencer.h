// SPDX-License-Identifier: GPL-3.0-or-later
// The song on FluidSynth: the General MIDI synthesizer with the first SoundFont that loads,
// playing the song's events at the sample they fall on.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "PeakLimiter.h"
#include "SongTimeline.h"

// The SoundFont is loaded on a thread of its own (tens of milliseconds to seconds); until it is
// in, the song renders nothing and its play does not move. Audio is rendered by whoever calls
// Render (the output thread, or a test), which moves the play on by the frames rendered: the
// song's timing follows the audio clock to the frame, and so does the news of its end.
class FluidSynthSequencer final : public SongTimeline {
public:
    // Called on the loading thread once loading has finished: whether a SoundFont was loaded.
    using LoadedHandler = std::function<void(bool withSoundFont)>;

    // soundFonts: the files to try in order; one that is missing, unreadable or damaged is passed
    // over quietly for the next.
    FluidSynthSequencer(std::vector<std::string> soundFonts, LoadedHandler onLoaded);
    // Waits for the loading thread at most a fraction of a second: one still busy is left behind.
    ~FluidSynthSequencer() override;

    // Adds the next frames of the song to left and right (handed in silent), its peaks kept
    // below full scale.
    void Render(float* left, float* right, int frames);
    // A play is under way and has not reached its end: the output stays open for it.
    bool IsSounding();
    // The SoundFont loaded, empty before (or without) one.
    std::string SoundFont();
    // Waits until loading has finished; true when a SoundFont was loaded.
    bool WaitUntilLoaded(std::chrono::milliseconds limit);
    // Called when a play starts or the SoundFont comes with a play under way, so the output opens.
    void SetWake(std::function<void()> wake);

    static constexpr int SampleRate = 44100;

    struct Synth; // FluidSynth's synthesizer and its settings; the loading thread shares it

private:
    void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    void SendSysex(const std::uint8_t* bytes, std::size_t length) override;
    void Wake() override;

    struct LoaderLink; // whether the sequencer still exists, as the loading thread sees it

    std::function<void()> m_wake;     // guarded by m_lock
    std::shared_ptr<Synth> m_synth;   // made once a SoundFont is loaded (guarded by m_lock)
    std::string m_soundFont;          // guarded by m_lock
    std::shared_ptr<LoaderLink> m_loaderLink;
    std::shared_future<bool> m_loaded;
    PeakLimiter m_limiter{SampleRate}; // a song a player brings may peak far above full scale (guarded by m_lock)
};
