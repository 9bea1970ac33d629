// SPDX-License-Identifier: GPL-3.0-or-later
// Yen amounts written the way the player's regional settings write money.
#include "MoneyFormat.h"

#include <QStringDecoder>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#include <monetary.h>
#endif

namespace {

// Qt's own locale for a C library locale name: "de_DE.UTF-8@euro" -> "de_DE".
QLocale QtLocaleFor(const QByteArray& name)
{
    if (name.isEmpty())
        return QLocale::system();
    QByteArray base = name;
    for (char stop : {'.', '@'}) {
        const qsizetype at = base.indexOf(stop);
        if (at >= 0)
            base.truncate(at);
    }
    return QLocale(QString::fromLatin1(base));
}

#if defined(Q_OS_WIN)

std::shared_ptr<void> OpenPlatformLocale(const QByteArray& name)
{
    // The name stays as given; empty means the user's own format.
    return std::make_shared<std::wstring>(QString::fromLatin1(name).toStdWString());
}

QString PlatformFormat(const std::shared_ptr<void>& platform, double yen)
{
    const auto& name = *static_cast<const std::wstring*>(platform.get());
    const wchar_t* locale = name.empty() ? LOCALE_NAME_USER_DEFAULT : name.c_str();
    // The function wants plain digits with a point; it rounds to the locale's own decimals.
    const std::wstring number = QString::number(yen, 'f', 4).toStdWString();
    const int size = GetCurrencyFormatEx(locale, 0, number.c_str(), nullptr, nullptr, 0);
    if (size <= 0)
        return QString();
    std::vector<wchar_t> text(static_cast<std::size_t>(size));
    if (GetCurrencyFormatEx(locale, 0, number.c_str(), nullptr, text.data(), size) <= 0)
        return QString();
    return QString::fromWCharArray(text.data());
}

#else

// Money where the player has no regional settings (the C or POSIX locale, which knows no
// currency and no grouping): the form a Japanese system writes by default, as the game is
// Japanese. The yen sign first, the minus after it, groups of three, no decimals.
QString JapaneseForm(double yen)
{
    // Rounded as strfmon rounds a Japanese amount; the longest double has 309 digits.
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(yen));
    QString digits = QString::fromLatin1(whole);
    const bool zero = digits.count(QLatin1Char('0')) == digits.size();
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return QStringLiteral("￥") + (yen < 0 && !zero ? QStringLiteral("-") : QString()) + digits;
}

// The C library's locale for money, and the character set it writes money in.
struct PosixMoney {
    locale_t locale = static_cast<locale_t>(nullptr);
    QByteArray characterSet;
    bool noSettings = false; // no currency symbol and no grouping: the C or POSIX locale
    ~PosixMoney()
    {
        if (locale != static_cast<locale_t>(nullptr))
            freelocale(locale);
    }
};

// The locale that sets the player's money, as setlocale would choose it from the environment.
QByteArray MonetaryLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_MONETARY", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return value;
    }
    return QByteArrayLiteral("C");
}

std::shared_ptr<void> OpenPlatformLocale(const QByteArray& name)
{
    // The character set comes from the same locale as the money: a Japanese EUC locale writes
    // its yen sign in EUC, whatever the rest of the environment uses.
    const QByteArray localeName = name.isEmpty() ? MonetaryLocaleName() : name;
    auto money = std::make_shared<PosixMoney>();
    money->locale = newlocale(LC_MONETARY_MASK | LC_CTYPE_MASK, localeName.constData(), static_cast<locale_t>(nullptr));
    if (money->locale == static_cast<locale_t>(nullptr))
        return nullptr;
    money->characterSet = nl_langinfo_l(CODESET, money->locale);
    // localeconv reads the calling thread's locale, so it is asked under this one for a moment.
    const locale_t before = uselocale(money->locale);
    const lconv* conventions = localeconv();
    const auto empty = [](const char* text) { return text == nullptr || *text == '\0'; };
    money->noSettings = empty(conventions->currency_symbol) && empty(conventions->int_curr_symbol) &&
                        (empty(conventions->mon_grouping) || conventions->mon_grouping[0] == CHAR_MAX);
    uselocale(before);
    return money;
}

QString PlatformFormat(const std::shared_ptr<void>& platform, double yen)
{
    const auto& money = *static_cast<const PosixMoney*>(platform.get());
    if (money.noSettings)
        return JapaneseForm(yen);
    // The longest amount a double can hold has 309 digits, a separator every three of them, a
    // sign and a symbol: this always fits.
    char text[1024];
    if (strfmon_l(text, sizeof text, money.locale, "%n", yen) < 0)
        return QString();
    if (money.characterSet == "UTF-8" || money.characterSet == "ANSI_X3.4-1968")
        return QString::fromUtf8(text); // ASCII is UTF-8 too
    QStringDecoder decode(money.characterSet.constData());
    if (!decode.isValid())
        return QString(); // a character set Qt cannot read: the standard form instead
    const QString decoded = decode(QByteArrayView(text));
    return decode.hasError() ? QString() : decoded;
}

#endif

} // namespace

MoneyFormat::MoneyFormat() : MoneyFormat(QByteArray()) {}

MoneyFormat::MoneyFormat(const QByteArray& localeName)
    : m_platform(OpenPlatformLocale(localeName)), m_fallback(QtLocaleFor(localeName))
{
}

QString MoneyFormat::Format(double yen) const
{
    if (m_platform && std::isfinite(yen)) {
        const QString text = PlatformFormat(m_platform, yen);
        if (!text.isEmpty())
            return text;
    }
    return FallbackFormat(yen);
}

QString MoneyFormat::FallbackFormat(double yen) const
{
    // Qt writes a negative amount in brackets, the accountant's way; a game's ledger reads better
    // with the locale's minus sign in front, as the locale's standard currency form has it.
    const QString magnitude = m_fallback.toCurrencyString(std::fabs(yen));
    return yen < 0 ? m_fallback.negativeSign() + magnitude : magnitude;
}
