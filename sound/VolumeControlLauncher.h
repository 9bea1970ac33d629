// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the system's volume control, for the sound board's volume command.
#pragma once

// A callable for SoundBoard::Launcher. The program is started detached; the game neither waits
// for it nor checks that it started (pavucontrol may well be missing on Linux).
class VolumeControlLauncher {
public:
    void operator()() const;
};
