// SPDX-License-Identifier: GPL-3.0-or-later
// What keeps the game silent, gathered from both sound devices.
#include "SoundStatus.h"

#include <QStringList>

void SoundStatus::SetMusicProblem(const QString& text)
{
    if (text == m_music)
        return;
    m_music = text;
    emit Changed(Word(), Details());
}

void SoundStatus::SetEffectsProblem(const QString& text)
{
    if (text == m_effects)
        return;
    m_effects = text;
    emit Changed(Word(), Details());
}

QString SoundStatus::Word() const
{
    if (!m_effects.isEmpty())
        return QStringLiteral("音なし");
    if (!m_music.isEmpty())
        return QStringLiteral("音楽なし");
    return {};
}

QString SoundStatus::Details() const
{
    QStringList lines;
    if (!m_music.isEmpty())
        lines << m_music;
    if (!m_effects.isEmpty())
        lines << m_effects;
    return lines.join(QLatin1Char('\n'));
}
