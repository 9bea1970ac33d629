// SPDX-License-Identifier: GPL-3.0-or-later
// The game opens natively on a Wayland desktop where it can, and says what is missing where it
// cannot open a window at all.
#include <QTest>

#include "DesktopSession.h"

// Describes made-up desktops as plain values and checks two answers for each: the platform list
// and the text shown when no window can be opened. A row of the data slot holds five inputs
// followed by the two expected results. Qt Test runs the checking slot once per row, so a new case
// needs only a new row. The test itself opens no window.
class DesktopSessionTest : public QObject {
    Q_OBJECT

private slots:
    void theWindowSystemAndTheMessageFollowTheDesktop_data()
    {
        // Rows must stream their values in this order and with exactly these types, hence the
        // explicit QByteArray around even the empty ones.
        QTest::addColumn<QByteArray>("asked");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("session");
        QTest::addColumn<QByteArray>("x");
        QTest::addColumn<bool>("plugin");
        QTest::addColumn<QByteArray>("platforms");
        // A part of the message, not all of it. Qt Test turns a plain literal in a row into a
        // QString, which fits this column.
        QTest::addColumn<QString>("says");

        // Natively on a Wayland desktop, GNOME's too, falling back to Xwayland.
        QTest::newRow("Wayland desktop with Xwayland") << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland")
                                                       << QByteArray(":0") << true << QByteArray("wayland;xcb")
                                                       << "the display wayland-0 does not answer";
        // The socket name is enough without a session type; with no X display the list has no xcb
        // to fall back on.
        QTest::newRow("Wayland alone") << QByteArray() << QByteArray("wayland-1") << QByteArray() << QByteArray() << true
                                       << QByteArray("wayland") << "the display wayland-1 does not answer";
        QTest::newRow("Wayland session named, its socket the default one")
            << QByteArray() << QByteArray() << QByteArray("wayland") << QByteArray() << true << QByteArray("wayland")
            << "the display wayland-0 does not answer";
        // Without Qt's plugin, Xwayland where there is one; the message names the package.
        QTest::newRow("Wayland without the plugin, with Xwayland") << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland")
                                                                   << QByteArray(":0") << false << QByteArray("xcb")
                                                                   << "sudo apt install qt6-wayland";
        // Nothing usable is left, so the list is empty, yet the message still names the package.
        QTest::newRow("Wayland without the plugin, no X") << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray()
                                                          << false << QByteArray() << "sudo apt install qt6-wayland";
        // X as Qt chooses it, and whatever the player or a tool asked for.
        QTest::newRow("X desktop") << QByteArray() << QByteArray() << QByteArray("x11") << QByteArray(":1") << true << QByteArray()
                                   << "the display :1 does not answer";
        // The request outranks the Wayland socket: the list stays empty and the message speaks of
        // :0, not wayland-0.
        QTest::newRow("X asked on a Wayland desktop") << QByteArray("xcb") << QByteArray("wayland-0") << QByteArray("wayland")
                                                      << QByteArray(":0") << true << QByteArray() << "the display :0 does not answer";
        // The X display at :0 is not put forward as a substitute for what was asked.
        QTest::newRow("Wayland asked without the plugin") << QByteArray("wayland") << QByteArray() << QByteArray() << QByteArray(":0")
                                                          << false << QByteArray() << "sudo apt install qt6-wayland";
        QTest::newRow("no display at all") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << false << QByteArray()
                                           << "no display is available";
    }

    void theWindowSystemAndTheMessageFollowTheDesktop()
    {
        QFETCH(QByteArray, asked);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, session);
        QFETCH(QByteArray, x);
        QFETCH(bool, plugin);
        QFETCH(QByteArray, platforms);
        QFETCH(QString, says);
        // Filled by position: the first four are all QByteArray, so swapping two would still
        // compile.
        const DesktopSession desktop{asked, wayland, session, x, plugin};
        QCOMPARE(desktop.Platforms(), platforms);
        const QString text = desktop.CannotOpenText();
        QVERIFY2(text.contains(says), qPrintable(text));
        // Two lines, Japanese then English.
        QCOMPARE(text.count(QLatin1Char('\n')), 2);
        QVERIFY(text.startsWith(QStringLiteral("ザミロカ: ")));
        // Everything after the first newline, so the English must begin right there.
        QVERIFY(text.section(QLatin1Char('\n'), 1).startsWith(QStringLiteral("Zamiroka: ")));
    }
};

QTEST_GUILESS_MAIN(DesktopSessionTest)
#include "DesktopSessionTest.moc"
