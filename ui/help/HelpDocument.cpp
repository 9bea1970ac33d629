// SPDX-License-Identifier: GPL-3.0-or-later
// The help document read for what the help window offers: its sections, keyword index and full-text search.
#include "HelpDocument.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace {

// Turns a help page in HTML into lists that can be searched, and answers queries from them.
// Reading runs once, at construction, in a fixed order: text blocks, anchors and headings come
// first, then section ends, then the keywords, which need both. The folded copies of the text and
// keywords made there are what the filter and the search compare against, so a query must go
// through the same folding. Search combines plain text hits with words found by reading, and
// relies on sections standing in document order. Positions in the lists are character positions of
// the parsed document.
const QString IndexAnchor = QStringLiteral("index");

// Full-width Latin letters, digits and signs count as their ASCII twins, and the ideographic and
// no-break spaces as a space, so "ｃｔｒｌ" finds "Ctrl" and "5%" finds "5％". Every character
// maps to exactly one, so positions in the folded text are positions in the unfolded one.
QString foldWidth(QString text)
{
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        // For example ％ is 0xFF05, and less 0xFEE0 that is 0x25, the ASCII percent sign.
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
    // Dropping blanks shifts positions, so this folding serves only for comparing keywords; text
    // whose hits need positions goes through foldWidth alone.
    QString folded;
    for (QChar c : foldWidth(text).toCaseFolded()) {
        const char16_t u = c.unicode();
        if (c.isSpace())
            continue;
        folded += (u >= 0x30A1 && u <= 0x30F6) ? QChar(char16_t(u - 0x60)) : c;
    }
    return folded;
}

