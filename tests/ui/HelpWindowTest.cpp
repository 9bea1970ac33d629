// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the help window on a small fixture document: it shows the contents, keywords and search, and starts afresh.
#include "help/HelpWindow.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

#include "LineStarts.h"

namespace {

QString fixturePath()
{
    // QFINDTESTDATA searches several places, the source directory among them, so the test does not
    // depend on the working directory. If the file is not found the path is empty, and init() is
    // where that comes to light.
    return QFINDTESTDATA("HelpFixture.html");
}

// Hidden rows are left out, so a filter may either hide the rows that do not match or remove them,
// and the result is the same list from top to bottom.
QStringList texts(const QListWidget* list)
{
    QStringList result;
    for (int row = 0; row < list->count(); ++row) {
        if (!list->item(row)->isHidden())
            result << list->item(row)->text();
    }
    return result;
}

// A label's text as the player reads it: without the invisible joiners, blanks as blanks.
QString readable(QString text)
{
    // U+2060 is the word joiner, which has no width, and U+00A0 the no-break space. Both forbid a
    // line break and would make a plain comparison fail. The text is taken by value because
    // remove() and replace() change it in place.
    return text.remove(QChar(0x2060)).replace(QChar(0x00A0), QLatin1Char(' '));
}

// Direct children only, in their order in the tree; a chapter without topics gives an empty list.
QStringList childTexts(const QTreeWidgetItem* parent)
{
    QStringList result;
    for (int i = 0; i < parent->childCount(); ++i)
        result << parent->child(i)->text(0);
    return result;
}

} // namespace

// Each test gets a window of its own: QtTest calls init() before and cleanup() after each test
// function, and each row of a data-driven one, so nothing a test scrolls, types or searches
// reaches the next. A slot whose name ends in _data supplies the rows for the test named before
// that ending. The tests reach the controls by object name, so renaming one in the window means
// renaming it here too.
class HelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void contentsListTheChaptersInOrderWithTheirTopicsBelow();
    void choosingAContentsEntryBringsItsHeadingIntoView();
    void aLinkInTheDocumentScrollsToItsTarget();
    void aKeywordFoundByTheFilterLeadsToItsSection_data();
    void aKeywordFoundByTheFilterLeadsToItsSection();
    void searchListsTheSectionsContainingTheTextAndMarksEveryPlace();
    void choosingASearchResultSelectsTheFirstHitInThatSection();
    void theSearchCountReadsAsASentenceAndWrapsOnlyBetweenItsPhrases();
    void reopeningStartsAfreshAtTheTopicFinder();
    void aMissingOrEmptyFileIsRefusedWithAMessageNamingIt_data();
    void aMissingOrEmptyFileIsRefusedWithAMessageNamingIt();

private:
    // Both the object name and the type T must match. A miss ends the whole run through qFatal
    // instead of failing one test, so callers can use the pointer without checking it.
    template <typename T> T* control(const char* name) const
    {
        auto* found = m_window->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no control named %s", name);
        return found;
    }
    int headingPosition(const QString& heading) const;
    bool isInView(int position) const;
    bool isAtTopOfView(int position) const;
    void search(const QString& text);

    std::unique_ptr<HelpWindow> m_window;
};

void HelpWindowTest::init()
{
    m_window = std::make_unique<HelpWindow>();
    QString error;
    // A failed check returns from init(), and QtTest then skips the test itself, so no test runs
    // on a window without its document.
    QVERIFY2(m_window->LoadDocument(fixturePath(), &error), qPrintable(error));
    m_window->resize(600, 220); // low enough that the fixture's later topics lie out of view
    m_window->show();
    // Positions and scrolling are measured in the viewport, which has its real size only once the
    // window is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void HelpWindowTest::cleanup()
{
    m_window.reset();
}

// Gives the character position at which the heading's block starts, or -1 if there is none.
int HelpWindowTest::headingPosition(const QString& heading) const
{
    const QTextDocument* document = control<QTextBrowser>("HelpBrowser")->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // A heading level above 0 keeps out ordinary paragraphs that consist of the same words.
        // The level itself is not compared, so chapters and topics are found alike, and the first
        // match wins.
        if (block.blockFormat().headingLevel() > 0 && block.text() == heading)
            return block.position();
    }
    return -1;
}

