// SPDX-License-Identifier: GPL-3.0-or-later
// The game's sound rules over two media devices.
#include "SoundBoard.h"

#include <utility>

SoundBoard::SoundBoard(MusicPlayer& musicPlayer, MediaPlayer& effectPlayer, Launcher launchVolumeControl)
    : MediaPlayer1(musicPlayer), MediaPlayer2(effectPlayer), m_launchVolumeControl(std::move(launchVolumeControl))
{
    MediaPlayer1.Notify = [this] { MediaPlayer1Notify(); };
}

SoundBoard::~SoundBoard()
{
    MediaPlayer1.Notify = nullptr;
}

void SoundBoard::PlayEffect(const std::string& path)
{
    // The name is taken before opening: a file that failed to open is not retried (and not
    // reported again) until another file comes in between, so a broken effect costs the player
    // one error box, not one per company.
    if (MediaPlayer2.FileName != path) {
        MediaPlayer2.FileName = path;
        MediaPlayer2.Open();
    }
    MediaPlayer2.Play();
}

void SoundBoard::StartMusic()
{
    MediaPlayer1.FileName = MusicFile;
    MediaPlayer1.Open();
    MediaPlayer1.Play();
}

void SoundBoard::MediaPlayer1Notify()
{
    if (!MusicOn)
        return;
    // At the end of the song the device is stopped, so the pause toggle does nothing and the
    // resume falls back to a fresh play from the rewound start.
    MediaPlayer1.Pause();
    MediaPlayer1.Rewind();
    MediaPlayer1.Resume();
}

bool SoundBoard::ToggleSound()
{
    SoundOn = !SoundOn;
    return SoundOn;
}

bool SoundBoard::ToggleMusic()
{
    MusicOn = !MusicOn;
    if (MusicOn)
        StartMusic();
    else
        MediaPlayer1.Stop();
    return MusicOn;
}

bool SoundBoard::LaunchVolumeControl()
{
    return m_launchVolumeControl && m_launchVolumeControl();
}
