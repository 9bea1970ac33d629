// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a valid song near the size limit is started while both cores are busy with other work,
// and how long its read takes: the song's device reads it off the window's thread, with no
// budget short enough for a busy machine to turn a good file into a refused one.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "SongPlayer.h"
#include "TestEventLoop.h"
#include "TestMediaFiles.h"

namespace {

// A song of `bytes`: one note after another, a tick each, with running status.
std::string WriteSong(std::size_t bytes)
{
    std::vector<std::uint8_t> track{0x00, 0xC0, 19, 0x01, 0x90, 60, 100, 0x01, 60, 0};
    for (int note = 1; track.size() < bytes - 30; ++note)
        track.insert(track.end(), {0x01, static_cast<std::uint8_t>(48 + note % 24), 100, 0x01, static_cast<std::uint8_t>(48 + note % 24), 0});
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(static_cast<std::uint8_t>(track.size() >> shift));
    file.insert(file.end(), track.begin(), track.end());
    const auto path = std::filesystem::temp_directory_path() / ("zamiroka-song-read-" + std::to_string(std::random_device{}()) + ".mid");
    TestMediaFiles::WriteBytes(path.string(), file);
    return path.string();
}

// Every core spinning for as long as it lives.
class BusyMachine {
public:
    BusyMachine()
    {
        for (unsigned core = 0; core < std::max(2U, std::thread::hardware_concurrency()); ++core)
            m_threads.emplace_back([this] {
                while (!m_done)
                    std::atomic_signal_fence(std::memory_order_seq_cst);
            });
    }
    ~BusyMachine()
    {
        m_done = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_done{false};
    std::vector<std::thread> m_threads;
};

// A synthesizer that only notes that the song has come and moves.
class Listener final : public SongSynth {
public:
    explicit Listener(bool& started) : m_started(started) {}
    void Follow(std::shared_ptr<SongTimeline>) override {}
    void Wake() override { m_started = true; }
    void Send(std::uint8_t, std::uint8_t, std::uint8_t) override {}
    void SendSysex(const std::uint8_t*, std::size_t) override {}

private:
    bool& m_started;
};

// Arg: the song's size in kB. Counts how many of the starts were accepted.
void BM_SongStartWhileBusy(benchmark::State& state)
{
    const std::string song = WriteSong(static_cast<std::size_t>(state.range(0)) * 1000);
    int accepted = 0;
    {
        const BusyMachine busy;
        for (auto _ : state) {
            TestEventLoop loop;
            bool started = false;
            Listener synth(started);
            SongPlayer player(loop.Queue());
            player.Attach(&synth);
            player.FileName = song;
            player.Open();
            player.Play();
            // The read reports once, whether the song is in, refused or hangs.
            loop.RunOnceAnotherThreadHasPosted(std::chrono::minutes(1));
            accepted += started ? 1 : 0;
            player.Attach(nullptr);
        }
    }
    state.counters["accepted"] = accepted;
    state.counters["refused"] = static_cast<double>(state.iterations()) - accepted;
    std::filesystem::remove(song);
}

} // namespace

BENCHMARK(BM_SongStartWhileBusy)->Arg(3600)->Iterations(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
