// SPDX-License-Identifier: GPL-3.0-or-later
// Whole random numbers from a fixed seed: the small liberties of players and of paper that crackles,
// the same on every run and every platform.
#include "FixedRandom.h"

namespace media {

int FixedRandom::between(int low, int high)
{
    if (high <= low)
        return low;
    // A linear congruential step; its upper bits scaled to the range, as the game's own draw does.
    m_state = m_state * 134'775'813U + 1U;
    const auto range = static_cast<std::uint64_t>(high - low) + 1;
    return low + static_cast<int>(static_cast<std::uint64_t>(m_state) * range >> 32);
}

} // namespace media
