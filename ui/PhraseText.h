// SPDX-License-Identifier: GPL-3.0-or-later
// Japanese text that a narrow label breaks only between its phrases.
#pragma once

#include <QStringList>

class QLabel;

// Japanese runs its words together, so a narrow label would break a line anywhere, even inside
// a word (進みま/す). Shows the phrases in the label so that its lines break only between them,
// at the places a reader expects; a screen reader gets the plain words.
void SetPhraseText(QLabel& label, const QStringList& phrases);