QString cannotOpen(const QString& path, const QString& reason)
{
    // Both values go into one arg call, so a "%2" within the path is not taken for the place of
    // the reason.
    return QStringLiteral("ヘルプファイル「%1」を開けません。\n%2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

std::optional<HelpDocument> HelpDocument::FromFile(const QString& path, QString* errorText)
{
    const std::optional<QString> html = ReadFile(path, errorText);
    if (!html)
        return std::nullopt;
    // The absolute path keeps links resolving to the same file if the working directory changes
    // later, and AnchorOfLink compares against it.
    return HelpDocument(*html, QFileInfo(path).absoluteFilePath());
}

std::optional<QString> HelpDocument::ReadFile(const QString& path, QString* errorText)
{
    const auto fail = [&](const QString& reason) -> std::optional<QString> {
        if (errorText)
            *errorText = cannotOpen(path, reason);
        return std::nullopt;
    };

    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return fail(QStringLiteral("ファイルが見つかりません。"));
    // A folder passes the exists test too, so it needs its own check to get a fitting message.
    if (info.isDir())
        return fail(QStringLiteral("ファイルではなくフォルダーです。"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("ファイルを読み込めません（%1）。").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so only the error state tells a partial
    // read from a whole one.
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("ファイルを読み込めません（%1）。").arg(file.errorString()));

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless); // a cut-off last character is an error too
    // The conversion to QString does the decoding, so hasError can be asked only after this line.
    const QString html = decoder.decode(bytes);
    if (decoder.hasError())
        return fail(QStringLiteral("ファイルの文字コードが UTF-8 ではありません。"));
    if (html.trimmed().isEmpty())
        return fail(QStringLiteral("ファイルが空です。"));
    return html;
}

HelpDocument::HelpDocument(const QString& html, const QString& path) : m_html(html), m_path(path)
{
    // Needed only while reading: the lists keep copies and plain positions, nothing that points
    // into this document.
    QTextDocument document;
    document.setHtml(m_html);
    read(document);
}

HelpDocument::HelpDocument(const QTextDocument& parsed, const QString& html, const QString& path)
    : m_html(html), m_path(path)
{
    read(parsed);
}

// ---- Reading ----------------------------------------------------------------------------------

void HelpDocument::read(const QTextDocument& document)
{

    QList<int> headingStarts; // of every heading: the title (h1) ends a section but starts none
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        m_blocks.append(Block{block.position(), foldWidth(block.text())});
        QString firstAnchor;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            for (const QString& name : fragment.charFormat().anchorNames()) {
                if (firstAnchor.isEmpty())
                    firstAnchor = name;
                // The first place wins when a name comes again, as when one anchor spans several
                // fragments.
                if (!m_anchorPositions.contains(name))
                    m_anchorPositions.insert(name, fragment.position());
            }
        }
        const int level = block.blockFormat().headingLevel();
        if (level < 1 || level > 3)
            continue;
        headingStarts.append(block.position());
        // The end stays 0 here because the next heading is not known yet; the loop below fills it
        // in.
        if (level > 1)
            m_sections.append(Section{block.text().simplified(), level, firstAnchor, block.position(), 0});
    }
    for (Section& section : m_sections) {
        // The first heading strictly after the section's own start. With headings at 0, 10, 40 and
        // 90, the section at 10 ends at 40, and the one at 90 runs to the end of the document. An
        // h3 therefore also ends the h2 section above it.
        const auto next = std::upper_bound(headingStarts.cbegin(), headingStarts.cend(), section.Start);
        section.End = next != headingStarts.cend() ? *next : document.characterCount();
    }

    // The keywords: the links of the index, each with the reading in its title.
    for (const Section& section : std::as_const(m_sections)) {
        if (section.Anchor != IndexAnchor)
            continue;
        for (QTextBlock block = document.findBlock(section.Start); block.isValid() && block.position() < section.End;
             block = block.next()) {
            // Starts empty in each block, so equal links in two paragraphs stay two keywords.
            QString previousHref;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                const QString href = format.isAnchor() ? format.anchorHref() : QString();
                // Plain text has an empty href and lands here as well, so text between two equal
                // links keeps them from being joined.
                if (!href.startsWith(QLatin1Char('#'))) {
                    previousHref.clear();
                    continue;
                }
                // A keyword set in two styles comes in two fragments of the same link.
                if (href == previousHref) {
                    m_keywords.last().Text += it.fragment().text();
                    continue;
                }
                previousHref = href;
                m_keywords.append(Keyword{it.fragment().text(), format.toolTip(), href.mid(1), {}});
            }
        }
    }

    QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
    collator.setNumericMode(true);
    for (Keyword& keyword : m_keywords) {
        // Tidied only now, once the fragments are joined, so a blank at the seam between two of
        // them is not lost.
        keyword.Text = keyword.Text.simplified();
        if (keyword.Reading.isEmpty())
            keyword.Reading = keyword.Text;
    }
    // Equal readings are ordered by their text, and entries equal in both keep the order of the
    // index.
    std::stable_sort(m_keywords.begin(), m_keywords.end(), [&collator](const Keyword& a, const Keyword& b) {
        const int byReading = collator.compare(a.Reading, b.Reading);
        return byReading != 0 ? byReading < 0 : collator.compare(a.Text, b.Text) < 0;
    });
    for (Keyword& keyword : m_keywords) {
        // The count includes the keyword itself, hence more than one.
        const bool repeated = std::count_if(m_keywords.cbegin(), m_keywords.cend(),
                                            [&keyword](const Keyword& k) { return k.Text == keyword.Text; }) > 1;
        keyword.Label = keyword.Text;
        if (const std::optional<int> position = AnchorPosition(keyword.Anchor); repeated && position) {
            if (const int section = SectionAt(*position); section >= 0)
                keyword.Label += QStringLiteral("（%1）").arg(m_sections[section].Heading);
        }
        // Appended after the sort, so entry i here belongs to keyword i; KeywordsMatching and
        // Search depend on that.
        m_keywordFolds.append(KeywordFolds{foldForFilter(keyword.Text), foldForFilter(keyword.Reading)});
    }
}

// ---- Finding ----------------------------------------------------------------------------------

QList<int> HelpDocument::KeywordsMatching(const QString& filter) const
{
    const QString folded = foldForFilter(filter);
    QList<int> matching;
    for (int i = 0; i < m_keywordFolds.size(); ++i) {
        if (m_keywordFolds[i].Text.contains(folded) || m_keywordFolds[i].Reading.startsWith(folded))
            matching.append(i);
    }
    return matching;
}

