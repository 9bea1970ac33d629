// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a call that may block (a file read, a parse) on a helper thread and waits for it only so long.
#pragma once

#include <chrono>
#include <future>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

// The budget of one file check on the window's thread: well under the half second a player
// would notice as a freeze.
inline constexpr std::chrono::milliseconds FileTimeLimit{400};

// Returns the call's result, or nothing when it has not finished within `limit`: the helper is
// then left to finish alone. The call must own everything it touches (capture by value).
template <class Call>
std::optional<std::invoke_result_t<Call>> RunWithin(std::chrono::milliseconds limit, Call call)
{
    using Result = std::invoke_result_t<Call>;
    std::packaged_task<Result()> task(std::move(call));
    std::future<Result> result = task.get_future();
    std::thread(std::move(task)).detach();
    if (result.wait_for(limit) != std::future_status::ready)
        return std::nullopt;
    return result.get();
}
