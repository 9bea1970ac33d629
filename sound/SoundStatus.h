// SPDX-License-Identifier: GPL-3.0-or-later
// What keeps the game silent, for the window to show: a short word and the reasons.
#pragma once

#include <QString>

// The engine tells what keeps the song and what keeps the effects silent, each a sentence for
// the player, empty while it sounds; the window shows the word in its status bar and the
// sentences as its tooltip.
class SoundStatus {
public:
    // True when anything changed.
    bool Set(const QString& music, const QString& effects);

    // "音なし" while the effects are silent, "音楽なし" while only the music is; empty when all sounds.
    QString Word() const;
    // The reasons, one sentence a line.
    QString Details() const;

private:
    QString m_music;
    QString m_effects;
};
