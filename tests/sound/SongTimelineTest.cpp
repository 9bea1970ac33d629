// SPDX-License-Identifier: GPL-3.0-or-later
// The song's events walked by time, the way each platform's clock walks them: each event sent
// once, in order, when its time comes; the end told once; a halted song goes on where it
// stopped; a synthesizer that comes late hears a song that moves from its first event.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SongTimeline.h"

namespace {

// A synthesizer whose clock the test moves, recording what it is sent and when.
class RecordingSynth final : public SongSynth {
public:
    std::vector<std::string> Sent; // "<status> <data1> at <microseconds>", notes and programs only
    int Releases = 0; // all-notes-off messages, one a channel
    int Resets = 0;   // reset-all-controllers messages, one a channel
    int Wakes = 0;
    double Now = 0;
    std::shared_ptr<SongTimeline> Followed;

    void Follow(std::shared_ptr<SongTimeline> timeline) override { Followed = std::move(timeline); }
    void Wake() override { ++Wakes; }
    void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t) override
    {
        if ((status & 0xF0) == 0xB0) {
            Releases += data1 == 123;
            Resets += data1 == 121;
            return;
        }
        Sent.push_back(std::to_string(status) + " " + std::to_string(data1) + " at " + std::to_string(static_cast<long>(Now)));
    }
    void SendSysex(const std::uint8_t*, std::size_t length) override
    {
        Sent.push_back("sysex of " + std::to_string(length) + " at " + std::to_string(static_cast<long>(Now)));
    }

    void Move(double microseconds, double step = 1000)
    {
        const auto lock = Followed->Lock();
        for (double moved = 0; moved < microseconds; moved += step) {
            Now += step;
            Followed->Advance(step, *this);
        }
    }
};

std::shared_ptr<const MidiSong> Song()
{
    auto song = std::make_shared<MidiSong>();
    song->Events = {{0, 0xC0, 19, 0, 0, 0}, {0, 0x90, 60, 100, 0, 0}, {0, 0xF0, 0, 0, 0, 3}, {250'000, 0x80, 60, 0, 0, 0},
        {250'000, 0x90, 64, 100, 0, 0}, {500'000, 0x80, 64, 0, 0, 0}};
    song->Sysex = {0xF0, 0x7E, 0xF7};
    song->Length = 600'000;
    return song;
}

struct SongTimelineTest : testing::Test {
    int ends = 0;
    std::shared_ptr<SongTimeline> timeline = std::make_shared<SongTimeline>([this] { ++ends; });
    RecordingSynth synth;

    SongTimelineTest() { timeline->Attach(&synth); }
};

TEST_F(SongTimelineTest, sendsEachEventWhenItsTimeComesAndTellsTheEndOnce)
{
    timeline->Load(Song());
    EXPECT_EQ(synth.Resets, 16); // a fresh song starts from default controllers
    timeline->Run();
    EXPECT_EQ(synth.Wakes, 1);
    synth.Move(1000);
    synth.Move(249'000);
    synth.Move(400'000);
    EXPECT_EQ(synth.Sent, (std::vector<std::string>{"192 19 at 1000", "144 60 at 1000", "sysex of 3 at 1000",
                              "128 60 at 250000", "144 64 at 250000", "128 64 at 500000"}));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(timeline->Ended());
    EXPECT_FALSE(timeline->Moving());
}

TEST_F(SongTimelineTest, aHaltedSongReleasesItsNotesAndGoesOnWhereItStopped)
{
    timeline->Load(Song());
    timeline->Run();
    synth.Move(100'000);
    const int releasesBefore = synth.Releases;
    timeline->Halt();
    EXPECT_EQ(synth.Releases, releasesBefore + 16);
    synth.Move(1'000'000); // the clock moves, the halted song does not
    EXPECT_EQ(synth.Sent.size(), 3U);
    EXPECT_EQ(ends, 0);

    timeline->Run();
    synth.Move(150'000);
    EXPECT_EQ(synth.Sent.size(), 5U);
    synth.Move(400'000);
    EXPECT_EQ(ends, 1);

    timeline->Rewind(); // from the first event again
    timeline->Run();
    synth.Move(1000);
    EXPECT_EQ(synth.Sent.size(), 9U);
}

TEST_F(SongTimelineTest, aSynthesizerThatComesLateIsWokenAndHearsTheSongFromItsStart)
{
    timeline->Attach(nullptr);
    EXPECT_EQ(synth.Followed, nullptr);
    timeline->Load(Song());
    timeline->Run(); // nothing to move it yet
    EXPECT_EQ(synth.Wakes, 0);
    timeline->Attach(&synth);
    EXPECT_EQ(synth.Followed, timeline);
    EXPECT_EQ(synth.Wakes, 1);
    synth.Move(1000);
    EXPECT_EQ(synth.Sent.front(), "192 19 at 1000");

    // One halted meanwhile is not woken.
    RecordingSynth later;
    timeline->Attach(nullptr);
    timeline->Halt();
    timeline->Attach(&later);
    EXPECT_EQ(later.Wakes, 0);
}

} // namespace
