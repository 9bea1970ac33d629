// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader meets in the game, through Qt's accessibility interfaces and events: the
// table's cells and check boxes, what commands changed, the buttons, the hint arrows and the help.
#include <QAccessible>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QtGui/private/qguiapplication_p.h>
#include <QtTest>
#include <QtTest/qtestaccessible.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "HintTexts.h"
#include "MainFormRig.h"
#include "access/SpokenText.h"
#include "help/HelpTextView.h"
#include "help/HelpWindow.h"

namespace {

QAccessibleInterface* Accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QAccessibleInterface* Cell(QTreeWidget* table, int row, int column)
{
    return Accessible(table)->tableInterface()->cellAt(row, column);
}

QList<QAccessibleEvent*> EventsOf(QAccessible::Event type)
{
    QList<QAccessibleEvent*> found;
    for (QAccessibleEvent* event : QTestAccessibility::events())
        if (event->type() == type)
            found << event;
    return found;
}

// The cells whose check mark a screen reader was told of, in order.
QList<QAccessibleInterface*> CheckedChanges()
{
    QList<QAccessibleInterface*> cells;
    for (QAccessibleEvent* event : EventsOf(QAccessible::StateChanged))
        if (static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().checked)
            cells << event->accessibleInterface();
    return cells;
}

// What the spoken notice said, each time it was shown to the accessibility bus.
QStringList Notices()
{
    QStringList said;
    for (QAccessibleEvent* event : EventsOf(QAccessible::ObjectShow))
        if (event->accessibleInterface() && event->accessibleInterface()->role() == QAccessible::Notification)
            said << event->accessibleInterface()->text(QAccessible::Name);
    return said;
}

// Qt's recorder forgets its events without deleting them: they are deleted here.
void ForgetEvents()
{
    qDeleteAll(QTestAccessibility::events());
    QTestAccessibility::clearEvents();
}

} // namespace

class ScreenReaderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A screen reader is listening: Qt sends its accessibility events, which the test records.
        QTestAccessibility::initialize();
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    }
    void init() { ForgetEvents(); }
    void cleanupTestCase() { ForgetEvents(); }

    void spokenFiguresAreWholeNumbersWithTheirSignInWords_data()
    {
        QTest::addColumn<double>("yen");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("value") << 30227408.0 << "30227408円";
        QTest::newRow("a loss") << -1209096.0 << "マイナス1209096円";
        QTest::newRow("nothing") << 0.0 << "0円";
        QTest::newRow("funds with interest, rounded") << 50004166.6 << "50004167円";
        QTest::newRow("less than a yen owed") << -0.4 << "0円";
        QTest::newRow("beyond 64-bit integers") << 1e20 << "100000000000000000000円";
    }
    void spokenFiguresAreWholeNumbersWithTheirSignInWords()
    {
        QFETCH(double, yen);
        QFETCH(QString, spoken);
        QCOMPARE(SpokenText::Yen(yen), spoken);
    }

    void spokenTonesAndCaptions()
    {
        QCOMPARE(SpokenText::Tone(4), QStringLiteral("プラス4"));
        QCOMPARE(SpokenText::Tone(-3), QStringLiteral("マイナス3"));
        QCOMPARE(SpokenText::Tone(0), QStringLiteral("0"));
        QCOMPARE(SpokenText::CaptionWords(QStringLiteral("買収(&P)")), QStringLiteral("買収"));
        QCOMPARE(SpokenText::CaptionWords(QStringLiteral("ゲーム番号(&N)...")), QStringLiteral("ゲーム番号..."));
        QCOMPARE(SpokenText::CaptionWords(QStringLiteral("すべて非選択")), QStringLiteral("すべて非選択"));
    }

    // Each cell says what it means with its column; the company's cell is the row's check box.
    void theTableIsATableOfCellsThatSayWhatTheyMean()
    {
        Rig rig;
        rig.state().Companies[1].PrivateCompany = true;
        rig.state().Companies[1].Income = -1209096;
        rig.state().Companies[1].Tone = -2;
        rig.window->RefreshView();
        QTreeWidget* table = rig.table();
        QAccessibleInterface* accessible = Accessible(table);
        QCOMPARE(accessible->role(), QAccessible::Table);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("会社一覧"));
        QAccessibleTableInterface* grid = accessible->tableInterface();
        QVERIFY(grid);
        QCOMPARE(grid->rowCount(), 5);
        QCOMPARE(grid->columnCount(), 5);

        QStringList row0;
        QStringList row1;
        for (int column = 0; column < 5; ++column) {
            row0 << Cell(table, 0, column)->text(QAccessible::Name);
            row1 << Cell(table, 1, column)->text(QAccessible::Name);
            QCOMPARE(Cell(table, 0, column)->role(), QAccessible::Cell);
        }
        QCOMPARE(row0, (QStringList{"A社", "自社でない", "評価額 10000000円", "月収 0円", "調子 プラス5"}));
        QCOMPARE(row1, (QStringList{"B社", "自社", "評価額 30000000円", "月収 マイナス1209096円", "調子 マイナス2"}));
        // What the screen shows stays as it was.
        QCOMPARE(table->topLevelItem(1)->text(1), QStringLiteral("○"));
        QCOMPARE(table->topLevelItem(1)->text(3), Money(-1209096));

        // The captions are the column headers, each cell's header its column's.
        QAccessibleTableCellInterface* value = Cell(table, 2, 2)->tableCellInterface();
        QCOMPARE(value->rowIndex(), 2);
        QCOMPARE(value->columnIndex(), 2);
        QCOMPARE(value->columnHeaderCells().value(0)->text(QAccessible::Name), QStringLiteral("評価額"));
        QCOMPARE(value->columnHeaderCells().value(0)->role(), QAccessible::ColumnHeader);
        // Children are numbered as the tree view's own focus events number them.
        QCOMPARE(accessible->indexOfChild(Cell(table, 2, 2)), 3 * 5 + 2);
        QCOMPARE(accessible->child(3 * 5 + 2), Cell(table, 2, 2));

        // Only the company's cell is checkable, and its action toggles the row's check mark.
        QAccessibleInterface* company = Cell(table, 3, 0);
        QVERIFY(company->state().checkable);
        QVERIFY(!company->state().checked);
        QVERIFY(!Cell(table, 3, 2)->state().checkable);
        QVERIFY(!Cell(table, 3, 2)->actionInterface());
        QCOMPARE(company->actionInterface()->actionNames(), QStringList{"toggle"});
        company->actionInterface()->doAction(QStringLiteral("toggle"));
        QCOMPARE(rig.checks(), (QList<bool>{false, false, false, true, false}));
        QVERIFY(company->state().checked);
    }

    // Space is answered: the check mark's change is told on the company's cell, however it
    // changes; a month or a command that leaves the marks alone tells nothing of them.
    void everyChangeOfACheckMarkIsToldOnItsCompanysCell()
    {
        Rig rig;
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        QTreeWidget* table = rig.table();
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Down);
        ForgetEvents();
        QTest::keyClick(table, Qt::Key_Space);
        QCOMPARE(CheckedChanges(), (QList<QAccessibleInterface*>{Cell(table, 1, 0)}));
        QVERIFY(CheckedChanges().first()->state().checked);
        QTest::keyClick(table, Qt::Key_Space);
        QCOMPARE(CheckedChanges().size(), 2);
        QVERIFY(!CheckedChanges().last()->state().checked);

        // A click anywhere in a row leaves the keys on its company's cell, where Space is heard.
        const QRect valueCell = table->visualRect(table->model()->index(3, 2));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, valueCell.center());
        QCOMPARE(table->currentIndex(), table->model()->index(3, 0));
        QVERIFY(Cell(table, 3, 0)->state().focused);

        ForgetEvents();
        rig.menu("選択(&S)", "すべて選択(&A)")->trigger();
        QCOMPARE(CheckedChanges().size(), 5);
        ForgetEvents();
        rig.window->Timer1Timer();
        rig.menu("命令(&C)", "売却(&L)")->trigger(); // nothing owned: nothing sold
        QVERIFY(CheckedChanges().isEmpty());
    }

    // The months do not talk: only the names of the row the player is on are renewed, with no
    // event a screen reader speaks, and no notice.
    void aMonthRenewsOnlyTheCurrentRowsNames()
    {
        Rig rig;
        QTreeWidget* table = rig.table();
        table->setCurrentItem(table->topLevelItem(2));
        ForgetEvents();
        for (int month = 0; month < 3; ++month)
            rig.window->Timer1Timer();
        QList<int> renamedRows; // of the table's cells (the status bar's labels are renamed too)
        for (QAccessibleEvent* event : EventsOf(QAccessible::NameChanged))
            if (QAccessibleTableCellInterface* cell = event->accessibleInterface()->tableCellInterface())
                renamedRows << cell->rowIndex();
        QVERIFY(!renamedRows.isEmpty());
        QVERIFY(renamedRows.size() <= 3 * 5);
        QCOMPARE(renamedRows.count(2), renamedRows.size());
        QVERIFY(Notices().isEmpty());
        QVERIFY(EventsOf(QAccessible::StateChanged).isEmpty());
    }

    // When the table gets the keys, the row they are on follows the table's own focus: A社 at
    // the start of a game.
    void theTableGettingTheKeysTellsTheCurrentRow()
    {
        Rig rig;
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        QTreeWidget* table = rig.table();
        rig.window->findChild<QPushButton*>(QStringLiteral("Button1"))->setFocus(Qt::TabFocusReason);
        ForgetEvents();
        table->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!EventsOf(QAccessible::Focus).isEmpty() && EventsOf(QAccessible::Focus).last()->accessibleInterface() == Cell(table, 0, 0));
        QCOMPARE(EventsOf(QAccessible::Focus).last()->accessibleInterface()->text(QAccessible::Name), QStringLiteral("A社"));
        QCOMPARE(Accessible(table)->focusChild(), Cell(table, 0, 0));
        // The focus a screen reader finds by looking (as it starts) is the row's, too.
        QVERIFY(Cell(table, 0, 0)->state().focused);
        QVERIFY(!Accessible(table)->state().focused);
    }

    // A command that did something is told after it (companies and the new funds); one that was
    // refused, like one that found nothing to do, tells nothing.
    void aCommandThatChangedSomethingIsToldAfterItsEffect()
    {
        Rig rig;
        rig.check({0, 1});
        ForgetEvents();
        rig.menu("命令(&C)", "買収(&P)")->trigger();
        QVERIFY(Notices().isEmpty()); // after the command's own work, with its effects started
        QCOMPARE(rig.effects.calls.count(QStringLiteral("play")), 2);
        QTRY_COMPARE(Notices(), (QStringList{"A社、B社を買収しました。資金 10000000円"}));

        ForgetEvents();
        rig.state().Companies[0].Tone = 3;
        rig.window->RefreshView();
        rig.menu("命令(&C)", "資金投入(&F)")->trigger(); // A社 at 3 goes to 4; B社 at 5 stays out
        QTRY_COMPARE(Notices(), (QStringList{"A社に資金投入しました。A社 調子 プラス4。資金 9000000円"}));

        ForgetEvents();
        rig.check({4});
        rig.menu("命令(&C)", "買収(&P)")->trigger(); // E社 costs more than the funds
        rig.table()->topLevelItem(4)->setCheckState(0, Qt::Unchecked);
        rig.menu("命令(&C)", "売却(&L)")->trigger();
        QTRY_COMPARE(Notices(), (QStringList{"A社、B社を売却しました。資金 29000000円"}));
    }

    void aRefusedCommandAndThePassingMonthsStaySilent()
    {
        Rig rig;
        rig.check({4});
        ForgetEvents();
        rig.menu("命令(&C)", "買収(&P)")->trigger(); // too dear
        rig.menu("命令(&C)", "売却(&L)")->trigger(); // not owned
        rig.window->Timer1Timer();
        QTest::qWait(50);
        QVERIFY(Notices().isEmpty());
    }

    // Buttons are heard by their words, with the access key as their shortcut; the hint by the
    // arrows once, as the keys come to them, and again when it changes.
    void buttonsAreNamedByTheirWordsAndTheHintIsHeardOnce()
    {
        Rig rig;
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        auto* purchase = rig.window->findChild<QPushButton*>(QStringLiteral("Button1"));
        QCOMPARE(purchase->text(), QStringLiteral("買収(&P)"));
        QCOMPARE(Accessible(purchase)->text(QAccessible::Name), QStringLiteral("買収"));
        QCOMPARE(QKeySequence(Accessible(purchase)->text(QAccessible::Accelerator)), QKeySequence(Qt::ALT | Qt::Key_P));
        QCOMPARE(Accessible(rig.window->findChild<QPushButton*>(QStringLiteral("Button4")))->text(QAccessible::Name),
                 QStringLiteral("停止"));

        QToolButton* back = rig.upDown()->backButton();
        QToolButton* forward = rig.upDown()->forwardButton();
        back->setFocus(Qt::TabFocusReason);
        QCOMPARE(Accessible(back)->text(QAccessible::Description), HintText(1));
        forward->setFocus(Qt::TabFocusReason);
        QCOMPARE(Accessible(forward)->text(QAccessible::Description), QString()); // not twice
        ForgetEvents();
        QTest::keyClick(forward, Qt::Key_Space);
        QCOMPARE(rig.hint(), HintText(2));
        QCOMPARE(Accessible(forward)->text(QAccessible::Description), HintText(2));
        QCOMPARE(Notices(), QStringList{HintText(2)}); // told, as a changed description is not read out
        rig.table()->setFocus(Qt::TabFocusReason);
        forward->setFocus(Qt::BacktabFocusReason); // back from elsewhere: heard again
        QCOMPARE(Accessible(forward)->text(QAccessible::Description), HintText(2));
    }

    // A heading without topics under it is not an expanded branch.
    void theHelpsContentsCallOnlyChaptersExpanded()
    {
        HelpWindow help;
        QVERIFY(help.LoadDocument(QFINDTESTDATA("HelpFixture.html"), nullptr));
        auto* contents = help.findChild<QTreeWidget*>(QStringLiteral("HelpContents"));
        // Qt's tree cells report the view's expanded state: only chapters with topics have it.
        int chapters = 0;
        int leaves = 0;
        for (int i = 0; i < contents->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = contents->topLevelItem(i);
            QCOMPARE(item->isExpanded(), item->childCount() > 0);
            (item->childCount() > 0 ? chapters : leaves) += 1;
            for (int j = 0; j < item->childCount(); ++j, ++leaves)
                QVERIFY(!item->child(j)->isExpanded());
        }
        QVERIFY(chapters > 0);
        QVERIFY(leaves > 0);
    }

    // The help's text is a read-only text read by line (as laid out), never one whole name; the
    // keys move its caret by paragraph and by heading.
    void theHelpsTextIsReadByLineParagraphAndHeading()
    {
        HelpWindow help;
        QVERIFY(help.LoadDocument(QFINDTESTDATA("HelpFixture.html"), nullptr));
        help.resize(600, 300);
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        auto* text = help.findChild<HelpTextView*>(QStringLiteral("HelpBrowser"));
        QVERIFY(text);
        QAccessibleInterface* accessible = Accessible(text);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QVERIFY(accessible->state().readOnly);
        QVERIFY(accessible->state().multiLine);
        QVERIFY(accessible->text(QAccessible::Name).size() < 20); // a name, not the document
        QAccessibleTextInterface* reading = accessible->textInterface();
        QVERIFY(reading);
        const QString whole = reading->text(0, reading->characterCount());
        QCOMPARE(whole.size(), reading->characterCount());
        QVERIFY(whole.contains(QStringLiteral("会社を買い集めるゲームです。")));

        // A line is a line on the screen, within its paragraph.
        int start = -1;
        int end = -1;
        const int paragraph = whole.indexOf(QStringLiteral("会社を買い集める"));
        const QString line = reading->textAtOffset(paragraph + 2, QAccessible::LineBoundary, &start, &end);
        QVERIFY(start <= paragraph + 2 && paragraph + 2 < end);
        QVERIFY(line.startsWith(QStringLiteral("会社を買い集める")));
        QVERIFY(line.size() < whole.size() / 4);
        const QString next = reading->textAfterOffset(paragraph + 2, QAccessible::LineBoundary, &start, &end);
        QVERIFY(!next.isEmpty());
        QCOMPARE(start, paragraph + line.size());

        // The caret the keys move is the one a screen reader follows.
        text->setFocus();
        reading->setCursorPosition(paragraph);
        ForgetEvents();
        QTest::keyClick(text, Qt::Key_Down);
        QVERIFY(reading->cursorPosition() > paragraph);
        QVERIFY(!EventsOf(QAccessible::TextCaretMoved).isEmpty());

        // Ctrl+Down: the next paragraph, told whole; Ctrl+Up: back to the start of this one.
        reading->setCursorPosition(paragraph + 3);
        ForgetEvents();
        QTest::keyClick(text, Qt::Key_Down, Qt::ControlModifier);
        const QTextBlock second = text->document()->findBlock(reading->cursorPosition());
        QCOMPARE(reading->cursorPosition(), second.position());
        QCOMPARE(second.text(), QStringLiteral("最初の段落はここで終わる。"));
        QCOMPARE(Notices(), QStringList{second.text()});
        QTest::keyClick(text, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(reading->cursorPosition(), paragraph);

        // Alt+Down, Alt+Up: the headings, in order.
        QStringList headings;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(text, Qt::Key_Down, Qt::AltModifier);
            headings << text->document()->findBlock(reading->cursorPosition()).text();
        }
        QCOMPARE(headings, (QStringList{"お金", "利子", "借金", "キー操作"}));
        QTest::keyClick(text, Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(text->document()->findBlock(reading->cursorPosition()).text(), QStringLiteral("借金"));
    }
};

QTEST_MAIN(ScreenReaderTest)
#include "ScreenReaderTest.moc"
