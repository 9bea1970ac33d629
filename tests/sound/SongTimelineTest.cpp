// SPDX-License-Identifier: GPL-3.0-or-later
// The song's events walked by time, the way each platform's sequencer walks them: each event
// sent once, in order, when its time comes; one end report a play; a halted play goes on where
// it stopped.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SongTimeline.h"

namespace {

// A timeline whose clock the test moves, recording what it sends and when.
class RecordedTimeline final : public SongTimeline {
public:
    std::vector<std::string> Sent; // "<status> <data1> at <microseconds>", notes and programs only
    std::vector<int> Ends;
    int Releases = 0;  // all-notes-off messages, one a channel
    int Resets = 0;    // reset-all-controllers messages, one a channel
    double Now = 0;

    RecordedTimeline()
    {
        SetEndHandler([this](int run) { Ends.push_back(run); });
    }
    void Move(double microseconds, double step = 1000)
    {
        std::lock_guard lock(m_lock);
        for (double moved = 0; moved < microseconds; moved += step) {
            Now += step;
            Advance(step);
        }
    }

private:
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

TEST(SongTimelineTest, sendsEachEventWhenItsTimeComesAndReportsTheEndOnce)
{
    RecordedTimeline timeline;
    timeline.Start(Song(), 7);
    EXPECT_EQ(timeline.Resets, 16); // a fresh play starts from default controllers
    timeline.Move(1000);
    timeline.Move(249'000);
    timeline.Move(400'000);
    EXPECT_EQ(timeline.Sent, (std::vector<std::string>{"192 19 at 1000", "144 60 at 1000", "sysex of 3 at 1000",
                                 "128 60 at 250000", "144 64 at 250000", "128 64 at 500000"}));
    EXPECT_EQ(timeline.Ends, std::vector<int>{7});
}

TEST(SongTimelineTest, aHaltedPlayReleasesItsNotesAndGoesOnWhereItStopped)
{
    RecordedTimeline timeline;
    timeline.Start(Song(), 1);
    timeline.Move(100'000);
    const int releasesBefore = timeline.Releases;
    timeline.Halt();
    EXPECT_EQ(timeline.Releases, releasesBefore + 16);
    timeline.Move(1'000'000); // the clock moves, the halted play does not
    EXPECT_EQ(timeline.Sent.size(), 3U);
    EXPECT_TRUE(timeline.Ends.empty());

    timeline.Continue(2);
    timeline.Move(150'000);
    EXPECT_EQ(timeline.Sent.size(), 5U);
    timeline.Move(400'000);
    EXPECT_EQ(timeline.Ends, std::vector<int>{2});
}

TEST(SongTimelineTest, aPlayContinuedAtItsEndReportsTheEndAgainAtOnce)
{
    RecordedTimeline timeline;
    timeline.Start(Song(), 1);
    timeline.Move(700'000);
    timeline.Halt();
    timeline.Continue(2);
    EXPECT_EQ(timeline.Ends, (std::vector<int>{1, 2}));

    timeline.Start(Song(), 3); // a fresh play from the first event
    timeline.Move(1000);
    EXPECT_EQ(timeline.Sent.size(), 9U);
}

} // namespace