bool HelpWindowTest::isInView(int position) const
{
    auto* browser = control<QTextBrowser>("HelpBrowser");
    QTextCursor cursor(browser->document());
    cursor.setPosition(position);
    // cursorRect() is in viewport coordinates and so moves as the text scrolls. Testing its centre
    // lets a line count as visible when its edge is cut off but its middle is not.
    return browser->viewport()->rect().contains(browser->cursorRect(cursor).center());
}

// Where a chosen topic should be: at the top of the view, with its text below it.
bool HelpWindowTest::isAtTopOfView(int position) const
{
    auto* browser = control<QTextBrowser>("HelpBrowser");
    QTextCursor cursor(browser->document());
    cursor.setPosition(position);
    // Both halves are needed: a heading scrolled off above has a negative top, which would pass
    // the second test alone. In a viewport 160 pixels high the top must lie above 40.
    return isInView(position) && browser->cursorRect(cursor).top() < browser->viewport()->height() / 4;
}

// Replaces whatever was searched for before, so a test can call it several times in a row.
void HelpWindowTest::search(const QString& text)
{
    control<QLineEdit>("HelpSearchEdit")->setText(text);
    QTest::mouseClick(control<QPushButton>("HelpSearchButton"), Qt::LeftButton);
}

void HelpWindowTest::contentsListTheChaptersInOrderWithTheirTopicsBelow()
{
    // The topic finder opens on the contents: the h2 chapters at the top level, h3 topics below.
    control<QTabWidget>("HelpTabs")->setCurrentIndex(2);
    // Another tab was brought to the front first, so the contents can only be current here if this
    // call switches back to them.
    m_window->ShowTopicFinder();
    QCOMPARE(control<QTabWidget>("HelpTabs")->currentWidget(), control<QTreeWidget>("HelpContents"));
    auto* contents = control<QTreeWidget>("HelpContents");
    QStringList chapters;
    for (int i = 0; i < contents->topLevelItemCount(); ++i)
        chapters << contents->topLevelItem(i)->text(0);
    QCOMPARE(chapters, (QStringList{"はじめに", "お金", "キー操作", "索引"}));
    // Index 1 is お金, the one chapter whose topics are compared.
    QCOMPARE(childTexts(contents->topLevelItem(1)), (QStringList{"利子", "借金"}));
}

void HelpWindowTest::choosingAContentsEntryBringsItsHeadingIntoView()
{
    auto* contents = control<QTreeWidget>("HelpContents");
    // Topics are children of their chapters, so without MatchRecursive only the top level would be
    // searched and 借金 not found.
    const QList<QTreeWidgetItem*> found = contents->findItems("借金", Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    const int heading = headingPosition("借金");
    // Out of view beforehand, so that finding it at the top afterwards proves that the view moved.
    QVERIFY(!isInView(heading));

    contents->setCurrentItem(found.first());
    QTest::keyClick(contents, Qt::Key_Return);

    QVERIFY(isAtTopOfView(heading));
}

void HelpWindowTest::aLinkInTheDocumentScrollsToItsTarget()
{
    auto* browser = control<QTextBrowser>("HelpBrowser");
    const int heading = headingPosition("キー操作");
    QVERIFY(!isInView(heading));

    // Emitting the signal takes the place of a mouse click on a link, which would first have to be
    // found on the screen. The URL has nothing but a fragment, the target within the document.
    emit browser->anchorClicked(QUrl("#keys"));

    QVERIFY(isAtTopOfView(heading));
}

void HelpWindowTest::aKeywordFoundByTheFilterLeadsToItsSection_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("listed");
    // Kept apart from the listed keywords because a keyword need not be named like its section:
    // Ctrl+A leads to キー操作.
    QTest::addColumn<QString>("heading");
    QTest::newRow("a reading") << "りし" << QStringList{"利子"} << "利子";
    // しゃっきん (借金) begins with しゃ, while かいしゃ (会社) only ends with it, so matching anywhere in the
    // reading would list both.
    QTest::newRow("the start of a reading, not its middle") << "しゃ" << QStringList{"借金"} << "借金"; // not 会社
    QTest::newRow("a key name in lower case") << "ctrl" << QStringList{"Ctrl+A"} << "キー操作";
}

