// SPDX-License-Identifier: GPL-3.0-or-later
// Japanese text that a narrow label breaks only between its phrases.
#pragma once

#include <QString>
#include <QStringList>

class QLabel;

// Japanese runs its words together, so a narrow label would break a line anywhere, even inside
// a word (進みま/す). Each phrase is glued with word joiners (its blanks made no-break spaces) so
// that lines break only between the phrases, at the places a reader expects; a phrase that is
// one blank stays an ordinary space between its neighbours.
QString PhraseText(const QStringList& phrases);

// Shows the phrases so in the label; a screen reader gets the plain words, without the joiners.
void SetPhraseText(QLabel& label, const QStringList& phrases);
