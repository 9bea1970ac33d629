// SPDX-License-Identifier: GPL-3.0-or-later
// A state told to whoever listens only when it differs from the one told last.
#pragma once

#include <functional>
#include <optional>
#include <utility>

template <class State>
class ChangeReport {
public:
    using Tell = std::function<void(const State&)>;

    explicit ChangeReport(Tell tell = {}) : m_tell(std::move(tell)) {}

    // Tells the state unless it was the last one told.
    void Set(const State& state)
    {
        if (m_told && *m_told == state)
            return;
        m_told = state;
        if (m_tell)
            m_tell(state);
    }
    // The next state is told whatever it is.
    void Forget() { m_told.reset(); }
    // Something has been told since the start or the last Forget().
    bool Told() const { return m_told.has_value(); }

private:
    Tell m_tell;
    std::optional<State> m_told;
};
