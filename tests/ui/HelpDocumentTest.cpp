// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the help document on a small fixture: its sections, keyword index, filter, search and links.
#include "help/HelpDocument.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QtTest>

#include <optional>

namespace {

QString fixturePath()
{
    return QFINDTESTDATA("HelpFixture.html");
}

// The copy the build puts beside the program; without the build's environment, the source file.
QString shippedHelpPath()
{
    const QString binFolder = qEnvironmentVariable("ZAMIROKA_TEST_DATA");
    if (!binFolder.isEmpty())
        return QDir(binFolder).filePath(QStringLiteral("zamiroka.html"));
    return QFINDTESTDATA("../../resources/help/zamiroka.html");
}

HelpDocument load(const QString& path)
{
    QString error;
    std::optional<HelpDocument> document = HelpDocument::FromFile(path, &error);
    if (!document)
        qFatal("%s", qPrintable(error));
    return std::move(*document);
}

QStringList labels(const HelpDocument& document, const QList<int>& keywords)
{
    QStringList result;
    for (int i : keywords)
        result << document.Keywords()[i].Label;
    return result;
}

// The text as the browser lays it out, from position on for length characters.
QString textAt(QTextDocument& shown, int position, int length)
{
    QTextCursor cursor(&shown);
    cursor.setPosition(position);
    cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

} // namespace

class HelpDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void headingsMakeSectionsThatRunToTheNextHeading();
    void keywordsAreTheIndexLinksSortedByTheirReading();
    void theKeywordFilterFindsAWordOrTheStartOfItsReading_data();
    void theKeywordFilterFindsAWordOrTheStartOfItsReading();
    void searchFindsTheTextInTheSectionsOnly_data();
    void searchFindsTheTextInTheSectionsOnly();
    void searchHitsLieOnTheFoundText();
    void searchFindsWordsByTheirReadingAsTheKeywordsDo_data();
    void searchFindsWordsByTheirReadingAsTheKeywordsDo();
    void linksIntoTheDocumentLeadToTheirAnchor_data();
    void linksIntoTheDocumentLeadToTheirAnchor();
    void aFileThatCannotBeReadIsRefusedWithAMessageNamingIt_data();
    void aFileThatCannotBeReadIsRefusedWithAMessageNamingIt();
    void everyKeywordOfTheShippedHelpLeadsToAPlaceInIt();
    void theShippedHelpFindsItsKeywordsByTheirReadings();

private:
    HelpDocument m_document = load(fixturePath());
};

void HelpDocumentTest::headingsMakeSectionsThatRunToTheNextHeading()
{
    QStringList outline;
    for (const HelpDocument::Section& section : m_document.Sections())
        outline << QStringLiteral("%1 %2 #%3").arg(section.Level).arg(section.Heading, section.Anchor);
    QCOMPARE(outline, (QStringList{"2 はじめに #start", "2 お金 #money", "3 利子 #money-interest", "3 借金 #money-debt",
                                   "2 キー操作 #keys", "2 索引 #index"}));

    // Back to back from the first heading on (the title before it belongs to none), each
    // starting where its anchor lies.
    const QList<HelpDocument::Section>& sections = m_document.Sections();
    QCOMPARE(m_document.SectionAt(sections[0].Start - 1), -1);
    for (int i = 0; i < sections.size(); ++i) {
        QCOMPARE(m_document.AnchorPosition(sections[i].Anchor), std::optional<int>(sections[i].Start));
        QVERIFY(sections[i].Start < sections[i].End);
        if (i + 1 < sections.size())
            QCOMPARE(sections[i].End, sections[i + 1].Start);
        QCOMPARE(m_document.SectionAt(sections[i].End - 1), i);
    }
    QCOMPARE(m_document.AnchorPosition("nowhere"), std::nullopt);
}

void HelpDocumentTest::keywordsAreTheIndexLinksSortedByTheirReading()
{
    // By reading, not by character code: かいしゃ, げーむ (its own text, having no reading),
    // こんとろーる, しきん, しゃっきん, ちょうし, ぼりゅーむ, りし. A word that leads to two places
    // names the section of each; a word set in two styles is one keyword.
    QList<int> all;
    for (int i = 0; i < m_document.Keywords().size(); ++i)
        all << i;
    QCOMPARE(labels(m_document, all), (QStringList{"会社", "ゲーム", "Ctrl+A", "資金（お金）", "資金（借金）", "借金", "調子",
                                                   "ボリューム コントロール", "利子"}));
    const HelpDocument::Keyword& debt = m_document.Keywords()[5];
    QCOMPARE(debt.Reading, QStringLiteral("しゃっきん"));
    QCOMPARE(debt.Anchor, QStringLiteral("money-debt"));
    QCOMPARE(m_document.Keywords()[1].Reading, QStringLiteral("ゲーム"));
}

