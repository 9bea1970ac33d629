// SPDX-License-Identifier: GPL-3.0-or-later
// The game's help window: the help document beside its contents, keyword index and full-text search.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "HelpDocument.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QUrl;

// Shows a HelpDocument: its sections as the contents, its keywords with a filter, and its search
// with the places found marked. The document decides what is found; the window only shows it.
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
    void createControls();
    void startAfresh();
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
    void highlight(const QList<HelpDocument::Hit>& hits);

    HelpDocument m_document;
    QString m_searchedText; // the text the current search results were made for
    HelpDocument::SearchResult m_found; // what it found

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
