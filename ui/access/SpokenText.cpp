// SPDX-License-Identifier: GPL-3.0-or-later
// The game's figures and captions as a screen reader should say them.
#include "SpokenText.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace SpokenText {

QString Yen(double yen)
{
    const double whole = std::round(yen);
    // Digits only: a grouping comma or a currency sign makes a synthesizer read the groups
    // apart. Amounts grow past what 64-bit integers hold, so the digits come from the double.
    const QString digits = QString::number(std::fabs(whole), 'f', 0);
    return (whole < 0 ? QStringLiteral("マイナス") : QString()) + digits + QStringLiteral("円");
}

QString Tone(int tone)
{
    if (tone > 0)
        return QStringLiteral("プラス%1").arg(tone);
    if (tone < 0)
        return QStringLiteral("マイナス%1").arg(-tone);
    return QStringLiteral("0");
}

QString CaptionWords(const QString& caption)
{
    static const QRegularExpression accessKey(QStringLiteral("\\(&.\\)"));
    QString words = caption;
    words.remove(accessKey);
    words.remove(QLatin1Char('&'));
    return words.trimmed();
}

QString CommandReport(SoundEffect command, const std::vector<int>& affected, const TGameState& state)
{
    QStringList names;
    QStringList tones;
    for (const int i : affected) {
        const TCompany& company = state.Companies[static_cast<std::size_t>(i)];
        const QString name = QString::fromStdString(company.Name);
        names << name;
        tones << name + QStringLiteral(" 調子 ") + Tone(company.Tone);
    }
    const QString companies = names.join(QStringLiteral("、"));
    QString report;
    switch (command) {
    case SoundEffect::Purchase: report = companies + QStringLiteral("を買収しました。"); break;
    case SoundEffect::Sale: report = companies + QStringLiteral("を売却しました。"); break;
    case SoundEffect::Financing:
        report = companies + QStringLiteral("に資金投入しました。") + tones.join(QStringLiteral("、")) + QStringLiteral("。");
        break;
    }
    return report + QStringLiteral("資金 ") + Yen(state.Funds);
}

} // namespace SpokenText
