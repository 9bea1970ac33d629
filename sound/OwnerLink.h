// SPDX-License-Identifier: GPL-3.0-or-later
// Work for an owner that lives on one thread, sent from any thread: it runs on the owner's thread,
// and only while the owner lives.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

// The owner holds the link as a member, declared last so that it goes first; its threads hold
// posters made from it. Once the owner has gone nothing more is posted (the owner's event loop
// may be going too), and work posted before is dropped. Work runs under the link's hold, so an
// owner let go on another thread (a player shared with an output thread) waits for it.
template <class Owner>
class OwnerLink {
public:
    using Task = std::function<void()>;
    // Queues a task to run later on the owner's thread, in the order queued; never runs it at once.
    using Queue = std::function<void(Task)>;
    using Work = std::function<void(Owner&)>;

    OwnerLink(Owner& owner, Queue queue) : m_shared(std::make_shared<Shared>())
    {
        m_shared->owner = &owner;
        m_shared->queue = std::move(queue);
    }
    OwnerLink(const OwnerLink&) = delete;
    OwnerLink& operator=(const OwnerLink&) = delete;
    ~OwnerLink()
    {
        std::lock_guard running(m_shared->running);
        std::lock_guard posting(m_shared->posting);
        m_shared->owner = nullptr;
    }

    void Post(Work work) const { Send(m_shared, std::move(work)); }
    // For other threads: posts work while the owner lives, and does nothing after.
    std::function<void(Work)> Poster() const
    {
        return [shared = m_shared](Work work) { Send(shared, std::move(work)); };
    }

private:
    struct Shared {
        // Two holds, so that a thread posting while it holds a lock of its own never waits on
        // work that needs that lock.
        std::mutex posting;             // over the owner, for those who post
        std::recursive_mutex running;   // over the work that runs
        Owner* owner = nullptr;         // none once the owner has gone
        Queue queue;
    };

    static void Send(const std::shared_ptr<Shared>& shared, Work work)
    {
        std::lock_guard posting(shared->posting);
        if (!shared->owner)
            return;
        shared->queue([shared, work = std::move(work)] {
            std::lock_guard running(shared->running);
            Owner* owner = nullptr;
            {
                std::lock_guard posting(shared->posting);
                owner = shared->owner;
            }
            if (owner)
                work(*owner);
        });
    }

    std::shared_ptr<Shared> m_shared;
};