void HelpWindowTest::aKeywordFoundByTheFilterLeadsToItsSection()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, listed);
    QFETCH(QString, heading);
    control<QTabWidget>("HelpTabs")->setCurrentIndex(1);
    auto* filterEdit = control<QLineEdit>("HelpKeywordFilter");
    const int headingAt = headingPosition(heading);
    // Without this a missing heading would go on as -1, which is no position in the document, and
    // the view checks below would say nothing about it.
    QVERIFY(headingAt >= 0);
    QVERIFY(!isInView(headingAt));

    filterEdit->setText(filter);
    QCOMPARE(texts(control<QListWidget>("HelpKeywords")), listed);
    QTest::keyClick(filterEdit, Qt::Key_Return); // the first one listed

    QVERIFY(isAtTopOfView(headingAt));
}

void HelpWindowTest::searchListsTheSectionsContainingTheTextAndMarksEveryPlace()
{
    search("  資金投入 "); // the blanks around are not searched for

    QCOMPARE(texts(control<QListWidget>("HelpSearchResults")), (QStringList{"はじめに", "借金"}));
    const QList<QTextEdit::ExtraSelection> marks = control<QTextBrowser>("HelpBrowser")->extraSelections();
    // The list has a row for each section, the marks one for each place. Here both come to two,
    // since each of the two sections contains the text once.
    QCOMPARE(marks.size(), 2);
    for (const QTextEdit::ExtraSelection& mark : marks)
        QCOMPARE(mark.cursor.selectedText(), QStringLiteral("資金投入"));

    // A search without hits must also clear the rows and marks left by the one before.
    search("株式公開");
    QCOMPARE(control<QListWidget>("HelpSearchResults")->count(), 0);
    QVERIFY(control<QTextBrowser>("HelpBrowser")->extraSelections().isEmpty());
}

void HelpWindowTest::choosingASearchResultSelectsTheFirstHitInThatSection()
{
    search("資金投入");
    auto* results = control<QListWidget>("HelpSearchResults");
    // The second of the two results, so selecting the first hit of the whole document, which is in
    // はじめに, would not pass.
    const QList<QListWidgetItem*> found = results->findItems("借金", Qt::MatchExactly);
    QCOMPARE(found.size(), 1);

    results->setCurrentItem(found.first());
    QTest::keyClick(results, Qt::Key_Return);

    const QTextCursor selection = control<QTextBrowser>("HelpBrowser")->textCursor();
    QCOMPARE(selection.selectedText(), QString("資金投入"));
    // 借金 is the last topic of its chapter and キー操作 the next heading after it, so these two
    // positions enclose exactly that section.
    QVERIFY(selection.selectionStart() > headingPosition("借金"));
    QVERIFY(selection.selectionStart() < headingPosition("キー操作"));
    QVERIFY(isInView(selection.selectionStart()));
}

void HelpWindowTest::theSearchCountReadsAsASentenceAndWrapsOnlyBetweenItsPhrases()
{
    search("資金投入");
    auto* status = control<QLabel>("HelpSearchStatus");
    QCOMPARE(readable(status->text()), QStringLiteral("「資金投入」を含む項目が 2 個見つかりました。"));

    // However narrow the pane, a line may only break after "が " (the one place between phrases).
    const QString text = status->text();
    // Looks for an ordinary blank, which a no-break space does not match. With the blank at index
    // 20 a line may start at 21. With no blank at all indexOf() gives -1 and the sum is 0, so then
    // no break would be allowed.
    const qsizetype allowedBreak = text.indexOf(QLatin1Char(' ')) + 1;
    for (int width = 100; width <= 400; width += 10) {
        // The first line starts at 0 at any width; every further start is a place where the label
        // would wrap.
        for (const int start : LineStarts(text, status->font(), width))
            QVERIFY2(start == 0 || start == allowedBreak, qPrintable(QStringLiteral("width %1 breaks at %2").arg(width).arg(start)));
    }

    search("株式公開");
    QCOMPARE(readable(status->text()), QStringLiteral("「株式公開」は見つかりませんでした。"));

    // A reading names the words it found, and they are marked where they are written.
    search("ちょうし");
    QCOMPARE(readable(status->text()), QStringLiteral("「ちょうし」（調子）を含む項目が 1 個見つかりました。"));
    QCOMPARE(status->accessibleName(), QStringLiteral("「ちょうし」（調子）を含む項目が 1 個見つかりました。")); // heard without the joiners
    QCOMPARE(texts(control<QListWidget>("HelpSearchResults")), QStringList{"はじめに"});
    const QList<QTextEdit::ExtraSelection> marks = control<QTextBrowser>("HelpBrowser")->extraSelections();
    QCOMPARE(marks.size(), 1);
    // The mark covers the word as the document writes it, not the kana that were typed.
    QCOMPARE(marks[0].cursor.selectedText(), QStringLiteral("調子"));
}

