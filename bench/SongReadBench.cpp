// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a valid song near the size limit is started while both cores are busy with other work,
// and how long its read takes: the song's device reads it off the window's thread, with no
// budget short enough for a busy machine to turn a good file into a refused one.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "SongPlayer.h"

namespace {

using Clock = std::chrono::steady_clock;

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
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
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

// The window's event loop, as far as the device needs one.
class Loop {
public:
    void Post(std::function<void()> task)
    {
        std::lock_guard lock(m_lock);
        m_tasks.push_back(std::move(task));
        m_arrived.notify_all();
    }
    void RunUntil(const std::function<bool()>& done)
    {
        const Clock::time_point end = Clock::now() + std::chrono::minutes(1);
        while (!done() && Clock::now() < end) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_lock);
                if (!m_arrived.wait_until(lock, end, [this] { return !m_tasks.empty(); }))
                    return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

private:
    std::mutex m_lock;
    std::condition_variable m_arrived;
    std::deque<std::function<void()>> m_tasks;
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
    int refused = 0;
    {
        const BusyMachine busy;
        for (auto _ : state) {
            Loop loop;
            bool told = false;
            bool started = false;
            Listener synth(started);
            SongPlayer player([&loop](std::function<void()> task) { loop.Post(std::move(task)); });
            player.Error = [&told](const std::string&) { told = true; };
            player.Attach(&synth);
            player.FileName = song;
            player.Open();
            player.Play();
            loop.RunUntil([&] { return told || started; });
            accepted += started ? 1 : 0;
            refused += started ? 0 : 1;
            player.Attach(nullptr);
        }
    }
    state.counters["accepted"] = accepted;
    state.counters["refused"] = refused;
    std::filesystem::remove(song);
}

} // namespace

BENCHMARK(BM_SongStartWhileBusy)->Arg(3600)->Iterations(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
