// SPDX-License-Identifier: GPL-3.0-or-later
// The game number: what the field accepts, and the dialog that shows and takes a number.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "GameNumberDialog.h"
#include "GameNumberInput.h"

class GameNumberTest : public QObject {
    Q_OBJECT

private slots:
    // Every 32-bit value is a game; anything else gets one clear word and no number.
    void theFieldReadsExactlyTheThirtyTwoBitNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("number"); // -1: refused
        QTest::addColumn<QString>("problem");
        const QString empty = QStringLiteral("番号を入力してください。");
        const QString letters = QStringLiteral("番号は数字だけで入力してください。");
        const QString range = QStringLiteral("番号は 0 から 4294967295 までの数です。");
        QTest::newRow("zero") << "0" << qint64(0) << QString();
        QTest::newRow("largest") << "4294967295" << qint64(4294967295) << QString();
        QTest::newRow("leading zeros") << "000042" << qint64(42) << QString();
        QTest::newRow("full-width digits") << "１２３４５" << qint64(12345) << QString();
        QTest::newRow("mixed widths") << "1２3" << qint64(123) << QString();
        QTest::newRow("blanks around, full-width too") << "\u3000 77 " << qint64(77) << QString();
        QTest::newRow("empty") << "" << qint64(-1) << empty;
        QTest::newRow("blanks only") << " \u3000 " << qint64(-1) << empty;
        QTest::newRow("one past the largest") << "4294967296" << qint64(-1) << range;
        QTest::newRow("far too long") << "99999999999999999999" << qint64(-1) << range;
        QTest::newRow("letters") << "abc" << qint64(-1) << letters;
        QTest::newRow("a letter after digits") << "12a" << qint64(-1) << letters;
        QTest::newRow("minus sign") << "-1" << qint64(-1) << letters;
        QTest::newRow("blank inside") << "12 34" << qint64(-1) << letters;
        QTest::newRow("grouping comma") << "1,000" << qint64(-1) << letters;
        QTest::newRow("another script's digits") << "\u0661\u0662" << qint64(-1) << letters;
        QTest::newRow("kanji numerals") << "一二三" << qint64(-1) << letters;
    }
    void theFieldReadsExactlyTheThirtyTwoBitNumbers()
    {
        QFETCH(QString, text);
        QFETCH(qint64, number);
        QFETCH(QString, problem);
        const GameNumberInput input = GameNumberInput::Read(text);
        QCOMPARE(input.Number.has_value(), number >= 0);
        if (input.Number)
            QCOMPARE(qint64(*input.Number), number);
        QCOMPARE(input.Problem, problem);
    }

    void theDialogShowsTheCurrentNumberAndCopiesIt()
    {
        GameNumberDialog dialog(86399999);
        QCOMPARE(dialog.CurrentNumber->text(), QStringLiteral("86399999"));
        QVERIFY(dialog.CurrentNumber->isReadOnly());
        QTest::mouseClick(dialog.CopyButton, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("86399999"));
        QCOMPARE(dialog.result(), 0); // copying leaves the dialog open
    }

    // The word under the field follows the typing; a box would interrupt every keystroke.
    void badInputIsToldUnderTheFieldAndStartsNothing()
    {
        GameNumberDialog dialog(1);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QVERIFY(!dialog.StartButton->isEnabled());
        QCOMPARE(dialog.ProblemLabel->text(), QStringLiteral("番号を入力してください。"));
        QTest::keyClicks(dialog.NumberField, QStringLiteral("12x"));
        QCOMPARE(dialog.ProblemLabel->text(), QStringLiteral("番号は数字だけで入力してください。"));
        QVERIFY(!dialog.StartButton->isEnabled());
        QTest::keyClick(dialog.NumberField, Qt::Key_Return);
        QCOMPARE(accepted.count(), 0);
        QVERIFY(!dialog.ChosenNumber());
        QTest::keyClick(dialog.NumberField, Qt::Key_Backspace);
        QVERIFY(dialog.ProblemLabel->text().isEmpty());
        QVERIFY(dialog.StartButton->isEnabled());
    }

    void startingTakesTheTypedNumberByButtonOrEnter()
    {
        for (const bool byEnter : {false, true}) {
            GameNumberDialog dialog(1);
            dialog.NumberField->setText(QStringLiteral("３０００"));
            if (byEnter)
                QTest::keyClick(dialog.NumberField, Qt::Key_Return);
            else
                QTest::mouseClick(dialog.StartButton, Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.ChosenNumber(), std::optional<std::uint32_t>(3000));
        }
    }

    void closingChoosesNothing()
    {
        GameNumberDialog dialog(1);
        dialog.NumberField->setText(QStringLiteral("5"));
        QTest::mouseClick(dialog.CloseButton, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.ChosenNumber());
    }
};

QTEST_MAIN(GameNumberTest)
#include "GameNumberTest.moc"
