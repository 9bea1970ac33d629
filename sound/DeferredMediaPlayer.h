// SPDX-License-Identifier: GPL-3.0-or-later
// A media device that stands in for the real one until the sound engine has loaded, then hands
// every request on to it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QObject>

#include "MediaPlayer.h"

// The game's window opens before the sound engine (FluidSynth, Qt Multimedia, the sound server's
// client) is even loaded. Until then this device checks each file it opens exactly as the real
// one does (so a bad file is reported at once, the same way), remembers whether it is asked to
// play, and plays nothing; Attach hands the open file and a play under way to the real device,
// which from then on does everything. Without a sound engine it stays silent for good.
class DeferredMediaPlayer : public QObject, public MediaPlayer {
    Q_OBJECT

public:
    // Checks the file a device would open; throws MediaDeviceError as the real device's Open.
    using Check = std::function<void(const std::string& path)>;
    enum class Silence {
        NeverEnds, // a song that cannot sound never reaches its end
        EndsAtOnce, // an effect that cannot sound is over at once
    };

    DeferredMediaPlayer(Check check, Silence silence, QObject* parent = nullptr);
    ~DeferredMediaPlayer() override;

    // Takes the real device: it opens the file opened here and plays when a play is under way.
    void Attach(std::unique_ptr<MediaPlayer> device);
    MediaPlayer* Device() const { return m_device.get(); }

    void Open() override;
    void Close() override;
    bool IsOpen() const override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void Rewind() override;
    void Resume() override;

private:
    void PostNotify();

    Check m_check;
    Silence m_silence;
    std::unique_ptr<MediaPlayer> m_device;
    bool m_open = false;
    bool m_playing = false;
    bool m_paused = false;
    bool m_requestPending = false; // a play request has not yet reported through Notify
    int m_openCount = 0;           // notifications from before a Close are dropped
};
