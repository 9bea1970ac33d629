// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows players on the system's MIDI and wave output: the song keeps its own time and
// tells its end from the sequencer's thread, halted it waits, and both outputs tell whether
// they could be opened.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "MidiOutSequencer.h"
#include "SongTimeline.h"
#include "WaveOutVoice.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// What a sequencer's or a voice's thread reports, waited for by the test.
class Reports {
public:
    void Add(int value)
    {
        std::lock_guard lock(m_lock);
        m_values.push_back(value);
        m_changed.notify_all();
    }
    // Waits until there are count reports, at most limit; the reports so far.
    std::vector<int> WaitFor(std::size_t count, std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_lock);
        m_changed.wait_for(lock, limit, [&] { return m_values.size() >= count; });
        return m_values;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<int> m_values;
};

// Three notes in 0.3 s on the organ.
std::shared_ptr<const MidiSong> Song()
{
    auto song = std::make_shared<MidiSong>();
    song->Events = {{0, 0xC0, 19, 0, 0, 0}, {0, 0x90, 60, 100, 0, 0}, {100'000, 0x90, 64, 100, 0, 0},
        {200'000, 0x90, 67, 100, 0, 0}, {300'000, 0x80, 60, 0, 0, 0}, {300'000, 0x80, 64, 0, 0, 0}, {300'000, 0x80, 67, 0, 0, 0}};
    song->Length = 300'000;
    return song;
}

struct SequencerTest : testing::Test {
    Reports ends;
    Reports opened;
    std::shared_ptr<MidiOutSequencer> sequencer = std::make_shared<MidiOutSequencer>([this](bool output) { opened.Add(output); });
    std::shared_ptr<SongTimeline> timeline = std::make_shared<SongTimeline>([this] { ends.Add(1); });

    SequencerTest()
    {
        timeline->Attach(sequencer.get());
        timeline->Load(Song());
    }
    ~SequencerTest() override
    {
        timeline->Attach(nullptr);
        sequencer->Stop();
    }
};

// Limits for what must come at all: Wine's drivers can take seconds to open on a busy machine.
constexpr auto eventually = 30s;

TEST_F(SequencerTest, playsTheSongInItsOwnTimeAndTellsItsEndOnce)
{
    const Clock::time_point start = Clock::now();
    timeline->Run();
    // Wine has no MIDI output without a sound card: the song keeps its time all the same.
    EXPECT_EQ(opened.WaitFor(1, eventually).size(), 1U);
    const Clock::time_point opening = Clock::now();
    EXPECT_EQ(ends.WaitFor(1, eventually), std::vector<int>{1});
    EXPECT_GE(Clock::now() - start, 290ms); // never ahead of the song
    EXPECT_GE(Clock::now() - opening, 200ms); // the opening is not song time: nothing skipped
    EXPECT_EQ(ends.WaitFor(2, 300ms), std::vector<int>{1});
    EXPECT_TRUE(timeline->Ended());
}

TEST_F(SequencerTest, aHaltedSongWaitsAndGoesOnWhereItStopped)
{
    timeline->Run();
    ASSERT_EQ(opened.WaitFor(1, eventually).size(), 1U);
    std::this_thread::sleep_for(100ms);
    timeline->Halt();
    EXPECT_TRUE(ends.WaitFor(1, 500ms).empty());

    const Clock::time_point continued = Clock::now();
    timeline->Run();
    EXPECT_EQ(ends.WaitFor(1, eventually).size(), 1U);
    EXPECT_LT(Clock::now() - continued, 290ms + 2s); // what was left of it, not the whole song again

    timeline->Rewind(); // from its first event: all of it again
    const Clock::time_point again = Clock::now();
    timeline->Run();
    EXPECT_EQ(ends.WaitFor(2, eventually).size(), 2U);
    EXPECT_GE(Clock::now() - again, 290ms);
}

TEST(WaveOutVoiceTest, tellsWhetherItsOutputOpenedAndEndsItsThread)
{
    Reports opened;
    auto voice = std::make_shared<WaveOutVoice>([&opened](bool output) { opened.Add(output); });
    auto sound = std::make_shared<WaveSound>();
    sound->Channels = 1;
    sound->SampleRate = 22050;
    sound->Samples.assign(2205, 1000);
    voice->Play(sound);
    voice->Play(sound); // still sounding: sounds on
    EXPECT_EQ(opened.WaitFor(1, eventually).size(), 1U);
    std::this_thread::sleep_for(200ms);
    voice->Stop();
}

} // namespace