void HelpDocumentTest::theKeywordFilterFindsAWordOrTheStartOfItsReading_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("nothing typed") << "" << QStringList{"会社", "ゲーム", "Ctrl+A", "資金（お金）", "資金（借金）", "借金", "調子",
                                                         "ボリューム コントロール", "利子"};
    QTest::newRow("part of the word") << "金" << QStringList{"資金（お金）", "資金（借金）", "借金"};
    QTest::newRow("its reading in hiragana") << "りし" << QStringList{"利子"};
    QTest::newRow("its reading in katakana") << "リシ" << QStringList{"利子"};
    QTest::newRow("a katakana word in hiragana") << "げーむ" << QStringList{"ゲーム"};
    QTest::newRow("the start of a reading, not its middle") << "しゃ" << QStringList{"借金"}; // not 会社 (かいしゃ)
    QTest::newRow("one kana") << "し" << QStringList{"資金（お金）", "資金（借金）", "借金"};
    QTest::newRow("without the blank") << "ボリュームコントロール" << QStringList{"ボリューム コントロール"};
    QTest::newRow("Latin in another case and width") << "ｃｔｒｌ" << QStringList{"Ctrl+A"};
    QTest::newRow("nothing matches") << "株" << QStringList{};
}

void HelpDocumentTest::theKeywordFilterFindsAWordOrTheStartOfItsReading()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, listed);
    QCOMPARE(labels(m_document, m_document.KeywordsMatching(filter)), listed);
}

void HelpDocumentTest::searchFindsTheTextInTheSectionsOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found"); // heading and count of each section found
    QTest::newRow("in two topics") << "資金投入" << QStringList{"はじめに 1", "借金 1"};
    QTest::newRow("heading and text, counted in the topic, not its chapter") << "利子" << QStringList{"利子 4"};
    QTest::newRow("not in the title's links") << "はじめに" << QStringList{"はじめに 1"};
    QTest::newRow("Latin in another case and width, in a table") << "ｃｔｒｌ＋ａ" << QStringList{"キー操作 1"};
    QTest::newRow("a full-width sign") << "5%" << QStringList{"利子 1"};
    QTest::newRow("never across two paragraphs") << "終わる。次" << QStringList{};
    QTest::newRow("an absent word") << "株式公開" << QStringList{};
    QTest::newRow("nothing") << "" << QStringList{};
}

void HelpDocumentTest::searchFindsTheTextInTheSectionsOnly()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    const HelpDocument::SearchResult result = m_document.Search(text);
    QStringList sections;
    int hits = 0;
    for (const HelpDocument::SectionHits& section : result.Sections) {
        sections << QStringLiteral("%1 %2").arg(m_document.Sections()[section.Section].Heading).arg(section.Count);
        hits += section.Count;
    }
    QCOMPARE(sections, found);
    QCOMPARE(result.Hits.size(), hits);
}

void HelpDocumentTest::searchHitsLieOnTheFoundText()
{
    // The positions are those of the text as the browser lays it out, so the window can mark
    // them: each hit begins the searched word there, and a section's first hit is its first.
    QTextDocument shown;
    shown.setHtml(m_document.Html());
    const HelpDocument::SearchResult result = m_document.Search("資金投入");
    QCOMPARE(result.Hits.size(), 2);
    for (const HelpDocument::Hit& hit : result.Hits)
        QCOMPARE(textAt(shown, hit.Position, hit.Length), QStringLiteral("資金投入"));
    QCOMPARE(result.Sections[1].First.Position, result.Hits[1].Position);
    QCOMPARE(m_document.SectionAt(result.Hits[1].Position), result.Sections[1].Section);
}

// What the keyword filter finds by a reading the search finds too: the word wherever it is
// written, and the sections its keywords lead to.
void HelpDocumentTest::searchFindsWordsByTheirReadingAsTheKeywordsDo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("byReading");
    QTest::addColumn<QStringList>("found"); // heading and count of each section found
    QTest::addColumn<QStringList>("marked"); // the text of every hit, in document order
    QTest::newRow("a whole reading") << "ちょうし" << QStringList{"調子"} << QStringList{"はじめに 1"} << QStringList{"調子"};
    QTest::newRow("in katakana") << "リシ" << QStringList{"利子"} << QStringList{"利子 4"}
                                 << QStringList{"利子", "利子", "利子", "利子"};
    QTest::newRow("the start of a reading, two keywords of one word") << "しき" << QStringList{"資金"}
        << QStringList{"はじめに 1", "お金 0", "利子 1", "借金 2"} << QStringList{"資金", "資金", "資金", "資金"};
    QTest::newRow("a keyword's section, though its word is not written there")
        << "こんと" << QStringList{"Ctrl+A"} << QStringList{"キー操作 1"} << QStringList{"Ctrl+A"};
    QTest::newRow("a reading's middle finds nothing") << "ょうし" << QStringList{} << QStringList{} << QStringList{};
}

void HelpDocumentTest::searchFindsWordsByTheirReadingAsTheKeywordsDo()
{
    QFETCH(QString, text);
    QFETCH(QStringList, byReading);
    QFETCH(QStringList, found);
    QFETCH(QStringList, marked);
    const HelpDocument::SearchResult result = m_document.Search(text);
    QCOMPARE(result.ByReading, byReading);
    QStringList sections;
    for (const HelpDocument::SectionHits& section : result.Sections)
        sections << QStringLiteral("%1 %2").arg(m_document.Sections()[section.Section].Heading).arg(section.Count);
    QCOMPARE(sections, found);
    QTextDocument shown;
    shown.setHtml(m_document.Html());
    QStringList texts;
    for (const HelpDocument::Hit& hit : result.Hits)
        texts << textAt(shown, hit.Position, hit.Length);
    QCOMPARE(texts, marked);
}

