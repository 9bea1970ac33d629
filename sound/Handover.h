// SPDX-License-Identifier: GPL-3.0-or-later
// What is asked of a back end that may not be there yet: done at once when it is, kept until it
// comes when it is not.
#pragma once

#include <functional>
#include <utility>

// Not locked: the owner guards it as it guards the back end.
template <class Backend>
class Handover {
public:
    using Request = std::function<void(Backend&)>;

    // Done on the back end there is; without one, kept (in place of what was kept before).
    void Ask(Request request)
    {
        if (m_backend)
            request(*m_backend);
        else
            m_kept = std::move(request);
    }
    void Forget() { m_kept = nullptr; }

    // The back end from now on, or none; a new one is handed what was asked meanwhile.
    void Attach(Backend* backend)
    {
        m_backend = backend;
        if (m_backend && m_kept)
            std::exchange(m_kept, nullptr)(*m_backend);
    }
    Backend* Get() const { return m_backend; }

private:
    Backend* m_backend = nullptr;
    Request m_kept;
};
