// SPDX-License-Identifier: GPL-3.0-or-later
// The help document read for what the help window offers: its sections, keyword index and full-text search.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QTextDocument;
class QUrl;

// Everything the help offers is read from the document itself: each h2/h3 heading starts a
// section (its id is the anchor the contents and links lead to), and the links of the section
// with the id "index" are the keywords, sorted by the reading in their title attribute. The
// search is our own substring search over the document's text, so any Japanese word is found
// (a word index would need a Japanese word splitter). Positions count characters of the text as
// Qt's rich text reads the HTML, so they are positions in a text browser showing Html().
class HelpDocument {
public:
    // A heading and the text up to the next heading.
    struct Section {
        QString Heading;
        int Level = 2; // 2 or 3
        QString Anchor;
        int Start = 0; // the heading's first character
        int End = 0;   // one past the section's last character
    };
    struct Keyword {
        QString Text;    // as the index writes it
        QString Reading; // its reading from the link's title, or the text itself when it has none
        QString Anchor;  // where it leads
        QString Label;   // as listed: the text, with its section's heading when two keywords share the text
    };
    // A place a search found: the searched text, or a word found by its reading.
    struct Hit {
        int Position = 0;
        int Length = 0;
    };
    // The sections a search found its text in, each with how often and where first.
    struct SectionHits {
        int Section = 0; // index in Sections()
        int Count = 0;
        Hit First; // at the section's start, with no length, where only a keyword leads to it
    };
    struct SearchResult {
        QList<Hit> Hits;             // every place, in document order, none inside another
        QList<SectionHits> Sections; // in document order
        QStringList ByReading;       // the words found by their readings, as the index writes them
    };

    // Reads the UTF-8 document at path. A missing, unreadable, empty or wrongly encoded file
    // gives nothing, with a Japanese message naming the file in errorText (when given).
    static std::optional<HelpDocument> FromFile(const QString& path, QString* errorText);
    // The text of the UTF-8 document at path, refused as FromFile refuses it.
    static std::optional<QString> ReadFile(const QString& path, QString* errorText);
    // No document: no sections, keywords or hits.
    HelpDocument() = default;
    // The document written in html; links relative to it resolve against path.
    explicit HelpDocument(const QString& html, const QString& path = {});
    // The document html as already laid out in parsed (a viewer's own), read from there.
    HelpDocument(const QTextDocument& parsed, const QString& html, const QString& path);

    const QString& Html() const { return m_html; }
    const QList<Section>& Sections() const { return m_sections; }
    // Sorted by reading, as an index is.
    const QList<Keyword>& Keywords() const { return m_keywords; }

    // The keywords still listed under a filter, as indexes into Keywords(): those that contain
    // it or whose reading begins with it, so "し" keeps 資金 and 終了 but not 会社, as an index
    // would, while "投入" still finds 資金投入. Width, katakana or hiragana, case and blanks do
    // not matter. An empty filter keeps all.
    QList<int> KeywordsMatching(const QString& filter) const;

    // Every place the text occurs in the sections (the title's links and the index only point
    // at the topics, so a word found there would list them for every search). Latin letters
    // match in either case and either width; a match never runs across two paragraphs or table
    // cells. The text is searched as given: trim it first. Besides, a text the keyword filter
    // finds by the start of a reading (ちょうし, ばいしゅう) finds those keywords: every place
    // their word occurs (without a note in brackets after it, as 目次（ヘルプ）), and the section
    // each leads to.
    SearchResult Search(const QString& text) const;

    // Where an anchor's first character lies.
    std::optional<int> AnchorPosition(const QString& anchor) const;
    // The index in Sections() of the section holding the position, or -1 before the first.
    int SectionAt(int position) const;
    // The anchor a link leads to when it points into this document (a bare "#anchor", or this
    // file with an anchor); nothing when it leads elsewhere.
    std::optional<QString> AnchorOfLink(const QUrl& link) const;
    // A link as the document writes it, relative ones resolved against the document's file.
    QUrl ResolveLink(const QUrl& link) const;

private:
    // A paragraph or table cell: where it starts, and its text with widths folded.
    struct Block {
        int Position = 0;
        QString FoldedText;
    };
    struct KeywordFolds {
        QString Text;
        QString Reading;
    };

    void read(const QTextDocument& document);
    // Every place the word occurs in the sections, as Search describes.
    void findWord(const QString& word, QList<Hit>& hits) const;

    QString m_html;
    QString m_path; // absolute; empty for a document not read from a file
    QList<Section> m_sections;
    QList<Keyword> m_keywords;
    QList<KeywordFolds> m_keywordFolds; // one per keyword, for the filter
    QHash<QString, int> m_anchorPositions;
    QList<Block> m_blocks;
};