HelpDocument::SearchResult HelpDocument::Search(const QString& text) const
{
    SearchResult result;
    // findWord moves on by the length of its word, so an empty text must not reach it.
    if (text.isEmpty())
        return result;
    QList<Hit> hits;
    findWord(text, hits);

    // The words found by their readings, as the keyword filter finds them; a word whose own
    // writing holds the text is found by the text already.
    QList<int> keywordSections;
    const QString reading = foldForFilter(text);
    // A text of blanks alone folds to nothing, which as a filter would match every keyword, so the
    // readings are skipped then.
    for (const int i : reading.isEmpty() ? QList<int>() : KeywordsMatching(text)) {
        if (m_keywordFolds[i].Text.contains(reading))
            continue;
        const Keyword& keyword = m_keywords[i];
        QString word = keyword.Text;
        // 目次（ヘルプ） has its bracket at 2 and becomes 目次. A bracket at 0 is left alone, as cutting
        // there would leave no word.
        if (word.endsWith(u'）') && word.indexOf(u'（') > 0)
            word.truncate(word.indexOf(u'（'));
        // Keywords sharing a word have it searched once, yet each still adds the section it leads
        // to below.
        if (!result.ByReading.contains(word)) {
            result.ByReading.append(word);
            findWord(word, hits);
        }
        if (const std::optional<int> position = AnchorPosition(keyword.Anchor))
            keywordSections.append(SectionAt(*position));
    }

    // In document order; where two words are found at one place (資金 and 資金投入), the longer.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.Position != b.Position ? a.Position < b.Position : a.Length > b.Length;
    });
    for (const Hit& hit : std::as_const(hits)) {
        // Drops a hit that starts inside the last one kept. With 資金投入 at 100, length 4, the hit
        // for 資金 at 100 is dropped, while one at 104 stays.
        if (!result.Hits.isEmpty() && hit.Position < result.Hits.last().Position + result.Hits.last().Length)
            continue;
        result.Hits.append(hit);
        const int section = SectionAt(hit.Position);
        // Hits come in ascending order, so those of one section are neighbours and comparing with
        // the last entry is enough.
        if (result.Sections.isEmpty() || result.Sections.last().Section != section)
            result.Sections.append(SectionHits{section, 0, hit});
        ++result.Sections.last().Count;
    }
    for (const int section : std::as_const(keywordSections)) {
        // Inserting at the lower bound keeps the list sorted, which the next round's search needs.
        // Sections already listed are left as they are, and the -1 of an anchor outside the
        // sections is turned away before it is used as an index.
        const auto at = std::lower_bound(result.Sections.begin(), result.Sections.end(), section,
                                         [](const SectionHits& found, int index) { return found.Section < index; });
        if (section >= 0 && (at == result.Sections.end() || at->Section != section))
            result.Sections.insert(at, SectionHits{section, 0, Hit{m_sections[section].Start, 0}});
    }
    return result;
}

void HelpDocument::findWord(const QString& word, QList<Hit>& hits) const
{
    const QString needle = foldWidth(word);
    for (const Block& block : m_blocks) {
        const QString& haystack = block.FoldedText;
        for (qsizetype at = haystack.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
             at = haystack.indexOf(needle, at + needle.size(), Qt::CaseInsensitive)) {
            // The offset in the folded text can be added directly because foldWidth keeps every
            // character in its place.
            const int position = block.Position + int(at);
            const int section = SectionAt(position);
            if (section >= 0 && m_sections[section].Anchor != IndexAnchor)
                hits.append(Hit{position, int(needle.size())});
        }
    }
}

std::optional<int> HelpDocument::AnchorPosition(const QString& anchor) const
{
    const auto found = m_anchorPositions.constFind(anchor);
    if (found == m_anchorPositions.cend())
        return std::nullopt;
    return found.value();
}

int HelpDocument::SectionAt(int position) const
{
    // Sections ascend by start, so the last one starting at or before the position is the only
    // candidate. It can still have ended: with a section from 10 to 40, an h1 at 40 and the next
    // h2 at 60, position 45 gives -1.
    for (int i = int(m_sections.size()) - 1; i >= 0; --i) {
        if (position >= m_sections[i].Start)
            return position < m_sections[i].End ? i : -1;
    }
    return -1;
}

std::optional<QString> HelpDocument::AnchorOfLink(const QUrl& link) const
{
    if (link.isRelative() && link.path().isEmpty())
        return link.fragment();
    // Without a path only bare anchors count as internal. Otherwise the link is made absolute and
    // compared without its fragment; a link to this file that has none gives an empty anchor, not
    // nothing.
    if (m_path.isEmpty() || ResolveLink(link).adjusted(QUrl::RemoveFragment) != QUrl::fromLocalFile(m_path))
        return std::nullopt;
    return link.fragment();
}

QUrl HelpDocument::ResolveLink(const QUrl& link) const
{
    // Resolving replaces the file name: from /a/help.html, "other.html" becomes /a/other.html.
    // Absolute links, and all links of a document without a path, come back unchanged.
    return link.isRelative() && !m_path.isEmpty() ? QUrl::fromLocalFile(m_path).resolved(link) : link;
}
