// SPDX-License-Identifier: GPL-3.0-or-later
// The effects device: a wave-audio player on Qt Multimedia's QSoundEffect, driven off the
// window's thread.
#include "WaveEffectPlayer.h"

#include <QByteArray>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include "EffectVoice.h"
#include "QueuedNotify.h"
#include "SoundProcess.h"
#include "WaveFormat.h"

namespace {

// How long the voice may take to find its output before the player is told the sound server
// does not answer (a server that starts slowly still answers later, and the effects sound then).
constexpr int StartLimitMilliseconds = 3000;
// How long closing waits for the voice's thread to end.
constexpr unsigned long EndLimitMilliseconds = 300;

} // namespace

WaveEffectPlayer::WaveEffectPlayer(QObject* parent)
    : QObject(parent)
{
    NameSoundStreams();
    EffectVoice::RouteQtMultimediaMessages();
    m_thread = new QThread();
    m_thread->setObjectName(QStringLiteral("EffectVoice"));
    m_voice = new EffectVoice();
    m_voice->moveToThread(m_thread);
    // Queued: the voice's news is handled here on the window's thread, after the call that
    // caused it has returned.
    connect(m_voice, &EffectVoice::Started, this, &WaveEffectPlayer::OnStarted, Qt::QueuedConnection);
    connect(m_voice, &EffectVoice::Finished, this, &WaveEffectPlayer::OnFinished, Qt::QueuedConnection);
    m_thread->start();
    QMetaObject::invokeMethod(m_voice, &EffectVoice::Start, Qt::QueuedConnection);
    QTimer::singleShot(StartLimitMilliseconds, this, [this] {
        if (!m_started)
            emit Problem(QStringLiteral("サウンド サーバーが応答しないため、効果音は鳴りません。"));
    });
}

WaveEffectPlayer::~WaveEffectPlayer()
{
    disconnect(m_voice, nullptr, this, nullptr);
    EffectVoice* voice = m_voice;
    QThread* thread = m_thread;
    // The voice goes on its own thread, then the thread ends.
    QMetaObject::invokeMethod(
        voice, [voice, thread] {
            delete voice;
            thread->quit();
        },
        Qt::QueuedConnection);
    if (thread->wait(EndLimitMilliseconds))
        delete thread;
    else
        AbandonSoundThread(); // stuck on the sound server: the thread and its voice are left behind
}

void WaveEffectPlayer::Open()
{
    Close();
    const WaveFormat sound = WaveFormat::Read(FileName);
    const std::vector<char> plain = sound.PlainFile();
    QMetaObject::invokeMethod(m_voice, [voice = m_voice, bytes = QByteArray(plain.data(), static_cast<qsizetype>(plain.size()))] {
        voice->Load(bytes);
    }, Qt::QueuedConnection);
    m_open = true;
}

void WaveEffectPlayer::Close()
{
    if (!m_open)
        return;
    QMetaObject::invokeMethod(m_voice, &EffectVoice::Stop, Qt::QueuedConnection); // a new effect cuts off the one still sounding
    m_open = false;
    m_playing = false;
    m_paused = false;
    m_requestPending = false;
    ++m_openCount;
}

bool WaveEffectPlayer::IsOpen() const
{
    return m_open;
}

void WaveEffectPlayer::Play()
{
    // A play request while the effect still sounds lets it sound on: two companies bought at
    // once give one chime, not a chime cut short. (QSoundEffect would stop instead.)
    if (!m_open || m_playing)
        return;
    m_paused = false;
    m_requestPending = true;
    SendPlay();
}

void WaveEffectPlayer::Stop()
{
    if (!m_open)
        return;
    QMetaObject::invokeMethod(m_voice, &EffectVoice::Stop, Qt::QueuedConnection);
    m_playing = false;
    m_paused = false;
    if (m_requestPending) {
        m_requestPending = false;
        PostNotify();
    }
}

void WaveEffectPlayer::Pause()
{
    if (!m_open)
        return;
    if (m_paused) {
        Play();
    } else if (m_playing) {
        m_paused = true;
        m_playing = false;
        QMetaObject::invokeMethod(m_voice, &EffectVoice::Stop, Qt::QueuedConnection);
    }
}

void WaveEffectPlayer::Rewind()
{
    if (m_open && m_playing)
        SendPlay();
}

void WaveEffectPlayer::Resume()
{
    Play();
}

void WaveEffectPlayer::SendPlay()
{
    m_playing = true;
    QMetaObject::invokeMethod(m_voice, [voice = m_voice, play = ++m_play] { voice->Play(play); }, Qt::QueuedConnection);
}

void WaveEffectPlayer::OnStarted(bool withOutput)
{
    m_started = true;
    // A server that answered late clears what was told in the meantime.
    emit Problem(withOutput ? QString() : QStringLiteral("音声の出力先（サウンド サーバーやサウンド カード）がないため、効果音は鳴りません。"));
}

void WaveEffectPlayer::OnFinished(int play)
{
    // Ends of requests cut off since (stopped, paused, rewound, closed) were told already or
    // are of no account.
    if (play != m_play || !m_playing)
        return;
    m_playing = false;
    if (m_paused || !m_requestPending)
        return;
    m_requestPending = false;
    if (Notify)
        Notify();
}

void WaveEffectPlayer::PostNotify()
{
    PostQueuedNotify(this, *this, m_openCount);
}
