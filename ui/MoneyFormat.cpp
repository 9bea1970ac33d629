// SPDX-License-Identifier: GPL-3.0-or-later
// Yen amounts written the way the player's regional settings write money.
#include "MoneyFormat.h"

#include <cmath>
#include <string>
#include <vector>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <locale.h>
#include <monetary.h>
#if defined(Q_OS_MACOS)
#include <xlocale.h>
#endif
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

std::shared_ptr<void> OpenPlatformLocale(const QByteArray& name)
{
    // An empty name is the player's own setting, resolved from the environment as setlocale does.
    locale_t locale = newlocale(LC_MONETARY_MASK, name.constData(), static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return nullptr;
    return std::shared_ptr<void>(locale, [](void* opened) { freelocale(static_cast<locale_t>(opened)); });
}

QString PlatformFormat(const std::shared_ptr<void>& platform, double yen)
{
    // The longest amount a double can hold has 309 digits, a separator every three of them, a
    // sign and a symbol: this always fits.
    char text[1024];
    if (strfmon_l(text, sizeof text, static_cast<locale_t>(platform.get()), "%n", yen) < 0)
        return QString();
    return QString::fromUtf8(text); // the game runs with UTF-8 locales, as Qt does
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
