// SPDX-License-Identifier: GPL-3.0-or-later
// The help's text as a screen reader meets it: a read-only text it can read by line, word and character.
#pragma once

#include <QAccessibleWidget>

class QTextEdit;

// A multi-line, read-only text with a caret and a full text interface, where Qt would offer the
// help as one label whose name is the whole document, read out in one breath. Lines are the
// lines as laid out on the screen; offsets are the document's positions, so the caret a screen
// reader follows is the one on the screen.
class HelpTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit HelpTextAccessible(QTextEdit* text);

    // Makes every help text view in the program reached through this interface.
    static void Install();

    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // ---- QAccessibleTextInterface ----
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    using QAccessibleWidget::text;

private:
    QTextEdit* edit() const;
    // The boundaries of the piece of text of the given kind around `offset`.
    QPair<int, int> pieceAt(int offset, QAccessible::TextBoundaryType boundaryType) const;
};
