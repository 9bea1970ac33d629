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
    if (!m_kept.try_emplace(FileName).second)
        return; // kept, or being read
    MediaFile::OpenLater<WaveSound>(FileName, [poster = m_link.Poster(), path = FileName](MediaFile::Opened<WaveSound> opened) {
        poster([path, opened = std::move(opened)](EffectPlayer& player) { player.OnOpened(path, opened); });
    });
}

void EffectPlayer::OnOpened(const std::string& path, MediaFile::Opened<WaveSound> opened)
{
    if (!opened.Played) {
        m_kept.erase(path);
        // Told even when another file was opened meanwhile: the player asked for this one.
        if (path == m_open)
            m_open.clear();
        if (Error)
            Error(opened.Error);
        return;
    }
    m_kept[path] = std::move(opened.Played);
    if (path == m_open && std::exchange(m_playAsked, false))
        Play();
}

void EffectPlayer::Play()
{
    const auto kept = m_kept.find(m_open);
    if (kept == m_kept.end())
        return; // closed
    if (!kept->second)
        m_playAsked = true; // still being read
    else
        m_voice.Ask([sound = kept->second](EffectVoice& voice) { voice.Play(sound); });
}
