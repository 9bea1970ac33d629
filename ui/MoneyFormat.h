// SPDX-License-Identifier: GPL-3.0-or-later
// Yen amounts written the way the player's regional settings write money.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <memory>

// On POSIX systems the settings are the C library's LC_MONETARY category (currency symbol, its
// place and spacing, the sign's position, grouping and decimals, all as strfmon writes them); on
// Windows the user's currency format. Where the C library does not have the player's locale,
// Qt's standard currency form of that locale is used (a minus sign, never accounting brackets).
// Where no settings are set at all (the C or POSIX locale, with no currency symbol and no
// grouping), the Japanese default form: ￥50,000,000, ￥-785,792.
class MoneyFormat {
public:
    // The player's own settings, from the environment (LC_ALL, LC_MONETARY, LANG).
    MoneyFormat();
    // The settings of one named locale, e.g. "ja_JP.UTF-8" (POSIX) or "ja-JP" (Windows).
    explicit MoneyFormat(const QByteArray& localeName);

    QString Format(double yen) const;

    // True when the platform's own settings are used, false on Qt's fallback.
    bool UsesPlatformSettings() const { return m_platform != nullptr; }

private:
    QString FallbackFormat(double yen) const;

    std::shared_ptr<void> m_platform; // the C library's locale and character set (POSIX), or the locale name (Windows)
    QLocale m_fallback;
};
