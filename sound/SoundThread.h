// SPDX-License-Identifier: GPL-3.0-or-later
// The thread of a player that talks to a device driver: started with a share of its player,
// so that one stuck in the driver can be left behind when the player is let go.
#pragma once

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "SoundProcess.h"

// The player's lock guards the thread's quit flag; the player waits on Changed() for its work.
class SoundThread {
public:
    explicit SoundThread(std::mutex& lock) : m_lock(lock) {}

    // With the lock held: runs owner's run on the thread, unless it runs already.
    template <class Owner>
    void Start(std::shared_ptr<Owner> owner, void (Owner::*run)())
    {
        if (m_ended.valid())
            return;
        std::promise<void> ended;
        m_ended = ended.get_future();
        std::thread([owner = std::move(owner), run, ended = std::move(ended)]() mutable {
            ((*owner).*run)();
            ended.set_value();
        }).detach();
    }
    // With the lock held: the thread is to end.
    bool Quitting() const { return m_quit; }
    std::condition_variable& Changed() { return m_changed; }

    // Ends the thread, waiting for it a fraction of a second at most; one stuck in the driver
    // goes when it can.
    void Stop()
    {
        {
            std::lock_guard lock(m_lock);
            if (!m_ended.valid())
                return;
            m_quit = true;
        }
        m_changed.notify_all();
        if (m_ended.wait_for(std::chrono::milliseconds(300)) != std::future_status::ready)
            AbandonSoundThread();
    }

private:
    std::mutex& m_lock;
    std::condition_variable m_changed;
    bool m_quit = false;
    std::future<void> m_ended;
};
