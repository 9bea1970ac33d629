// SPDX-License-Identifier: GPL-3.0-or-later
// The effects device: a wave-audio player on Qt Multimedia's QSoundEffect, driven off the
// window's thread.
#pragma once

#include <QObject>
#include <QString>

#include "MediaPlayer.h"

class EffectVoice;
class QThread;

// QSoundEffect rather than QMediaPlayer: it holds the decoded sound ready for an instant start,
// and it survives a system without a sound server (the effect is then silent).
// The QSoundEffect lives on a thread of its own (EffectVoice): no call here ever waits on the
// sound server, the sample loader or a damaged file. Open checks the whole file at once; the
// voice only ever loads a sound that passed.
// An effect is short and cannot be positioned: a pause keeps no position, so Resume and the
// second Pause play the effect again from its start.
class WaveEffectPlayer : public QObject, public MediaPlayer {
    Q_OBJECT

public:
    explicit WaveEffectPlayer(QObject* parent = nullptr);
    // Ends the voice's thread, waiting for it at most a fraction of a second: a thread stuck on
    // a sound server that stopped answering is left behind.
    ~WaveEffectPlayer() override;

    void Open() override;
    void Close() override;
    bool IsOpen() const override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void Rewind() override;
    void Resume() override;

signals:
    // What keeps the effects silent: no audio output, or a sound server that does not answer;
    // empty once the output is found.
    void Problem(const QString& text);

private:
    void OnStarted(bool withOutput);
    void OnFinished(int play);
    void SendPlay();
    void PostNotify();

    QThread* m_thread = nullptr; // owned here unless left behind
    EffectVoice* m_voice = nullptr;
    bool m_started = false;        // the voice has answered
    bool m_open = false;
    bool m_playing = false;        // a play request is sounding (as far as this side knows)
    bool m_paused = false;
    bool m_requestPending = false; // a play request has not yet reported through Notify
    int m_play = 0;                // number of the latest play request
    int m_openCount = 0;           // notifications from before a Close are dropped
};
