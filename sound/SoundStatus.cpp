// SPDX-License-Identifier: GPL-3.0-or-later
// What keeps the game silent, for the window to show.
#include "SoundStatus.h"

#include <QStringList>

// Stores the latest two reasons, from which Word and Details build their text at each call.
bool SoundStatus::Set(const QString& music, const QString& effects)
{
    if (music == m_music && effects == m_effects)
        return false;
    m_music = music;
    m_effects = effects;
    return true;
}

QString SoundStatus::Word() const
{
    // Tested first, so effects decide the word even when the music has a reason too.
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
    // A lone reason gets no line break.
    return lines.join(QLatin1Char('\n'));
}
