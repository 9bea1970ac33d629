// SPDX-License-Identifier: GPL-3.0-or-later
// The About box's addresses: handed to the desktop, and a box when nothing can open them.
#include <QLabel>
#include <QTest>
#include <QUrl>

#include "AddressOpener.h"
#include "RecordingDialogs.h"
#include "TAboutForm.h"

namespace {
QStringList g_messages;
void Record(QtMsgType, const QMessageLogContext&, const QString& message) { g_messages << message; }
} // namespace

class AboutFormTest : public QObject {
    Q_OBJECT

private slots:
    void clickingAnAddressHandsItToTheDesktop_data()
    {
        QTest::addColumn<bool>("mail");
        QTest::addColumn<bool>("opens");
        QTest::newRow("mail, opened") << true << true;
        QTest::newRow("mail, nothing to open it") << true << false;
        QTest::newRow("web, opened") << false << true;
        QTest::newRow("web, nothing to open it") << false << false;
    }
    void clickingAnAddressHandsItToTheDesktop()
    {
        QFETCH(bool, mail);
        QFETCH(bool, opens);
        RecordingDialogs dialogs;
        TAboutForm about(dialogs);
        about.setWindowTitle(QStringLiteral("ザミロカ"));
        QList<QUrl> asked;
        about.OpenLink = [&](const QUrl& address) {
            asked << address;
            return opens;
        };
        QTest::mouseClick(mail ? about.Email : about.URL, Qt::LeftButton);

        const QUrl expected = mail ? QUrl(QStringLiteral("mailto:") + about.Email->text()) : QUrl(about.URL->text());
        QCOMPARE(asked, QList<QUrl>{expected});
        if (opens) {
            QCOMPARE(dialogs.shown.size(), std::size_t{0});
            return;
        }
        // The player hears why nothing happened and how to carry on with the copy button.
        QCOMPARE(dialogs.shown.size(), std::size_t{1});
        QCOMPARE(dialogs.shown[0].kind, QStringLiteral("information"));
        QCOMPARE(dialogs.shown[0].caption, QStringLiteral("ザミロカ"));
        QVERIFY(dialogs.shown[0].text.contains(mail ? QStringLiteral("「メールアドレスのコピー」")
                                                    : QStringLiteral("「URLのコピー」")));
    }

    // Where the desktop has no browser Qt would name the failure on stderr; the game keeps it
    // for its box and restores whatever handler was there.
    void openingAnAddressSaysNothingOnStderr()
    {
        qputenv("BROWSER", "");
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DESKTOP_SESSION");
        const QtMessageHandler previous = qInstallMessageHandler(Record);
        OpenAddress(QUrl(QStringLiteral("https://example.org/")));
        OpenAddress(QUrl(QStringLiteral("mailto:someone@example.org")));
        qWarning("still heard");
        qInstallMessageHandler(previous);
        QCOMPARE(g_messages, QStringList{QStringLiteral("still heard")});
    }
};

QTEST_MAIN(AboutFormTest)
#include "AboutFormTest.moc"
