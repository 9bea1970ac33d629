// SPDX-License-Identifier: GPL-3.0-or-later
// Names the sound streams while the test program is still single-threaded, as the game's main() does.
#pragma once

#include "SoundProcess.h"

// The names go into the environment, which must not change once another thread may read it:
// Qt Test's watchdog thread reads it while the tests run. Included by every test program that
// builds the real sound devices.
inline const bool SoundStreamsNamed = (NameSoundStreams(), true);
