// SPDX-License-Identifier: GPL-3.0-or-later
// The play-request rules shared by the music devices, where only they can be seen: a play
// requested before the sequencer can start waits for it, and starts only if it is still under way.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "SequencerControl.h"
#include "SilentMediaPlayer.h"
#include "SongPlayRules.h"

namespace {

using Calls = std::vector<std::string>;

// A sequencer that cannot start until the test says so, records every call and holds posted
// tasks until the test runs them.
struct RecordingControl final : SequencerControl {
    bool Ready = false;
    Calls Recorded;
    std::deque<Task> Posted;

    bool CanStart() const override { return Ready; }
    bool Start(int run) override { return Record("Start " + std::to_string(run)); }
    bool Continue(int run) override { return Record("Continue " + std::to_string(run)); }
    void Halt() override { Recorded.emplace_back("Halt"); }
    void Post(Task task) override { Posted.push_back(std::move(task)); }

    bool Record(std::string call)
    {
        Recorded.push_back(std::move(call));
        return true;
    }
    void RunPosted()
    {
        while (!Posted.empty()) {
            Task task = std::move(Posted.front());
            Posted.pop_front();
            task();
        }
    }
};

struct Waiting {
    const char* name;
    std::function<void(SongPlayRules&)> meanwhile; // what happens before the sequencer is ready
    Calls started;                                  // what the sequencer is asked once it is
    int notifications;                              // reports once the posted tasks have run
};

void PrintTo(const Waiting& waiting, std::ostream* out)
{
    *out << waiting.name;
}

class SongPlayRulesTest : public testing::TestWithParam<Waiting> {};

TEST_P(SongPlayRulesTest, aPlayWaitingForTheSequencerStartsOnlyIfStillUnderWay)
{
    SilentMediaPlayer device;
    int notifications = 0;
    device.Notify = [&] { ++notifications; };
    RecordingControl sequencer;
    SongPlayRules rules(device, sequencer);

    rules.Open();
    rules.Play();
    GetParam().meanwhile(rules);
    sequencer.Ready = true;
    rules.OnSequencerReady();
    sequencer.RunPosted();

    EXPECT_EQ(sequencer.Recorded, GetParam().started);
    EXPECT_EQ(notifications, GetParam().notifications);
}

INSTANTIATE_TEST_SUITE_P(Meanwhile, SongPlayRulesTest,
    testing::Values(
        Waiting{"nothing", [](SongPlayRules&) {}, {"Start 1"}, 0},
        Waiting{"rewound", [](SongPlayRules& rules) { rules.Rewind(); }, {"Start 1"}, 0},
        Waiting{"paused", [](SongPlayRules& rules) { rules.Pause(); }, {}, 0},
        Waiting{"pausedTwice", [](SongPlayRules& rules) { rules.Pause(); rules.Pause(); }, {"Start 1"}, 0},
        Waiting{"stopped", [](SongPlayRules& rules) { rules.Stop(); }, {}, 1},
        Waiting{"closed", [](SongPlayRules& rules) { rules.Close(); }, {}, 0},
        Waiting{"reopened", [](SongPlayRules& rules) { rules.Close(); rules.Open(); }, {}, 0}),
    [](const testing::TestParamInfo<Waiting>& info) { return std::string(info.param.name); });

} // namespace
