// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a sound thread had to be left behind, for the program to know at its end.
#pragma once

// A sound thread is stuck on a sound server or device that stopped answering and has been left
// behind. It may still be inside the server's client library when the program ends, so the
// program ends without running the library's exit code (nothing is saved, so nothing is lost).
void AbandonSoundThread();
bool SoundThreadsAbandoned();
