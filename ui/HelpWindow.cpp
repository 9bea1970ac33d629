// SPDX-License-Identifier: GPL-3.0-or-later
// The game's help window: the HTML help document beside its contents, keyword index and full-text search.
#include "HelpWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QCollator>
#include <QColor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMap>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString IndexAnchor = QStringLiteral("index");
constexpr int AnchorRole = Qt::UserRole;        // keyword item: the anchor it leads to
constexpr int SectionRole = Qt::UserRole;       // contents and search items: the section index
constexpr int FilterTextRole = Qt::UserRole + 1;    // keyword item: the keyword, folded
constexpr int FilterReadingRole = Qt::UserRole + 2; // keyword item: its reading, folded

// Full-width Latin letters, digits and signs count as their ASCII twins, and the ideographic and
// no-break spaces as a space, so "ｃｔｒｌ" finds "Ctrl" and "5%" finds "5％". Every character
// maps to exactly one, so positions in the folded text are positions in the unfolded one.
QString foldWidth(QString text)
{
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000 || u == 0x00A0)
            c = QLatin1Char(' ');
    }
    return text;
}

// For the keyword filter: also katakana as hiragana, case and blanks ignored, so that "チョウシ",
// "ちょうし" and "ボリュームコントロール" all find their keywords.
QString foldForFilter(const QString& text)
{
    QString folded;
    for (QChar c : foldWidth(text).toCaseFolded()) {
        const char16_t u = c.unicode();
        if (c.isSpace())
            continue;
        folded += (u >= 0x30A1 && u <= 0x30F6) ? QChar(char16_t(u - 0x60)) : c;
    }
    return folded;
}

// Japanese runs its words together, so a narrow label would break a line anywhere, even inside
// a word. Each phrase is glued with word joiners (its blanks made no-break spaces) so that lines
// break only between the phrases, at the places a reader expects; a phrase that is one blank
// stays an ordinary space between its neighbours.
QString Phrases(const QStringList& phrases)
{
    constexpr QChar WordJoiner(0x2060);
    constexpr QChar NoBreakSpace(0x00A0);
    QStringList glued;
    for (const QString& phrase : phrases) {
        if (phrase == QStringLiteral(" ")) {
            glued << phrase;
            continue;
        }
        QString text;
        for (qsizetype i = 0; i < phrase.size(); ++i) {
            if (i > 0)
                text += WordJoiner;
            text += phrase[i] == QLatin1Char(' ') ? NoBreakSpace : phrase[i];
        }
        glued << text;
    }
    return glued.join(QString());
}

QString cannotOpen(const QString& path, const QString& reason)
{
    return QStringLiteral("ヘルプファイル「%1」を開けません。\n%2").arg(QDir::toNativeSeparators(path), reason);
}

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
    const auto fail = [&](const QString& reason) {
        if (errorText)
            *errorText = cannotOpen(path, reason);
        return false;
    };

    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return fail(QStringLiteral("ファイルが見つかりません。"));
    if (info.isDir())
        return fail(QStringLiteral("ファイルではなくフォルダーです。"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("ファイルを読み込めません（%1）。").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("ファイルを読み込めません（%1）。").arg(file.errorString()));

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless); // a cut-off last character is an error too
    const QString html = decoder.decode(bytes);
    if (decoder.hasError())
        return fail(QStringLiteral("ファイルの文字コードが UTF-8 ではありません。"));
    if (html.trimmed().isEmpty())
        return fail(QStringLiteral("ファイルが空です。"));

    m_documentPath = info.absoluteFilePath();
    m_browser->setHtml(html);
    collectSections();
    fillContents();
    fillKeywords();
    startAfresh();
    return true;
}

