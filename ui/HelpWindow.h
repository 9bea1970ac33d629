// SPDX-License-Identifier: GPL-3.0-or-later
// The game's help window: the HTML help document beside its contents, keyword index and full-text search.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QUrl;

// Everything the window offers is read from the document itself: each h2/h3 heading starts a
// section (its id is the anchor the contents and links scroll to), and the links of the section
// with the id "index" are the keywords, sorted by the reading in their title attribute. The
// search is our own substring search over the document's text, so any Japanese word is found
// (a word index would need a Japanese word splitter).
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    // With a parent the window still stands on its own, but closes and dies with its owner.
    explicit HelpWindow(QWidget* parent = nullptr);

    // Reads the UTF-8 document at path and rebuilds the contents, keywords and search from it.
    // A missing, unreadable or empty file leaves the window as it was and returns false with a
    // Japanese message naming the file in errorText (when given).
    bool LoadDocument(const QString& path, QString* errorText);
    // Shows and raises the window on its contents tab, the help's topic finder.
    void ShowTopicFinder();

private:
    // A heading and the text up to the next heading, as positions in the browser's document.
    struct Section {
        QString heading;
        int level = 2; // 2 or 3
        QString anchor;
        int start = 0; // the heading's first character
        int end = 0;   // one past the section's last character
    };

    void createControls();
    void startAfresh();
    void collectSections();
    void fillContents();
    void fillKeywords();
    void filterKeywords(const QString& filter);
    void activateKeyword(QListWidgetItem* item);
    void runSearch();
    void showSearchHit(QListWidgetItem* item);
    void openLink(const QUrl& url);
    void showSection(int sectionIndex);
    void showAnchor(const QString& anchor);
    void scrollToTop(int position);
    int sectionAt(int position) const;
    bool isSearchable(int sectionIndex) const;
    QList<int> findAll(const QString& text) const;
    void highlight(const QList<int>& hits, int length);

    QString m_documentPath;
    QList<Section> m_sections;
    QHash<QString, int> m_anchorPositions; // anchor name -> position of its first character
    QString m_searchedText; // the text the current search results were made for
    QList<int> m_searchHits; // where it was found in the searchable sections, in document order

    QTextBrowser* m_browser = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_contents = nullptr;
    QLineEdit* m_keywordFilter = nullptr;
    QListWidget* m_keywords = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QPushButton* m_searchButton = nullptr;
    QListWidget* m_searchResults = nullptr;
    QLabel* m_searchStatus = nullptr;
};
