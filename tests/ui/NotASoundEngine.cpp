// SPDX-License-Identifier: GPL-3.0-or-later
// A module that loads like any other but is no sound engine: it lacks the engine's entry point.
extern "C" int NotTheSoundEngine()
{
    return 0;
}
