// SPDX-License-Identifier: GPL-3.0-or-later
// The real boxes give the keys back: after a box closes, the window and control that had them have them again.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "MessageBoxDialogs.h"

namespace {

// Closes the box as soon as it is up, as the player would with Enter.
void CloseTheBoxWhenItOpens()
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->close();
            poll->deleteLater();
        }
    });
    poll->start(10);
}

} // namespace

class MessageBoxDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void keysReturnToTheWindowThatHadThemWhenABoxCloses_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("fromTheOtherWindow"); // the keys were in a window that is not the box's owner
        for (const char* box : {"information", "question", "error", "dialog"}) {
            QTest::addRow("%s over its owner", box) << QString::fromLatin1(box) << false;
            QTest::addRow("%s while another window had the keys", box) << QString::fromLatin1(box) << true;
        }
    }

    void keysReturnToTheWindowThatHadThemWhenABoxCloses()
    {
        QFETCH(QString, box);
        QFETCH(bool, fromTheOtherWindow);
        // The game's window and a window of its own beside it (as the chart is), each with a
        // control that takes keys.
        QWidget owner;
        auto* ownerField = new QLineEdit(&owner);
        new QLineEdit(&owner); // first in the window's order, so the keys must come back to the right one
        ownerField->move(0, 40);
        QWidget other;
        auto* otherField = new QLineEdit(&other);
        owner.show();
        other.show();
        QWidget& keysWindow = fromTheOtherWindow ? other : owner;
        QLineEdit* keysField = fromTheOtherWindow ? otherField : ownerField;
        keysWindow.activateWindow();
        keysField->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&keysWindow));
        QCOMPARE(QApplication::focusWidget(), keysField);

        MessageBoxDialogs dialogs;
        CloseTheBoxWhenItOpens();
        if (box == QStringLiteral("information"))
            dialogs.Information(&owner, QStringLiteral("お知らせ"), QStringLiteral("本文"));
        else if (box == QStringLiteral("question"))
            QVERIFY(!dialogs.AskYesNo(&owner, QStringLiteral("よろしいですか？")));
        else if (box == QStringLiteral("error"))
            dialogs.ReportError(&owner, QStringLiteral("エラー"));
        else {
            QDialog dialog(&owner);
            dialogs.Run(dialog);
        }

        QTRY_COMPARE(QApplication::activeWindow(), &keysWindow);
        QCOMPARE(QApplication::focusWidget(), keysField);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ok"));
        QCOMPARE(keysField->text(), QStringLiteral("ok"));
    }
};

QTEST_MAIN(MessageBoxDialogsTest)
#include "MessageBoxDialogsTest.moc"
