// SPDX-License-Identifier: GPL-3.0-or-later
// The game number: what the field accepts, and the dialog that shows and takes a number.
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "GameAppearance.h"
#include "GameNumberDialog.h"
#include "GameNumberInput.h"
#include "LineStarts.h"

namespace {

bool Yes(QWidget*) { return true; }

// Asks Qt's accessibility layer, which is where a screen reader gets its names. The widget's own
// accessibleName() returns only a name set by hand, so it would miss one Qt derives from the text
// of a label or button.
QString AccessibleName(QWidget* widget)
{
    // The interface is used without a check, so pass only widgets Qt can describe, such as labels
    // and buttons.
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

} // namespace

// Each test builds its own dialog, so no typed text or answer carries over from one to the next.
// The application's font and the clipboard are shared by them all. A slot ending in _data supplies
// the rows for the slot of the same name.
class GameNumberTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallGameAppearance(*qApp); } // the game's font, for which the dialog is laid out

    // Every 32-bit value is a game; anything else gets one clear word and no number.
    void theFieldReadsExactlyTheThirtyTwoBitNumbers_data()
    {
        QTest::addColumn<QString>("text");
        // Signed 64 bits, because the column must hold both 4294967295 and the -1 mark.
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
        // This is 2 to the 32nd, which would turn into 0 if it were cut to 32 bits before the
        // range check.
        QTest::newRow("one past the largest") << "4294967296" << qint64(-1) << range;
        // Too big even for an unsigned 64-bit integer, yet the answer must still be the range word
        // and not the one about digits.
        QTest::newRow("far too long") << "99999999999999999999" << qint64(-1) << range;
        QTest::newRow("letters") << "abc" << qint64(-1) << letters;
        QTest::newRow("a letter after digits") << "12a" << qint64(-1) << letters;
        // The sign already counts as something other than a digit, so the range word is not used
        // although -1 lies outside the range.
        QTest::newRow("minus sign") << "-1" << qint64(-1) << letters;
        QTest::newRow("blank inside") << "12 34" << qint64(-1) << letters;
        QTest::newRow("grouping comma") << "1,000" << qint64(-1) << letters;
        // Arabic-Indic one and two. QChar::isDigit() accepts them, so that check alone would let
        // them through.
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
        // Refused rows have no number to unwrap; for them only the word below is compared.
        if (input.Number)
            QCOMPARE(qint64(*input.Number), number);
        QCOMPARE(input.Problem, problem);
    }

    // Copying says so on the button for a moment, then the button reads 番号のコピー again.
    void theDialogShowsTheCurrentNumberAndCopiesIt()
    {
        GameNumberDialog dialog(86399999, Yes);
        QCOMPARE(dialog.CurrentNumber->text(), QStringLiteral("86399999"));
        QVERIFY(dialog.CurrentNumber->isReadOnly());
        QTest::mouseClick(dialog.CopyButton, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("86399999"));
        QCOMPARE(dialog.result(), 0); // copying leaves the dialog open
        QCOMPARE(dialog.CopyButton->text(), QStringLiteral("コピーしました"));
        QCOMPARE(AccessibleName(dialog.CopyButton), QStringLiteral("コピーしました"));
        // The label changes back only while events are processed, which this macro does as it
        // polls. Three times the display time leaves room for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.CopyButton->text(), QStringLiteral("番号のコピー"), 3 * GameNumberDialog::CopiedMilliseconds);
    }

    // The word under the field follows the typing; a box would interrupt every keystroke. A
    // screen reader hears the words themselves, with the field.
    void badInputIsToldUnderTheFieldAndStartsNothing()
    {
        GameNumberDialog dialog(1, Yes);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QVERIFY(!dialog.StartButton->isEnabled());
        QCOMPARE(dialog.ProblemLabel->text(), QStringLiteral("番号を入力してください。"));
        QTest::keyClicks(dialog.NumberField, QStringLiteral("12x"));
        QCOMPARE(dialog.ProblemLabel->text(), QStringLiteral("番号は数字だけで入力してください。"));
        QCOMPARE(AccessibleName(dialog.ProblemLabel), QStringLiteral("番号は数字だけで入力してください。"));
        QCOMPARE(dialog.NumberField->accessibleDescription(), QStringLiteral("番号は数字だけで入力してください。"));
        QVERIFY(!dialog.StartButton->isEnabled());
        QTest::keyClick(dialog.NumberField, Qt::Key_Return);
        QCOMPARE(accepted.count(), 0);
        QVERIFY(!dialog.ChosenNumber());
        // Removes the x and leaves 12, so the word must vanish and the button wake up at once.
        QTest::keyClick(dialog.NumberField, Qt::Key_Backspace);
        QVERIFY(dialog.ProblemLabel->text().isEmpty());
        QVERIFY(dialog.StartButton->isEnabled());
    }

    void startingTakesTheTypedNumberByButtonOrEnter()
    {
        for (const bool byEnter : {false, true}) {
            GameNumberDialog dialog(1, Yes);
            // Full-width digits, so the plain 3000 expected below shows that the dialog reads its
            // text by the field's rules. The text is set by code and not by keystrokes, and the
            // start button must be enabled by that too, or the click would do nothing.
            dialog.NumberField->setText(QStringLiteral("３０００"));
            if (byEnter)
                QTest::keyClick(dialog.NumberField, Qt::Key_Return);
            else
                QTest::mouseClick(dialog.StartButton, Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.ChosenNumber(), std::optional<std::uint32_t>(3000));
        }
    }

    // The restart question comes over the dialog; a no leaves it open with the number typed.
    void aNoToTheQuestionKeepsTheDialogOpenWithTheNumber()
    {
        QList<QWidget*> askedOver;
        // The question below captures this by reference, so changing it later changes the reply of
        // the same dialog.
        bool answer = false;
        GameNumberDialog dialog(1, [&](QWidget* over) {
            askedOver << over;
            return answer;
        });
        // Without this the visibility check further down would fail whatever the answer was.
        dialog.show();
        QTest::keyClicks(dialog.NumberField, QStringLiteral("3000"));
        QTest::keyClick(dialog.NumberField, Qt::Key_Return);
        // One entry means the question came once, and it was given the dialog itself to lie over.
        QCOMPARE(askedOver, QList<QWidget*>{&dialog});
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), 0);
        QVERIFY(!dialog.ChosenNumber());
        QCOMPARE(dialog.NumberField->text(), QStringLiteral("3000"));
        answer = true;
        QTest::mouseClick(dialog.StartButton, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.ChosenNumber(), std::optional<std::uint32_t>(3000));
    }

    // Whatever the word under the field or on the copy button, the dialog keeps its width.
    void theDialogKeepsItsWidthWhileThePlayerTypes()
    {
        // The largest number has ten digits, so the field for the current number is as full as it
        // can get.
        GameNumberDialog dialog(4294967295u, Yes);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const int width = dialog.width();
        // Passes through no problem, each of the three problem words, and back to the empty field.
        for (const char* text : {"1", "12x", "99999999999", "４２", ""}) {
            dialog.NumberField->setText(QString::fromUtf8(text));
            // Qt posts layout changes as events, so a new width would not show before they are
            // handled.
            QCoreApplication::processEvents();
            QCOMPARE(dialog.width(), width);
        }
        QTest::mouseClick(dialog.CopyButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(dialog.width(), width);
    }

    // The text at the top breaks only between its phrases, never inside a word (進みま/す).
    void theExplanationBreaksOnlyBetweenPhrases()
    {
        GameNumberDialog dialog(1, Yes);
        const QLabel* explanation = dialog.findChild<QLabel*>(QStringLiteral("Explanation"));
        const QString text = explanation->text();
        // U+2060 is the word joiner, invisible and forbidding a line break where it stands. It is
        // removed from a copy, because the line breaks below must be worked out on the text that
        // still has it.
        const QString readable = QString(text).remove(QChar(0x2060));
        QCOMPARE(readable, QStringLiteral("同じ番号で始めたゲームは、同じ操作をすれば毎月同じように進みます。番号を友だちに教えれば、同じ市場で遊べます。"));
        QCOMPARE(AccessibleName(const_cast<QLabel*>(explanation)), readable); // heard without the joiners
        // The words a line must never cut, where they lie in the text as read.
        QList<std::pair<qsizetype, qsizetype>> words;
        // Records every occurrence as a start and the position just past its end: 同じ is found four
        // times, first as 0 to 2, and the 番号 after it as 2 to 4.
        for (const char* word : {"同じ", "番号", "始めた", "ゲーム", "操作", "すれば", "毎月", "ように", "進みます", "友だち", "教えれば",
                                 "市場", "遊べます"})
            for (qsizetype at = readable.indexOf(QString::fromUtf8(word)); at >= 0; at = readable.indexOf(QString::fromUtf8(word), at + 1))
                words << std::pair(at, at + QString::fromUtf8(word).size());
        // Many widths, so that the breaks fall in many different places.
        for (int width = 80; width <= 480; width += 8) {
            for (const int lineStart : LineStarts(text, explanation->font(), width)) {
                // Line starts count the joiners but the word positions do not. Counting the other
                // characters before the start converts it: position 5 with two joiners before it
                // becomes 3.
                const qsizetype start = text.left(lineStart).remove(QChar(0x2060)).size();
                // A line may begin at a word's first character or just after its last. For 番号 at 2
                // to 4, starts 2 and 4 pass and 3 fails.
                for (const auto& [wordStart, wordEnd] : words)
                    QVERIFY2(start <= wordStart || start >= wordEnd,
                             qPrintable(QStringLiteral("width %1 breaks inside %2").arg(width).arg(readable.mid(wordStart, wordEnd - wordStart))));
            }
        }
    }

    void closingChoosesNothing()
    {
        GameNumberDialog dialog(1, Yes);
        // A valid number, so closing has something it must discard.
        dialog.NumberField->setText(QStringLiteral("5"));
        QTest::mouseClick(dialog.CloseButton, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.ChosenNumber());
    }
};

// Supplies a main() with the application object that initTestCase() styles. The moc include after
// it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(GameNumberTest)
#include "GameNumberTest.moc"