// What the player left behind last time (a search, its marks, a page scrolled to, a filter)
// goes: the help opens at its beginning with the contents showing, as the contents say.
void HelpWindow::startAfresh()
{
    m_searchEdit->clear();
    m_searchResults->clear();
    m_searchStatus->clear();
    m_searchedText.clear();
    m_searchHits.clear();
    highlight({}, 0);
    m_keywordFilter->clear();
    m_contents->setCurrentItem(m_contents->topLevelItem(0));
    m_contents->scrollToTop();
    m_browser->setTextCursor(QTextCursor(m_browser->document()));
    m_browser->verticalScrollBar()->setValue(0);
}

void HelpWindow::collectSections()
{
    m_sections.clear();
    m_anchorPositions.clear();
    QList<int> headingStarts; // of every heading: the title (h1) ends a section but starts none
    const QTextDocument* document = m_browser->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QString firstAnchor;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            for (const QString& name : fragment.charFormat().anchorNames()) {
                if (firstAnchor.isEmpty())
                    firstAnchor = name;
                if (!m_anchorPositions.contains(name))
                    m_anchorPositions.insert(name, fragment.position());
            }
        }
        const int level = block.blockFormat().headingLevel();
        if (level < 1 || level > 3)
            continue;
        headingStarts.append(block.position());
        if (level > 1)
            m_sections.append(Section{block.text().simplified(), level, firstAnchor, block.position(), 0});
    }
    for (Section& section : m_sections) {
        const auto next = std::upper_bound(headingStarts.cbegin(), headingStarts.cend(), section.start);
        section.end = next != headingStarts.cend() ? *next : document->characterCount();
    }
}

// ---- Controls ---------------------------------------------------------------------------------

