// SPDX-License-Identifier: GPL-3.0-or-later
// A thread that may get stuck in a driver, a sound server or a file system: joined when it ends
// in time, left behind when it does not.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <utility>

// The work owns (or shares) everything it touches, so a thread left behind harms nothing. One
// left behind may still be inside a library when the program ends: the program then ends
// without running the libraries' exit code (nothing is saved, so nothing is lost).
class SoundThread {
public:
    // How long an owner that lets its thread go waits for it: a player does not notice.
    static constexpr std::chrono::milliseconds EndLimit{300};

    SoundThread() = default;
    explicit SoundThread(std::function<void()> work)
    {
        std::promise<void> ended;
        m_ended = ended.get_future().share();
        std::thread([work = std::move(work), ended = std::move(ended)]() mutable {
            work();
            ended.set_value();
        }).detach();
    }

    bool Started() const { return m_ended.valid(); }

    // Waits for the thread at most `limit`; true once it has ended (or never started). One still
    // running is left behind.
    bool Join(std::chrono::milliseconds limit = EndLimit) const
    {
        if (!m_ended.valid() || m_ended.wait_for(limit) == std::future_status::ready)
            return true;
        abandoned = true;
        return false;
    }

    // Runs `work` on a thread, then `then(true)` once it has ended, or `then(false)` when it has
    // not within `limit` (it is left behind). `then` runs on a thread of its own: it only passes
    // the news on.
    static void Watch(std::function<void()> work, std::chrono::milliseconds limit, std::function<void(bool ended)> then)
    {
        std::thread([work = std::move(work), limit, then = std::move(then)]() mutable {
            const SoundThread worker(std::move(work));
            then(worker.Join(limit));
        }).detach();
    }

    // A thread of this program (or of this module) has been left behind.
    static bool Abandoned() { return abandoned; }

private:
    static inline std::atomic<bool> abandoned{false};
    std::shared_future<void> m_ended;
};
