// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a game number typed by the player.
#include "GameNumberInput.h"

#include <limits>

namespace {

// 0..9 for an ASCII or full-width digit, -1 for anything else: other scripts' digits would read
// as a number the player never meant to type.
int DigitValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'０' && c <= u'９')
        return c.unicode() - u'０';
    return -1;
}

constexpr const char* Empty = "番号を入力してください。";
constexpr const char* NotDigits = "番号は数字だけで入力してください。";
constexpr const char* OutOfRange = "番号は 0 から 4294967295 までの数です。";

GameNumberInput Refusal(const char* text) { return {std::nullopt, QString::fromUtf8(text)}; }

} // namespace

GameNumberInput GameNumberInput::Read(const QString& text)
{
    const QString digits = text.trimmed(); // QChar::isSpace covers the full-width blank too
    if (digits.isEmpty())
        return Refusal(Empty);
    std::uint64_t number = 0;
    bool tooLarge = false;
    for (const QChar c : digits) {
        const int digit = DigitValue(c);
        if (digit < 0)
            return Refusal(NotDigits);
        if (!tooLarge)
            number = number * 10 + static_cast<std::uint64_t>(digit);
        tooLarge = tooLarge || number > std::numeric_limits<std::uint32_t>::max();
    }
    if (tooLarge)
        return Refusal(OutOfRange);
    return {static_cast<std::uint32_t>(number), QString()};
}

QStringList GameNumberInput::Problems()
{
    return {QString::fromUtf8(Empty), QString::fromUtf8(NotDigits), QString::fromUtf8(OutOfRange)};
}
