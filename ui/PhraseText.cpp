// SPDX-License-Identifier: GPL-3.0-or-later
// Japanese text that a narrow label breaks only between its phrases.
#include "PhraseText.h"

#include <QLabel>

namespace {

// Each phrase glued with word joiners (its blanks made no-break spaces); a phrase that is one
// blank stays an ordinary space between its neighbours.
QString PhraseText(const QStringList& phrases)
{
    constexpr QChar WordJoiner(0x2060);
    constexpr QChar NoBreakSpace(0x00A0);
    QStringList glued;
    for (const QString& phrase : phrases) {
        if (phrase == QStringLiteral(" ")) {
            glued << phrase;
            continue;
        }
        QString text;
        for (qsizetype i = 0; i < phrase.size(); ++i) {
            if (i > 0)
                text += WordJoiner;
            text += phrase[i] == QLatin1Char(' ') ? NoBreakSpace : phrase[i];
        }
        glued << text;
    }
    return glued.join(QString());
}

} // namespace

void SetPhraseText(QLabel& label, const QStringList& phrases)
{
    label.setText(PhraseText(phrases));
    label.setAccessibleName(phrases.join(QString()));
}