void HelpWindow::createControls()
{
    m_browser = new QTextBrowser;
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // We follow links ourselves: anchors scroll within the one document, the rest goes to the
    // desktop (mail, web), which QTextBrowser would otherwise try to load as a page.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::openLink);

    m_contents = new QTreeWidget;
    m_contents->setObjectName(QStringLiteral("HelpContents"));
    m_contents->setHeaderHidden(true);
    m_contents->setColumnCount(1);
    const auto showContentsItem = [this](QTreeWidgetItem* item) {
        if (item)
            showSection(item->data(0, SectionRole).toInt());
    };
    connect(m_contents, &QTreeWidget::itemClicked, this, showContentsItem);
    connect(m_contents, &QTreeWidget::itemActivated, this, showContentsItem);

    m_keywordFilter = new QLineEdit;
    m_keywordFilter->setObjectName(QStringLiteral("HelpKeywordFilter"));
    m_keywordFilter->setPlaceholderText(QStringLiteral("言葉または読みがな"));
    m_keywordFilter->setClearButtonEnabled(true);
    m_keywords = new QListWidget;
    m_keywords->setObjectName(QStringLiteral("HelpKeywords"));
    connect(m_keywordFilter, &QLineEdit::textChanged, this, &HelpWindow::filterKeywords);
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
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({250, 510});
    splitter->setChildrenCollapsible(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

void HelpWindow::ShowTopicFinder()
{
    startAfresh();
    m_tabs->setCurrentWidget(m_contents);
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
    for (int i = 0; i < m_sections.size(); ++i) {
        const Section& section = m_sections[i];
        QTreeWidgetItem* item = (section.level == 3 && chapter) ? new QTreeWidgetItem(chapter)
                                                                 : new QTreeWidgetItem(m_contents);
        item->setText(0, section.heading);
        item->setData(0, SectionRole, i);
        if (section.level == 2)
            chapter = item;
    }
    m_contents->expandAll();
}

// ---- Keywords ---------------------------------------------------------------------------------

void HelpWindow::fillKeywords()
{
    struct Keyword {
        QString text;
        QString reading;
        QString anchor;
    };
    QList<Keyword> keywords;

    const QTextDocument* document = m_browser->document();
    for (const Section& section : std::as_const(m_sections)) {
        if (section.anchor != IndexAnchor)
            continue;
        for (QTextBlock block = document->findBlock(section.start); block.isValid() && block.position() < section.end;
             block = block.next()) {
            QString previousHref;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                const QString href = format.isAnchor() ? format.anchorHref() : QString();
                if (!href.startsWith(QLatin1Char('#'))) {
                    previousHref.clear();
                    continue;
                }
                // A keyword set in two styles comes in two fragments of the same link.
                if (href == previousHref) {
                    keywords.last().text += it.fragment().text();
                    continue;
                }
                previousHref = href;
                keywords.append(Keyword{it.fragment().text(), format.toolTip(), href.mid(1)});
            }
        }
    }

    QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
    collator.setNumericMode(true);
    for (Keyword& keyword : keywords) {
        keyword.text = keyword.text.simplified();
        if (keyword.reading.isEmpty())
            keyword.reading = keyword.text;
    }
    std::stable_sort(keywords.begin(), keywords.end(), [&collator](const Keyword& a, const Keyword& b) {
        const int byReading = collator.compare(a.reading, b.reading);
        return byReading != 0 ? byReading < 0 : collator.compare(a.text, b.text) < 0;
    });

    m_keywords->clear();
    for (const Keyword& keyword : std::as_const(keywords)) {
        const bool repeated = std::count_if(keywords.cbegin(), keywords.cend(),
                                            [&keyword](const Keyword& k) { return k.text == keyword.text; }) > 1;
        QString label = keyword.text;
        if (repeated && m_anchorPositions.contains(keyword.anchor)) {
            const int section = sectionAt(m_anchorPositions.value(keyword.anchor));
            if (section >= 0)
                label += QStringLiteral("（%1）").arg(m_sections[section].heading);
        }
        auto* item = new QListWidgetItem(label, m_keywords);
        item->setData(AnchorRole, keyword.anchor);
        item->setData(FilterTextRole, foldForFilter(keyword.text));
        item->setData(FilterReadingRole, foldForFilter(keyword.reading));
        if (keyword.reading != keyword.text)
            item->setToolTip(keyword.reading);
    }
    m_keywordFilter->clear();
    filterKeywords(QString());
}

// A keyword stays listed when the filter is part of it or begins its reading: "し" keeps 資金 and
// 終了 but not 会社, as an index would, while "投入" still finds 資金投入.
void HelpWindow::filterKeywords(const QString& filter)
{
    const QString folded = foldForFilter(filter);
    QListWidgetItem* first = nullptr;
    for (int row = 0; row < m_keywords->count(); ++row) {
        QListWidgetItem* item = m_keywords->item(row);
        const bool matches = item->data(FilterTextRole).toString().contains(folded)
                             || item->data(FilterReadingRole).toString().startsWith(folded);
        item->setHidden(!matches);
        if (matches && !first)
            first = item;
    }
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
    m_searchedText = m_searchEdit->text().trimmed();
    m_searchHits.clear();
    m_searchResults->clear();
    if (m_searchedText.isEmpty()) {
        m_searchStatus->clear();
        highlight({}, 0);
        return;
    }

    QMap<int, int> hitsPerSection;
    for (int hit : findAll(m_searchedText)) {
        const int section = sectionAt(hit);
        if (!isSearchable(section))
            continue;
        m_searchHits.append(hit);
        ++hitsPerSection[section];
    }
    for (auto it = hitsPerSection.cbegin(); it != hitsPerSection.cend(); ++it) {
        auto* item = new QListWidgetItem(m_sections[it.key()].heading, m_searchResults);
        item->setData(SectionRole, it.key());
        item->setToolTip(QStringLiteral("%1 か所").arg(it.value()));
    }
    const QString quoted = QStringLiteral("「%1」").arg(m_searchedText);
    m_searchStatus->setText(hitsPerSection.isEmpty()
                                ? Phrases({quoted + QStringLiteral("は"), QStringLiteral("見つかりませんでした。")})
                                : Phrases({quoted + QStringLiteral("を含む項目が"), QStringLiteral(" "),
                                           QStringLiteral("%1 個見つかりました。").arg(hitsPerSection.size())}));
    if (m_searchResults->count() > 0)
        m_searchResults->setCurrentRow(0);
    highlight(m_searchHits, int(m_searchedText.size()));
}

void HelpWindow::showSearchHit(QListWidgetItem* item)
{
    if (!item)
        return;
    const Section& section = m_sections[item->data(SectionRole).toInt()];
    const auto hit = std::find_if(m_searchHits.cbegin(), m_searchHits.cend(),
                                  [&section](int position) { return position >= section.start && position < section.end; });
    if (hit == m_searchHits.cend())
        return;
    scrollToTop(section.start);
    QTextCursor cursor(m_browser->document());
    cursor.setPosition(*hit);
    cursor.setPosition(*hit + int(m_searchedText.size()), QTextCursor::KeepAnchor);
    m_browser->setTextCursor(cursor);
    m_browser->ensureCursorVisible();
}

// Every place the text occurs, in document order. Latin letters match in either case and either
// width; a match never runs across two paragraphs or table cells.
QList<int> HelpWindow::findAll(const QString& text) const
{
    QList<int> hits;
    const QString needle = foldWidth(text);
    if (needle.isEmpty())
        return hits;
    for (QTextBlock block = m_browser->document()->begin(); block.isValid(); block = block.next()) {
        const QString haystack = foldWidth(block.text());
        for (qsizetype at = haystack.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
             at = haystack.indexOf(needle, at + needle.size(), Qt::CaseInsensitive))
            hits.append(block.position() + int(at));
    }
    return hits;
}

void HelpWindow::highlight(const QList<int>& hits, int length)
{
    QList<QTextEdit::ExtraSelection> selections;
    QTextCharFormat marked;
    marked.setBackground(QColor(0xFF, 0xE5, 0x70));
    for (int hit : hits) {
        QTextCursor cursor(m_browser->document());
        cursor.setPosition(hit);
        cursor.setPosition(hit + length, QTextCursor::KeepAnchor);
        selections.append(QTextEdit::ExtraSelection{cursor, marked});
    }
    m_browser->setExtraSelections(selections);
}

// The title with its links and the index only point at the topics; a word found there would
// list them for every search.
bool HelpWindow::isSearchable(int sectionIndex) const
{
    return sectionIndex >= 0 && m_sections[sectionIndex].anchor != IndexAnchor;
}

int HelpWindow::sectionAt(int position) const
{
    for (int i = int(m_sections.size()) - 1; i >= 0; --i) {
        if (position >= m_sections[i].start)
            return position < m_sections[i].end ? i : -1;
    }
    return -1;
}

// ---- Navigation -------------------------------------------------------------------------------

void HelpWindow::openLink(const QUrl& url)
{
    const QUrl document = QUrl::fromLocalFile(m_documentPath);
    const QUrl target = url.isRelative() ? document.resolved(url) : url;
    if (target.adjusted(QUrl::RemoveFragment) == document) {
        showAnchor(target.fragment());
        return;
    }
    QDesktopServices::openUrl(target);
}

void HelpWindow::showSection(int sectionIndex)
{
    if (sectionIndex >= 0 && sectionIndex < m_sections.size())
        scrollToTop(m_sections[sectionIndex].start);
}

void HelpWindow::showAnchor(const QString& anchor)
{
    const auto found = m_anchorPositions.constFind(anchor);
    if (found != m_anchorPositions.cend())
        scrollToTop(found.value());
}

// Puts the paragraph holding the position at the top of the view (as far as the document
// reaches) and the text cursor before it, which also drops an earlier search selection.
void HelpWindow::scrollToTop(int position)
{
    QTextDocument* document = m_browser->document();
    QTextCursor cursor(document);
    cursor.setPosition(position);
    m_browser->setTextCursor(cursor);
    const QRectF block = document->documentLayout()->blockBoundingRect(document->findBlock(position));
    m_browser->verticalScrollBar()->setValue(qRound(block.top()));
}
