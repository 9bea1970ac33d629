// SPDX-License-Identifier: GPL-3.0-or-later
// A media device that stands in for the real one until the sound engine has loaded.
#include "DeferredMediaPlayer.h"

#include <utility>

#include "MediaDeviceError.h"
#include "QueuedNotify.h"

DeferredMediaPlayer::DeferredMediaPlayer(Check check, Silence silence, QObject* parent)
    : QObject(parent), m_check(std::move(check)), m_silence(silence)
{
}

DeferredMediaPlayer::~DeferredMediaPlayer()
{
    if (m_device)
        m_device->Notify = nullptr;
}

void DeferredMediaPlayer::Attach(std::unique_ptr<MediaPlayer> device)
{
    m_device = std::move(device);
    m_device->Notify = [this] {
        if (Notify)
            Notify();
    };
    ++m_openCount; // reports still queued here are the real device's business now
    if (!m_open)
        return;
    m_device->FileName = FileName;
    try {
        m_device->Open();
    } catch (const MediaDeviceError&) {
        // Checked a moment ago: the file changed since. The device stays closed, and the next
        // request that opens it reports the fault.
        return;
    }
    if (m_playing)
        m_device->Play();
}

void DeferredMediaPlayer::Open()
{
    if (m_device) {
        m_device->FileName = FileName;
        m_device->Open();
        return;
    }
    Close();
    m_check(FileName);
    m_open = true;
}

void DeferredMediaPlayer::Close()
{
    if (m_device) {
        m_device->Close();
        return;
    }
    if (!m_open)
        return;
    m_open = false;
    m_playing = false;
    m_paused = false;
    m_requestPending = false;
    ++m_openCount;
}

bool DeferredMediaPlayer::IsOpen() const
{
    return m_device ? m_device->IsOpen() : m_open;
}

void DeferredMediaPlayer::Play()
{
    if (m_device) {
        m_device->Play();
        return;
    }
    if (!m_open || m_playing)
        return;
    m_paused = false;
    m_requestPending = true;
    switch (m_silence) {
    case Silence::NeverEnds:
        m_playing = true; // handed on to the real device when it comes
        return;
    case Silence::EndsAtOnce:
        m_requestPending = false;
        PostNotify();
        return;
    }
}

void DeferredMediaPlayer::Stop()
{
    if (m_device) {
        m_device->Stop();
        return;
    }
    if (!m_open)
        return;
    m_playing = false;
    m_paused = false;
    if (m_requestPending) {
        m_requestPending = false;
        PostNotify();
    }
}

void DeferredMediaPlayer::Pause()
{
    if (m_device) {
        m_device->Pause();
        return;
    }
    if (m_playing) {
        m_playing = false;
        m_paused = true;
    } else if (m_paused) {
        m_paused = false;
        m_playing = true;
    }
}

void DeferredMediaPlayer::Rewind()
{
    if (m_device)
        m_device->Rewind(); // nothing has played here yet: the position is the start already
}

void DeferredMediaPlayer::Resume()
{
    if (m_device) {
        m_device->Resume();
        return;
    }
    if (m_paused)
        Pause();
    else
        Play();
}

void DeferredMediaPlayer::PostNotify()
{
    PostQueuedNotify(this, *this, m_openCount);
}
