// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a sound thread had to be left behind.
#include "SoundProcess.h"

#include <atomic>

namespace {

std::atomic<bool> abandoned{false};

} // namespace

void AbandonSoundThread()
{
    abandoned = true;
}

bool SoundThreadsAbandoned()
{
    return abandoned;
}
