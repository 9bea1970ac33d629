// SPDX-License-Identifier: GPL-3.0-or-later
// The game's help window: the help document beside its contents, keyword index and full-text search.
#include "HelpWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "HelpTextView.h"
#include "PhraseText.h"

namespace {

// The two roles may share one value because no widget mixes the item kinds: keyword rows carry an
// anchor string, contents and search rows an int. An item that had to hold both would need a
// second number, such as Qt::UserRole + 1.
constexpr int AnchorRole = Qt::UserRole;  // keyword item: the anchor it leads to
constexpr int SectionRole = Qt::UserRole; // contents and search items: the section index
constexpr int ReadableCharacters = 60;     // the least line of the help's text

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("ザミロカ ヘルプ"));
    createControls();
    resize(760, 520);
}

// ---- Loading ----------------------------------------------------------------------------------

bool HelpWindow::LoadDocument(const QString& path, QString* errorText)
{
    // Reading comes before any widget is touched, so a failure returns with the earlier document,
    // its lists and its search still in place.
    const std::optional<QString> html = HelpDocument::ReadFile(path, errorText);
    if (!html)
        return false;
    // Laid out once, by the browser that shows it; the document reads its sections from there.
    m_browser->setHtml(*html);
    // The order matters from here on. The section starts, anchors and hits taken from this
    // document are used as cursor positions in the browser's own text, so setHtml has to come
    // first. The two fill methods read m_document, and startAfresh selects the first contents
    // item, so it runs after them.
    m_document = HelpDocument(*m_browser->document(), *html, QFileInfo(path).absoluteFilePath());
    fillContents();
    fillKeywords();
    startAfresh();
    return true;
}

// What the player left behind last time (a search, its marks, a page scrolled to, a filter)
// goes: the help opens at its beginning with the contents showing, as the contents say.
void HelpWindow::startAfresh()
{
    // Nothing listens to this field's textChanged, so clearing it neither runs a search nor
    // empties the results. That is why the rows, the status, the stored result and the marks are
    // each reset here.
    m_searchEdit->clear();
    m_searchResults->clear();
    SetPhraseText(*m_searchStatus, {});
    m_searchedText.clear();
    m_found = {};
    highlight({});
    m_keywordFilter->clear();
    // This only moves the selection. The text scrolls on a click or activation, not on a change of
    // current item. With an empty tree topLevelItem gives null, which leaves no item current.
    m_contents->setCurrentItem(m_contents->topLevelItem(0));
    m_contents->scrollToTop();
    // A fresh cursor stands at position 0 without a selection, so the selection left by an opened
    // search hit goes too.
    m_browser->setTextCursor(QTextCursor(m_browser->document()));
    m_browser->verticalScrollBar()->setValue(0);
}

// ---- Controls ---------------------------------------------------------------------------------

