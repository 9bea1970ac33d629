// SPDX-License-Identifier: GPL-3.0-or-later
// The help's text as a screen reader meets it: a read-only text it can read by line, word and character.
#include "HelpTextAccessible.h"

#include <QFontMetrics>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace {

// Lets a screen reader read and select in the help's text edit by character offset. Offsets are
// cursor positions in the document, from 0 to characterCount, and incoming ones are clamped to
// that range before a cursor takes them. Reading moves a separate QTextCursor, which leaves the
// user's cursor and selection alone; setSelection, removeSelection and setCursorPosition change
// them by handing a cursor back through setTextCursor. The lookups by line, word or other unit
// share pieceAt for the bounds and text for the characters. Install must run before the widget's
// interface is first asked for.
QAccessibleInterface* HelpTextFactory(const QString& className, QObject* object)
{
    // The class is matched by its literal name, so this string has to change together with it.
    if (className == QLatin1String("HelpTextView"))
        if (auto* edit = qobject_cast<QTextEdit*>(object))
            return new HelpTextAccessible(edit);
    return nullptr;
}

} // namespace

HelpTextAccessible::HelpTextAccessible(QTextEdit* text) : QAccessibleWidget(text, QAccessible::EditableText)
{
}

void HelpTextAccessible::Install()
{
    static const bool installed = [] {
        QAccessible::installFactory(HelpTextFactory);
        return true;
    }();
    (void)installed;
}

QTextEdit* HelpTextAccessible::edit() const
{
    return static_cast<QTextEdit*>(widget());
}

QAccessible::State HelpTextAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // The role given to the base is EditableText, so this flag is what tells a reader that the
    // text cannot be edited.
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void* HelpTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

// An index other than 0, or no selection, yields 0 and 0. The start is the smaller position even
// when the selection was made backwards.
void HelpTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    const QTextCursor cursor = edit()->textCursor();
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && cursor.hasSelection()) {
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
}

int HelpTextAccessible::selectionCount() const
{
    return edit()->textCursor().hasSelection() ? 1 : 0;
}

void HelpTextAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void HelpTextAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = edit()->textCursor();
    // textCursor() returns a copy, so the change takes effect when it is set back; the cursor
    // keeps its position.
    cursor.clearSelection();
    edit()->setTextCursor(cursor);
}

void HelpTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    const int last = characterCount();
    QTextCursor cursor(edit()->document());
    // The first call places the anchor, the second moves the cursor away from it: offsets 8 and 3
    // select 3 to 8 with the cursor at 3.
    cursor.setPosition(std::clamp(startOffset, 0, last));
    cursor.setPosition(std::clamp(endOffset, 0, last), QTextCursor::KeepAnchor);
    edit()->setTextCursor(cursor);
}

int HelpTextAccessible::cursorPosition() const
{
    return edit()->textCursor().position();
}

void HelpTextAccessible::setCursorPosition(int position)
{
    QTextCursor cursor = edit()->textCursor();
    cursor.setPosition(std::clamp(position, 0, characterCount()));
    edit()->setTextCursor(cursor);
}

QString HelpTextAccessible::text(int startOffset, int endOffset) const
{
    const int last = characterCount();
    startOffset = std::clamp(startOffset, 0, last);
    // A negative end means the end of the text. An end before the start is raised to it, so
    // text(5, 2) is empty; the start is clamped first because it is the lower bound here.
    endOffset = endOffset < 0 ? last : std::clamp(endOffset, startOffset, last);
    QTextCursor cursor(edit()->document());
    cursor.setPosition(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    // One character for each position, as the offsets count them: the marks that end
    // paragraphs and begin and end table cells become line breaks.
    QString text = cursor.selectedText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1)
            c = QLatin1Char('\n');
    return text;
}

QPair<int, int> HelpTextAccessible::pieceAt(int offset, QAccessible::TextBoundaryType boundaryType) const
{
    QTextCursor cursor(edit()->document());
    cursor.setPosition(std::clamp(offset, 0, characterCount()));
    return QAccessible::qAccessibleTextBoundaryHelper(cursor, boundaryType);
}

QString HelpTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    const QPair<int, int> piece = pieceAt(offset, boundaryType);
    *startOffset = piece.first;
    *endOffset = piece.second;
    return text(piece.first, piece.second);
}

QString HelpTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    const QPair<int, int> here = pieceAt(offset, boundaryType);
    // Nothing comes before the first piece. Otherwise the position just before this piece lies in
    // the preceding one: for a line starting at 20, the lookup is repeated at 19.
    if (here.first <= 0) {
        *startOffset = *endOffset = 0;
        return QString();
    }
    return textAtOffset(here.first - 1, boundaryType, startOffset, endOffset);
}

QString HelpTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    const QPair<int, int> here = pieceAt(offset, boundaryType);
    // A piece that reaches the end of the text has none after it; otherwise the lookup is repeated
    // at this piece's end.
    if (here.second >= characterCount()) {
        *startOffset = *endOffset = characterCount();
        return QString();
    }
    return textAtOffset(here.second, boundaryType, startOffset, endOffset);
}

int HelpTextAccessible::characterCount() const
{
    return std::max(0, edit()->document()->characterCount() - 1); // without the document's closing mark
}

QRect HelpTextAccessible::characterRect(int offset) const
{
    QTextCursor cursor(edit()->document());
    cursor.setPosition(std::clamp(offset, 0, characterCount()));
    QRect rect = edit()->cursorRect(cursor);
    const QString character = text(offset, offset + 1);
    // cursorRect describes a caret, not a character, so the width comes from the character's
    // advance; at the end of the text there is no character and the width is 1.
    rect.setWidth(character.isEmpty() ? 1 : QFontMetrics(cursor.charFormat().font()).horizontalAdvance(character));
    return QRect(edit()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int HelpTextAccessible::offsetAtPoint(const QPoint& point) const
{
    return edit()->cursorForPosition(edit()->viewport()->mapFromGlobal(point)).position();
}

void HelpTextAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // Selects the range as a side effect, replacing the user's selection; the view then scrolls to
    // the cursor, which stands at endIndex.
    setSelection(0, startIndex, endIndex);
    edit()->ensureCursorVisible();
}

QString HelpTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // No attributes are told: the whole text is one run.
    (void)offset;
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
