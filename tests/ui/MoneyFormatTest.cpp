// SPDX-License-Identifier: GPL-3.0-or-later
// Money is written in the form of the player's regional settings, negative amounts with their
// minus sign where the settings put it, checked against real locales built for the test; without
// settings (C, POSIX) in the Japanese form.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "MoneyFormat.h"

class MoneyFormatTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
#if defined(Q_OS_WIN)
        QSKIP("The C library's locales are a POSIX matter; Windows formats through its own settings.");
#else
        QVERIFY(m_locales.isValid());
        // Built from Debian's locale sources (package locales), so the test does not depend on
        // which locales the machine happens to have installed.
        const std::pair<const char*, const char*> locales[] = {
            {"ja_JP", "UTF-8"}, {"en_US", "UTF-8"}, {"de_DE", "UTF-8"}, {"ja_JP", "EUC-JP"}};
        for (const auto& [name, characterSet] : locales) {
            const QString target = m_locales.filePath(QStringLiteral("%1.%2").arg(QString::fromLatin1(name), QString::fromLatin1(characterSet)));
            QProcess localedef;
            localedef.start(QStringLiteral("localedef"),
                            {QStringLiteral("-i"), QString::fromLatin1(name), QStringLiteral("-f"), QString::fromLatin1(characterSet),
                             QStringLiteral("-c"), target});
            QVERIFY2(localedef.waitForFinished(60000), "localedef did not finish (Debian: locales)");
            QVERIFY2(QFileInfo::exists(target + QStringLiteral("/LC_MONETARY")),
                     qPrintable(QString::fromLocal8Bit(localedef.readAllStandardError())));
        }
        qputenv("LOCPATH", QFile::encodeName(m_locales.path()));
#endif
    }

    void writesTheRegionalForm_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<double>("yen");
        QTest::addColumn<QString>("expected");
        struct Row { const char* locale; double yen; const char* expected; };
        const Row rows[] = {
            // Japanese: the yen sign first, the minus after it, no decimals.
            {"ja_JP.UTF-8", 50'000'000, "￥50,000,000"},
            {"ja_JP.UTF-8", -785'792, "￥-785,792"},
            {"ja_JP.UTF-8", 0, "￥0"},
            {"ja_JP.UTF-8", 1e15, "￥1,000,000,000,000,000"},
            {"ja_JP.UTF-8", -1e15, "￥-1,000,000,000,000,000"},
            {"ja_JP.UTF-8", 712'582.4, "￥712,582"},
            // American: the minus before the dollar sign, two decimals.
            {"en_US.UTF-8", 50'000'000, "$50,000,000.00"},
            {"en_US.UTF-8", -785'792, "-$785,792.00"},
            {"en_US.UTF-8", 0, "$0.00"},
            {"en_US.UTF-8", 1e15, "$1,000,000,000,000,000.00"},
            // German: the euro sign after the amount, points for grouping, a decimal comma.
            {"de_DE.UTF-8", 50'000'000, "50.000.000,00 €"},
            {"de_DE.UTF-8", -785'792, "-785.792,00 €"},
            {"de_DE.UTF-8", 0, "0,00 €"},
            {"de_DE.UTF-8", 1e15, "1.000.000.000.000.000,00 €"},
            // The same in the Japanese EUC character set: the yen sign read in it.
            {"ja_JP.EUC-JP", -785'792, "￥-785,792"},
            // No regional settings (no currency, no grouping): the Japanese default form.
            {"C", 50'000'000, "￥50,000,000"},
            {"C", -785'792, "￥-785,792"},
            {"C", 0, "￥0"},
            {"C", -0.4, "￥0"},
            {"C", 712'582.4, "￥712,582"},
            {"C", 999.6, "￥1,000"},
            {"C", 1e15, "￥1,000,000,000,000,000"},
            {"POSIX", -1e15, "￥-1,000,000,000,000,000"},
            {"C.UTF-8", -785'792, "￥-785,792"},
        };
        for (const Row& row : rows)
            QTest::addRow("%s %.1f", row.locale, row.yen) << QByteArray(row.locale) << row.yen << QString::fromUtf8(row.expected);
    }

    void writesTheRegionalForm()
    {
        QFETCH(QByteArray, locale);
        QFETCH(double, yen);
        QFETCH(QString, expected);
        const MoneyFormat money(locale);
        QVERIFY(money.UsesPlatformSettings());
        QCOMPARE(money.Format(yen), expected);
    }

    void aLocaleTheSystemLacksFallsBackToTheStandardFormWithAMinusSign()
    {
        // Built for no one: the C library cannot open it, Qt still knows the language.
        const MoneyFormat money("ja_JP.SJIS");
        QVERIFY(!money.UsesPlatformSettings());
        QCOMPARE(money.Format(-785'792), QStringLiteral("-￥785,792"));
        QCOMPARE(money.Format(50'000'000), QStringLiteral("￥50,000,000"));
    }

    void theHugestAmountsStillComeOutWhole()
    {
        const MoneyFormat money("ja_JP.UTF-8");
        const QString text = money.Format(-1e300);
        QVERIFY(text.startsWith(QStringLiteral("￥-1")));
        QCOMPARE(text.count(QLatin1Char(',')), 100); // 301 digits in groups of three
        QVERIFY(!money.Format(qInf()).isEmpty());
    }

    void thePlayersOwnSettingsComeFromTheEnvironment()
    {
        qputenv("LC_ALL", "de_DE.UTF-8");
        QCOMPARE(MoneyFormat().Format(-785'792), QStringLiteral("-785.792,00 €"));
        qputenv("LC_ALL", "ja_JP.EUC-JP");
        QCOMPARE(MoneyFormat().Format(-785'792), QStringLiteral("￥-785,792"));
        qunsetenv("LC_ALL");
        // Nothing set at all is the C locale.
        const QByteArray monetary = qgetenv("LC_MONETARY");
        const QByteArray language = qgetenv("LANG");
        qunsetenv("LC_MONETARY");
        qunsetenv("LANG");
        QCOMPARE(MoneyFormat().Format(-785'792), QStringLiteral("￥-785,792"));
        qputenv("LC_MONETARY", "en_US.UTF-8");
        QCOMPARE(MoneyFormat().Format(-785'792), QStringLiteral("-$785,792.00"));
        qunsetenv("LC_MONETARY");
        if (!monetary.isEmpty())
            qputenv("LC_MONETARY", monetary);
        if (!language.isEmpty())
            qputenv("LANG", language);
    }

private:
    QTemporaryDir m_locales;
};

QTEST_GUILESS_MAIN(MoneyFormatTest)
#include "MoneyFormatTest.moc"
