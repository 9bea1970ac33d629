// SPDX-License-Identifier: GPL-3.0-or-later
// The window's event loop for the tests of the devices, turned when the test says so.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

// Tasks come from the test's own thread (the devices' reports) and from others (a file read).
class TestEventLoop {
public:
    using Task = std::function<void()>;

    // What the devices are given to post with.
    std::function<void(Task)> Queue()
    {
        return [this](Task task) { Post(std::move(task)); };
    }

    void Post(Task task)
    {
        std::lock_guard lock(m_lock);
        m_posted.push_back(std::move(task));
        if (std::this_thread::get_id() != m_thread)
            ++m_fromOthers;
        m_arrived.notify_all();
    }

    // Runs everything posted so far, and what that posts.
    void Run()
    {
        for (Task task; Next(task);)
            task();
    }

    // Waits for one more task from another thread (at most `limit`), then runs everything.
    void RunOnceAnotherThreadHasPosted(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        {
            std::unique_lock lock(m_lock);
            const int seen = m_seenFromOthers++;
            m_arrived.wait_for(lock, limit, [&] { return m_fromOthers > seen; });
        }
        Run();
    }

private:
    bool Next(Task& task)
    {
        std::lock_guard lock(m_lock);
        if (m_posted.empty())
            return false;
        task = std::move(m_posted.front());
        m_posted.pop_front();
        return true;
    }

    const std::thread::id m_thread = std::this_thread::get_id();
    std::mutex m_lock;
    std::condition_variable m_arrived;
    std::deque<Task> m_posted;
    int m_fromOthers = 0;     // tasks posted from other threads
    int m_seenFromOthers = 0; // of those, how many the test has waited for
};