void HelpWindowTest::reopeningStartsAfreshAtTheTopicFinder()
{
    search("資金投入");
    QTest::keyClick(control<QListWidget>("HelpSearchResults"), Qt::Key_Return);
    control<QLineEdit>("HelpKeywordFilter")->setText("りし");
    emit control<QTextBrowser>("HelpBrowser")->anchorClicked(QUrl("#keys"));
    auto* browser = control<QTextBrowser>("HelpBrowser");
    // These two checks make sure there is something to reset; otherwise the checks after reopening
    // could pass without any work done.
    QVERIFY(!browser->extraSelections().isEmpty());
    QVERIFY(browser->verticalScrollBar()->value() > 0);
    // Closing must not destroy the window: m_window still owns it, and the browser pointer is used
    // again below.
    m_window->close();

    m_window->ShowTopicFinder();

    QCOMPARE(control<QTabWidget>("HelpTabs")->currentWidget(), control<QTreeWidget>("HelpContents"));
    QCOMPARE(control<QTreeWidget>("HelpContents")->currentItem()->text(0), QStringLiteral("はじめに"));
    QCOMPARE(browser->verticalScrollBar()->value(), 0);
    QVERIFY(browser->extraSelections().isEmpty());
    QVERIFY(!browser->textCursor().hasSelection());
    QVERIFY(control<QLineEdit>("HelpSearchEdit")->text().isEmpty());
    QCOMPARE(control<QListWidget>("HelpSearchResults")->count(), 0);
    QVERIFY(control<QLabel>("HelpSearchStatus")->text().isEmpty());
    QVERIFY(control<QLineEdit>("HelpKeywordFilter")->text().isEmpty());
}

void HelpWindowTest::aMissingOrEmptyFileIsRefusedWithAMessageNamingIt_data()
{
    QTest::addColumn<QByteArray>("content"); // empty with createFile false: the file is missing
    QTest::addColumn<bool>("createFile");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    // Blanks, tabs and line ends alone count as no content, although the file has a size.
    QTest::newRow("blank") << QByteArray(" \n\t\n") << true;
}

void HelpWindowTest::aMissingOrEmptyFileIsRefusedWithAMessageNamingIt()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, createFile);
    QTemporaryDir folder;
    // filePath() only puts the path together and creates nothing. In the "missing" row the
    // subfolder does not exist either. The Japanese folder name takes the path through non-ASCII
    // characters.
    const QString path = folder.filePath("ヘルプ/zamiroka.html");
    if (createFile) {
        QVERIFY(QDir(folder.path()).mkdir("ヘルプ"));
        // The file object ends with this block, which closes it and writes out its buffer before
        // LoadDocument() reads the file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Counted from the fixture that init() loaded, to compare with after the refused load.
    const int chapters = control<QTreeWidget>("HelpContents")->topLevelItemCount();

    QString error;
    QVERIFY(!m_window->LoadDocument(path, &error));

    // The message shows the path with the platform's own separators, which are backslashes on
    // Windows, so the expected text has to be converted as well.
    QVERIFY2(error.contains("ヘルプファイル「" + QDir::toNativeSeparators(path) + "」を開けません。"), qPrintable(error));
    QCOMPARE(control<QTreeWidget>("HelpContents")->topLevelItemCount(), chapters); // the old help stays
}

QTEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
