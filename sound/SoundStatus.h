// SPDX-License-Identifier: GPL-3.0-or-later
// What keeps the game silent, gathered from both sound devices for the window to show once.
#pragma once

#include <QObject>
#include <QString>

// Each device tells its problem (a sentence for the player) when it finds one and an empty
// text when it sounds again; the window shows the short word in its status bar and the
// sentences as its tooltip.
class SoundStatus : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    void SetMusicProblem(const QString& text);
    void SetEffectsProblem(const QString& text);

    // "音なし" while the effects are silent, "音楽なし" while only the music is; empty when all sounds.
    QString Word() const;
    // The problems, one sentence a line.
    QString Details() const;

signals:
    void Changed(const QString& word, const QString& details);

private:
    QString m_music;
    QString m_effects;
};
