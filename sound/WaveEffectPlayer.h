// SPDX-License-Identifier: GPL-3.0-or-later
// The effects device: a wave-audio player on Qt Multimedia's QSoundEffect.
#pragma once

#include <QObject>
#include <QSoundEffect>

#include "MediaPlayer.h"

// QSoundEffect rather than QMediaPlayer: it holds the decoded sound ready for an instant start,
// and it survives a system without a sound server (the effect is then silent).
// An effect is short and cannot be positioned: a pause keeps no position, so Resume and the
// second Pause play the effect again from its start.
class WaveEffectPlayer : public QObject, public MediaPlayer {
    Q_OBJECT

public:
    explicit WaveEffectPlayer(QObject* parent = nullptr);

    // Checks the file's header at once, since QSoundEffect loads asynchronously and would only
    // report a bad file later through its status.
    void Open() override;
    void Close() override;
    bool IsOpen() const override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void Rewind() override;
    void Resume() override;

private:
    void OnPlayingChanged();
    void PostNotify();

    QSoundEffect m_effect;
    bool m_open = false;
    bool m_paused = false;
    bool m_requestPending = false; // a play request has not yet reported through Notify
    int m_openCount = 0;           // notifications from before a Close are dropped
};
