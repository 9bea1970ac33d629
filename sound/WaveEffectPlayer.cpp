// SPDX-License-Identifier: GPL-3.0-or-later
// The effects device: a wave-audio player on Qt Multimedia's QSoundEffect.
#include "WaveEffectPlayer.h"

#include <QUrl>

#include "QueuedNotify.h"
#include "WaveFormat.h"

WaveEffectPlayer::WaveEffectPlayer(QObject* parent)
    : QObject(parent)
{
    // Queued, so that the end of an effect is told from the event loop and never from inside
    // the call that stopped it.
    connect(&m_effect, &QSoundEffect::playingChanged, this, &WaveEffectPlayer::OnPlayingChanged, Qt::QueuedConnection);
}

void WaveEffectPlayer::Open()
{
    Close();
    WaveFormat::Read(FileName);
    m_effect.setSource(QUrl::fromLocalFile(QString::fromStdString(FileName)));
    m_open = true;
}

void WaveEffectPlayer::Close()
{
    if (!m_open)
        return;
    m_effect.stop(); // a new effect cuts off the one still sounding
    m_open = false;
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
    if (!m_open || m_effect.isPlaying())
        return;
    m_paused = false;
    m_requestPending = true;
    m_effect.play(); // waits for the file to finish loading when it has not yet
}

void WaveEffectPlayer::Stop()
{
    if (!m_open)
        return;
    m_effect.stop();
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
    } else if (m_effect.isPlaying()) {
        m_paused = true;
        m_effect.stop();
    }
}

void WaveEffectPlayer::Rewind()
{
    if (m_open && m_effect.isPlaying()) {
        m_effect.stop();
        m_effect.play();
    }
}

void WaveEffectPlayer::Resume()
{
    Play();
}

void WaveEffectPlayer::OnPlayingChanged()
{
    if (m_effect.isPlaying() || m_paused || !m_requestPending)
        return;
    m_requestPending = false;
    if (Notify)
        Notify();
}

void WaveEffectPlayer::PostNotify()
{
    PostQueuedNotify(this, *this, m_openCount);
}