void HelpDocumentTest::linksIntoTheDocumentLeadToTheirAnchor_data()
{
    QTest::addColumn<QUrl>("link");
    QTest::addColumn<QString>("anchor"); // null: the link leads elsewhere
    const QUrl self = QUrl::fromLocalFile(fixturePath());
    QTest::newRow("an anchor") << QUrl("#keys") << "keys";
    QTest::newRow("the file by name") << QUrl("HelpFixture.html#money") << "money";
    QTest::newRow("the file in full") << QUrl(self.toString() + "#start") << "start";
    QTest::newRow("another file") << QUrl("other.html#start") << QString();
    QTest::newRow("the web") << QUrl("https://example.com/#start") << QString();
    QTest::newRow("mail") << QUrl("mailto:someone@example.com") << QString();
}

void HelpDocumentTest::linksIntoTheDocumentLeadToTheirAnchor()
{
    QFETCH(QUrl, link);
    QFETCH(QString, anchor);
    const std::optional<QString> found = m_document.AnchorOfLink(link);
    QCOMPARE(found.has_value(), !anchor.isNull());
    if (found)
        QCOMPARE(*found, anchor);
    else
        QVERIFY(!m_document.ResolveLink(link).isRelative()); // handed on to the desktop whole
}

void HelpDocumentTest::aFileThatCannotBeReadIsRefusedWithAMessageNamingIt_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("kind"); // "missing", "folder" or "file"
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QByteArray() << "missing" << "ファイルが見つかりません。";
    QTest::newRow("a folder") << QByteArray() << "folder" << "ファイルではなくフォルダーです。";
    QTest::newRow("empty") << QByteArray() << "file" << "ファイルが空です。";
    QTest::newRow("blank") << QByteArray(" \n\t\n") << "file" << "ファイルが空です。";
    QTest::newRow("Shift_JIS") << QByteArray("<p>\x83\x51\x81\x5B\x83\x80</p>") << "file"
                               << "ファイルの文字コードが UTF-8 ではありません。";
    QTest::newRow("a cut-off last character") << QByteArray("<p>\xE8\xB3") << "file"
                                              << "ファイルの文字コードが UTF-8 ではありません。";
}

void HelpDocumentTest::aFileThatCannotBeReadIsRefusedWithAMessageNamingIt()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("ヘルプ"));
    const QString path = folder.filePath("ヘルプ/zamiroka.html");
    if (kind == "folder")
        QVERIFY(QDir().mkdir(path));
    if (kind == "file") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QString error;
    QVERIFY(!HelpDocument::FromFile(path, &error));

    QCOMPARE(error, "ヘルプファイル「" + QDir::toNativeSeparators(path) + "」を開けません。\n" + reason);
}

// The game's own help, whatever it says: a keyword that leads nowhere would do nothing when chosen.
void HelpDocumentTest::everyKeywordOfTheShippedHelpLeadsToAPlaceInIt()
{
    const HelpDocument help = load(shippedHelpPath());
    QVERIFY(help.Sections().size() > 1);
    QVERIFY(!help.Keywords().isEmpty());
    for (const HelpDocument::Keyword& keyword : help.Keywords())
        QVERIFY2(help.AnchorPosition(keyword.Anchor).has_value(), qPrintable(keyword.Text + " → #" + keyword.Anchor));
}

// The words a player looks up by ear in the game's own help: each is found by its reading, and
// where a shorter word found lies inside a longer one (資金 in 資金投入) the longer is marked.
void HelpDocumentTest::theShippedHelpFindsItsKeywordsByTheirReadings()
{
    const HelpDocument help = load(shippedHelpPath());
    for (const char* reading : {"ちょうし", "ばいしゅう", "りし", "すいいぐらふ"})
        QVERIFY2(!help.Search(QString::fromUtf8(reading)).Sections.isEmpty(), reading);

    const HelpDocument::SearchResult found = help.Search(QStringLiteral("しきん"));
    QCOMPARE(found.ByReading, (QStringList{"資金", "資金投入"}));
    QTextDocument shown;
    shown.setHtml(help.Html());
    int longer = 0;
    for (qsizetype i = 0; i < found.Hits.size(); ++i) {
        const HelpDocument::Hit& hit = found.Hits[i];
        if (i > 0)
            QVERIFY(hit.Position >= found.Hits[i - 1].Position + found.Hits[i - 1].Length);
        if (textAt(shown, hit.Position, 4) == QStringLiteral("資金投入")) {
            QCOMPARE(hit.Length, 4);
            ++longer;
        }
    }
    QVERIFY(longer > 0);
}

QTEST_MAIN(HelpDocumentTest)
#include "HelpDocumentTest.moc"
