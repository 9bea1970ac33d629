// SPDX-License-Identifier: GPL-3.0-or-later
// The song on FluidSynth: the General MIDI synthesizer with the first SoundFont that loads,
// playing the song's events at the sample they fall on.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "OwnerLink.h"
#include "PeakLimiter.h"
#include "SongSynth.h"
#include "SongTimeline.h"
#include "SoundOutput.h"
#include "SoundThread.h"

// The SoundFont is loaded on a thread of its own (tens of milliseconds to seconds); until it is
// in, the song renders nothing and does not move. Audio is rendered by whoever calls Render (the
// output thread, or a test), which walks the song by the frames rendered: the song keeps its
// time to the frame, and so does the news of its end.
class FluidSynthSequencer final : public SongSynth, public SoundOutput::Source {
public:
    // Whether a SoundFont was loaded; called on the window's thread once loading has finished.
    using LoadedHandler = std::function<void(bool withSoundFont)>;

    // soundFonts: the files to try in order; one that is missing, unreadable or damaged is passed
    // over quietly for the next.
    FluidSynthSequencer(std::vector<std::string> soundFonts, LoadedHandler onLoaded);
    // Waits for the loading thread at most a fraction of a second: one still busy is left behind.
    ~FluidSynthSequencer() override;

    // Adds the next frames of the song to left and right (handed in silent), its peaks kept below
    // full scale: the one place its samples are made.
    void Render(float* left, float* right, int frames) override;
    // The song moves with the SoundFont in: the output stays open for it.
    bool IsSounding() override;

    void Follow(std::shared_ptr<SongTimeline> timeline) override;
    void Wake() override;
    void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    void SendSysex(const std::uint8_t* bytes, std::size_t length) override;

    static constexpr int SampleRate = 44100;

    struct Synth; // FluidSynth's synthesizer and its settings

private:
    void Loaded(std::shared_ptr<Synth> synth);

    LoadedHandler m_onLoaded;
    std::mutex m_lock; // guards what follows; taken after the timeline's lock when both are
    std::shared_ptr<Synth> m_synth;
    std::shared_ptr<SongTimeline> m_timeline;
    SoundThread m_loader;
    OwnerLink<FluidSynthSequencer> m_link;
    PeakLimiter m_limiter{SampleRate}; // a song a player brings may peak far above full scale; Render's alone
};
