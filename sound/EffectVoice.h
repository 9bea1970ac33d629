// SPDX-License-Identifier: GPL-3.0-or-later
// The QSoundEffect that sounds the effects, living on a thread of its own.
#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

class QSoundEffect;
class QTemporaryDir;

// Every call into Qt Multimedia happens here, on the voice's thread: Qt's sample loader and
// its PulseAudio back end wait on the sound server and on the file with no time limit, so the
// window's thread never makes them. The window side talks to the voice through queued calls
// only and never waits for an answer; a voice stuck on a server that stopped answering is
// simply left behind.
class EffectVoice : public QObject {
    Q_OBJECT

public:
    EffectVoice();
    ~EffectVoice() override;

    // Keeps Qt Multimedia's warnings about a missing sound server or device off standard
    // error (window's thread, once, before the voice starts).
    static void RouteQtMultimediaMessages();

    // Looks for an audio output; answers through Started.
    void Start();
    // Takes a checked wave file (plain header and samples, see WaveFormat::PlainFile), cutting
    // off the effect still sounding.
    void Load(const QByteArray& plainWave);
    // Plays the loaded sound from its start; `play` numbers the request for Finished.
    void Play(int play);
    void Stop();

signals:
    void Started(bool withOutput);
    // The play request numbered `play` has ended (its sound is over, or it could not sound).
    void Finished(int play);

private:
    void OnPlayingChanged();
    void OnStatusChanged();

    std::unique_ptr<QTemporaryDir> m_folder; // private copies of the checked sounds
    QSoundEffect* m_effect = nullptr;        // a child, made on the voice's thread
    int m_play = 0;                          // the request now sounding
    int m_files = 0;                         // copies written, for fresh names
    QString m_file;                          // the copy now loaded
};
