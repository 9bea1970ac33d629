// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the system's volume control, for the sound board's volume command.
#pragma once

// A callable for SoundBoard::Launcher. The program is started detached; the game does not wait
// for it. False when none of the known programs is installed (pavucontrol may well be missing
// on Linux): the window then tells the player what to install.
class VolumeControlLauncher {
public:
    bool operator()() const;
};