void HelpWindow::createControls()
{
    // The controls are created without a parent. The addWidget and addTab calls further down hand
    // them over, so in the end they belong to this window and are deleted with it.
    m_browser = new HelpTextView;
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setAccessibleName(QStringLiteral("ヘルプの本文"));
    // We follow links ourselves: anchors scroll within the one document, the rest goes to the
    // desktop (mail, web), which QTextBrowser would otherwise try to load as a page.
    m_browser->setOpenLinks(false);
    // Never so narrow that the text no longer reads: room for a line of 60 characters.
    m_browser->setMinimumWidth(ReadableCharacters * m_browser->fontMetrics().averageCharWidth() +
                               m_browser->verticalScrollBar()->sizeHint().width() + 2 * m_browser->frameWidth() +
                               2 * int(m_browser->document()->documentMargin()));
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::openLink);

    m_contents = new QTreeWidget;
    m_contents->setObjectName(QStringLiteral("HelpContents"));
    m_contents->setHeaderHidden(true);
    m_contents->setColumnCount(1);
    const auto showContentsItem = [this](QTreeWidgetItem* item) {
        if (item)
            showSection(item->data(0, SectionRole).toInt());
    };
    // Where the platform activates items on a single click, both signals arrive for it. The second
    // call then just repeats the same scroll, as it does for the two lists below.
    connect(m_contents, &QTreeWidget::itemClicked, this, showContentsItem);
    connect(m_contents, &QTreeWidget::itemActivated, this, showContentsItem);

    m_keywordFilter = new QLineEdit;
    m_keywordFilter->setObjectName(QStringLiteral("HelpKeywordFilter"));
    m_keywordFilter->setPlaceholderText(QStringLiteral("言葉または読みがな"));
    m_keywordFilter->setClearButtonEnabled(true);
    m_keywords = new QListWidget;
    m_keywords->setObjectName(QStringLiteral("HelpKeywords"));
    // Programmatic changes count as well: clearing a filter that held text brings the hidden rows
    // back through this connection.
    connect(m_keywordFilter, &QLineEdit::textChanged, this, &HelpWindow::filterKeywords);
    // Enter follows the current row, which filterKeywords has set to the first match. Without a
    // match it is null, and activateKeyword ignores that.
    connect(m_keywordFilter, &QLineEdit::returnPressed, this, [this] { activateKeyword(m_keywords->currentItem()); });
    connect(m_keywords, &QListWidget::itemClicked, this, &HelpWindow::activateKeyword);
    connect(m_keywords, &QListWidget::itemActivated, this, &HelpWindow::activateKeyword);

    m_searchEdit = new QLineEdit;
    m_searchEdit->setObjectName(QStringLiteral("HelpSearchEdit"));
    m_searchEdit->setPlaceholderText(QStringLiteral("探す言葉"));
    m_searchButton = new QPushButton(QStringLiteral("検索"));
    m_searchButton->setObjectName(QStringLiteral("HelpSearchButton"));
    m_searchResults = new QListWidget;
    m_searchResults->setObjectName(QStringLiteral("HelpSearchResults"));
    m_searchStatus = new QLabel;
    m_searchStatus->setObjectName(QStringLiteral("HelpSearchStatus"));
    m_searchStatus->setWordWrap(true);
    m_searchStatus->setTextFormat(Qt::PlainText); // the searched text is the player's, shown as typed
    connect(m_searchButton, &QPushButton::clicked, this, &HelpWindow::runSearch);
    connect(m_searchEdit, &QLineEdit::returnPressed, this, &HelpWindow::runSearch);
    connect(m_searchResults, &QListWidget::itemClicked, this, &HelpWindow::showSearchHit);
    connect(m_searchResults, &QListWidget::itemActivated, this, &HelpWindow::showSearchHit);

    auto* keywordPage = new QWidget;
    auto* keywordLayout = new QVBoxLayout(keywordPage);
    keywordLayout->addWidget(new QLabel(QStringLiteral("探す言葉を入力してください：")));
    keywordLayout->addWidget(m_keywordFilter);
    keywordLayout->addWidget(m_keywords);

    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(new QLabel(QStringLiteral("ヘルプの本文から探します：")));
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_searchEdit, 1);
    searchRow->addWidget(m_searchButton);
    searchLayout->addLayout(searchRow);
    searchLayout->addWidget(m_searchStatus);
    searchLayout->addWidget(m_searchResults, 1);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("HelpTabs"));
    m_tabs->addTab(m_contents, QStringLiteral("目次"));
    m_tabs->addTab(keywordPage, QStringLiteral("キーワード"));
    m_tabs->addTab(searchPage, QStringLiteral("検索"));

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    // Index 1 is the browser: it takes the width gained when the window grows, while the tabs keep
    // theirs.
    splitter->setStretchFactor(1, 1);
    // 250 + 510 is the 760 the constructor asks for. The margins and the splitter handle take a
    // little of it, and the splitter shares out the remainder in this proportion.
    splitter->setSizes({250, 510});
    splitter->setChildrenCollapsible(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    // Esc is the game's, which stops the clock from every window of it; the help closes with
    // the usual key for closing a document.
    auto* close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

void HelpWindow::ShowTopicFinder()
{
    // This runs on every call, so asking for the topic finder while the window is already open
    // also drops the current search and reading position.
    startAfresh();
    m_tabs->setCurrentWidget(m_contents);
    // show() alone does not bring back a minimized window. Only the minimized bit is removed, so a
    // maximized window stays maximized.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    m_contents->setFocus();
}

// ---- Contents ---------------------------------------------------------------------------------

void HelpWindow::fillContents()
{
    m_contents->clear();
    QTreeWidgetItem* chapter = nullptr;
    const QList<HelpDocument::Section>& sections = m_document.Sections();
    for (int i = 0; i < sections.size(); ++i) {
        const HelpDocument::Section& section = sections[i];
        // A level 3 section goes under the latest level 2 one, and anything else goes to the top
        // level. Levels 2, 3, 3, 2, 3 give two chapters with two children and one. A level 3
        // section before the first chapter stands at the top level itself.
        QTreeWidgetItem* item = (section.Level == 3 && chapter) ? new QTreeWidgetItem(chapter)
                                                                 : new QTreeWidgetItem(m_contents);
        item->setText(0, section.Heading);
        // The item keeps an index into Sections(), not a pointer. It holds until the next
        // LoadDocument, which rebuilds this tree along with the document.
        item->setData(0, SectionRole, i);
        if (section.Level == 2)
            chapter = item;
    }
    // Only the chapters open: a heading without sections under it is not "expanded" to a
    // screen reader, as it would be if every item were.
    for (int i = 0; i < m_contents->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = m_contents->topLevelItem(i); item->childCount() > 0)
            item->setExpanded(true);
}

// ---- Keywords ---------------------------------------------------------------------------------

void HelpWindow::fillKeywords()
{
    m_keywords->clear();
    for (const HelpDocument::Keyword& keyword : m_document.Keywords()) {
        // Rows are appended in the order of Keywords(), and filterKeywords uses the indices from
        // KeywordsMatching as row numbers. Sorting this list or adding other rows to it would hide
        // and show the wrong keywords.
        auto* item = new QListWidgetItem(keyword.Label, m_keywords);
        item->setData(AnchorRole, keyword.Anchor);
        if (keyword.Reading != keyword.Text)
            item->setToolTip(keyword.Reading);
    }
    m_keywordFilter->clear();
    // Clearing a filter that is already empty emits no textChanged, so the new rows are filtered
    // here explicitly. If there was text, the filter just runs twice.
    filterKeywords(QString());
}

void HelpWindow::filterKeywords(const QString& filter)
{
    // The result holds row numbers: for 4 and 9, every other row is hidden and row 4 becomes
    // current. An empty result hides all rows and leaves none current, so Enter in the filter then
    // does nothing.
    const QList<int> matching = m_document.KeywordsMatching(filter);
    for (int row = 0; row < m_keywords->count(); ++row)
        m_keywords->item(row)->setHidden(!matching.contains(row));
    QListWidgetItem* first = matching.isEmpty() ? nullptr : m_keywords->item(matching.first());
    m_keywords->setCurrentItem(first);
    if (first)
        m_keywords->scrollToItem(first, QAbstractItemView::PositionAtTop);
}

void HelpWindow::activateKeyword(QListWidgetItem* item)
{
    if (item && !item->isHidden())
        showAnchor(item->data(AnchorRole).toString());
}

// ---- Search -----------------------------------------------------------------------------------

void HelpWindow::runSearch()
{
    // The text, m_found and the rows are replaced together, because showSearchHit looks a clicked
    // row up in m_found.
    m_searchedText = m_searchEdit->text().trimmed();
    m_found = m_document.Search(m_searchedText);
    m_searchResults->clear();
    // Text of spaces alone is empty after trimming. It clears the status and the old marks instead
    // of reporting that nothing was found.
    if (m_searchedText.isEmpty()) {
        SetPhraseText(*m_searchStatus, {});
        highlight({});
        return;
    }

    // One row stands for each section with hits, however many it has; as_const keeps the loop from
    // detaching the shared list.
    for (const HelpDocument::SectionHits& found : std::as_const(m_found.Sections)) {
        auto* item = new QListWidgetItem(m_document.Sections()[found.Section].Heading, m_searchResults);
        item->setData(SectionRole, found.Section);
        item->setToolTip(QStringLiteral("%1 か所").arg(found.Count));
    }
    // The typed text goes in through a single arg() and is joined with + afterwards, so a "%1" in
    // it is not replaced here.
    const QString quoted = QStringLiteral("「%1」").arg(m_searchedText);
    if (m_found.Sections.isEmpty()) {
        SetPhraseText(*m_searchStatus, {quoted + QStringLiteral("は"), QStringLiteral("見つかりませんでした。")});
    } else {
        // The words found by their readings follow the text in brackets, each a phrase of its own.
        QStringList phrases{quoted};
        // With readings A and B the phrases become 「text」, （A、 and B）, and the words after the
        // loop are added to the last one. Without readings the loop does nothing, and those words
        // follow the quoted text directly.
        for (qsizetype i = 0; i < m_found.ByReading.size(); ++i)
            phrases << (i == 0 ? QStringLiteral("（") : QString()) + m_found.ByReading[i] +
                           (i + 1 < m_found.ByReading.size() ? QStringLiteral("、") : QStringLiteral("）"));
        phrases.last() += QStringLiteral("を含む項目が");
        // The number is that of the sections, so three hits within one section count as 1.
        phrases << QStringLiteral(" ") << QStringLiteral("%1 個見つかりました。").arg(m_found.Sections.size());
        SetPhraseText(*m_searchStatus, phrases);
    }
    // The first row becomes current for the keyboard, but the text stays where it is until a row
    // is clicked or activated.
    if (m_searchResults->count() > 0)
        m_searchResults->setCurrentRow(0);
    // Every hit is marked at once, not only those of the current row. After a search without hits
    // the empty list removes the earlier marks.
    highlight(m_found.Hits);
}

void HelpWindow::showSearchHit(QListWidgetItem* item)
{
    if (!item)
        return;
    const int section = item->data(SectionRole).toInt();
    // The row gives only the section index, so its entry is looked up for the first hit. If there
    // is none, the view stays as it is.
    const auto found = std::find_if(m_found.Sections.cbegin(), m_found.Sections.cend(),
                                    [section](const HelpDocument::SectionHits& hits) { return hits.Section == section; });
    if (found == m_found.Sections.cend())
        return;
    // The section's start goes to the top first, and the hit is selected afterwards, because
    // scrollToTop sets a cursor of its own and would drop the selection. The last call scrolls
    // further only if the hit is still out of view, so the heading stays visible when both fit.
    scrollToTop(m_document.Sections()[section].Start);
    QTextCursor cursor(m_browser->document());
    cursor.setPosition(found->First.Position);
    // KeepAnchor turns the move into a selection: a hit at 120 of length 3 selects from 120 up to
    // 123.
    cursor.setPosition(found->First.Position + found->First.Length, QTextCursor::KeepAnchor);
    m_browser->setTextCursor(cursor);
    m_browser->ensureCursorVisible();
}

void HelpWindow::highlight(const QList<HelpDocument::Hit>& hits)
{
    QList<QTextEdit::ExtraSelection> selections;
    QTextCharFormat marked;
    marked.setBackground(QColor(0xFF, 0xE5, 0x70));
    for (const HelpDocument::Hit& hit : hits) {
        QTextCursor cursor(m_browser->document());
        cursor.setPosition(hit.Position);
        cursor.setPosition(hit.Position + hit.Length, QTextCursor::KeepAnchor);
        // Extra selections are drawn over the text without changing the document, so the stored
        // positions still hold, and the marks stay when the text cursor moves.
        selections.append(QTextEdit::ExtraSelection{cursor, marked});
    }
    // The call replaces the whole set, which is how highlight({}) removes all marks.
    m_browser->setExtraSelections(selections);
}

// ---- Navigation -------------------------------------------------------------------------------

void HelpWindow::openLink(const QUrl& url)
{
    // Any link recognised as an anchor ends here. If showAnchor finds no position for it, nothing
    // moves and nothing is passed to the desktop.
    if (const std::optional<QString> anchor = m_document.AnchorOfLink(url)) {
        showAnchor(*anchor);
        return;
    }
    QDesktopServices::openUrl(m_document.ResolveLink(url));
}

void HelpWindow::showSection(int sectionIndex)
{
    if (sectionIndex >= 0 && sectionIndex < m_document.Sections().size())
        scrollToTop(m_document.Sections()[sectionIndex].Start);
}

void HelpWindow::showAnchor(const QString& anchor)
{
    if (const std::optional<int> position = m_document.AnchorPosition(anchor))
        scrollToTop(*position);
}

// Puts the paragraph holding the position at the top of the view (as far as the document
// reaches) and the text cursor before it, which also drops an earlier search selection.
void HelpWindow::scrollToTop(int position)
{
    QTextDocument* document = m_browser->document();
    QTextCursor cursor(document);
    cursor.setPosition(position);
    // The cursor is set before the scroll bar because setTextCursor scrolls by itself to bring the
    // caret into view, which could undo the exact position set below.
    m_browser->setTextCursor(cursor);
    // The rectangle is in document coordinates, the same pixels the scroll bar counts, so its top
    // can serve as the bar's value. A top of 1840 with a maximum of 1500 stops at 1500, and the
    // paragraph then appears lower in the view.
    const QRectF block = document->documentLayout()->blockBoundingRect(document->findBlock(position));
    m_browser->verticalScrollBar()->setValue(qRound(block.top()));
}
