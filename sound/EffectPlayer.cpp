// SPDX-License-Identifier: GPL-3.0-or-later
// The effects' device: a wave file played from memory on the platform's effect voice.
#include "EffectPlayer.h"

void EffectPlayer::Attach(EffectVoice* voice)
{
    m_voice = voice;
    if (m_voice && m_waiting)
        Play();
    m_waiting = false;
}

void EffectPlayer::Open()
{
    m_sound.reset();
    m_waiting = false;
    m_sound = std::make_shared<const WaveSound>(WaveSound::Read(FileName));
}

void EffectPlayer::Play()
{
    if (!m_sound)
        return;
    if (m_voice)
        m_voice->Play(m_sound);
    else
        m_waiting = true;
}
