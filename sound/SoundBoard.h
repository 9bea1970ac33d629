// SPDX-License-Identifier: GPL-3.0-or-later
// The game's sound rules: the looping song, one effect per request, the two switches and the
// volume control, played through two media devices that the owner hands in.
#pragma once

#include <functional>
#include <string>

#include "MediaPlayer.h"
#include "MusicPlayer.h"

class SoundBoard {
public:
    // Starts the system's volume control without waiting for it; false when none is installed.
    using Launcher = std::function<bool()>;

    // MediaPlayer1 plays the song, MediaPlayer2 the effects; both must outlive the board.
    SoundBoard(MusicPlayer& musicPlayer, MediaPlayer& effectPlayer, Launcher launchVolumeControl);
    SoundBoard(const SoundBoard&) = delete;
    SoundBoard& operator=(const SoundBoard&) = delete;
    ~SoundBoard();

    // Both switches start on and last for the whole run: a new game keeps them.
    bool MusicOn = true;
    bool SoundOn = true;
    std::string MusicFile; // full path of the song, set at start-up

    // Reopens the effect device only for a different file, then plays from the start. A file
    // that cannot be played is told through the device's Error.
    void PlayEffect(const std::string& path);
    // Opens the song afresh and plays it, asking to be told when it ends. A song that cannot be
    // played is told through the device's Error.
    void StartMusic();
    // The song reported the end of a play request: while music is on, play it again from the start.
    void MediaPlayer1Notify();

    // Flip the effects switch; returns the new state. Effects already sounding go on.
    bool ToggleSound();
    // Flip the music switch; returns the new state. On restarts the song from the beginning
    // (a song that cannot be played leaves the switch on); off stops it.
    bool ToggleMusic();
    // False when no volume control program could be started.
    bool LaunchVolumeControl();

    MusicPlayer& MediaPlayer1;
    MediaPlayer& MediaPlayer2;

private:
    Launcher m_launchVolumeControl;
};
