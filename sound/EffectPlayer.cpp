// SPDX-License-Identifier: GPL-3.0-or-later
// The effects' device: wave files read once and played from memory.
#include "EffectPlayer.h"

#include <utility>

EffectPlayer::EffectPlayer(OwnerLink<EffectPlayer>::Queue queue) : m_link(*this, std::move(queue)) {}

void EffectPlayer::Attach(EffectVoice* voice)
{
    m_voice.Attach(voice);
}

void EffectPlayer::Open()
{
    m_open = FileName;
    m_playAsked = false;
    m_voice.Forget();
    const auto kept = m_kept.find(FileName);
    m_sound = kept != m_kept.end() ? kept->second : nullptr;
    if (m_sound || !m_reading.insert(FileName).second)
        return;
    MediaFile::OpenLater<WaveSound>(FileName, [poster = m_link.Poster(), path = FileName](MediaFile::Opened<WaveSound> opened) {
        poster([path, opened = std::move(opened)](EffectPlayer& player) { player.OnOpened(path, opened); });
    });
}

void EffectPlayer::OnOpened(const std::string& path, MediaFile::Opened<WaveSound> opened)
{
    m_reading.erase(path);
    if (!opened.Played) {
        // Told even when another file was opened meanwhile: the player asked for this one.
        if (path == m_open)
            m_open.clear();
        if (Error)
            Error(opened.Error);
        return;
    }
    m_kept[path] = opened.Played;
    if (path != m_open || m_sound)
        return;
    m_sound = std::move(opened.Played);
    if (std::exchange(m_playAsked, false))
        Play();
}

void EffectPlayer::Play()
{
    if (!m_sound) {
        m_playAsked = !m_open.empty(); // still being read
        return;
    }
    m_voice.Ask([sound = m_sound](EffectVoice& voice) { voice.Play(sound); });
}
