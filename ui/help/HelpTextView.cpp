// SPDX-License-Identifier: GPL-3.0-or-later
// The help's text, read with the keyboard: a caret that moves by character, word, line, paragraph and heading.
#include "HelpTextView.h"

#include <QKeyEvent>
#include <QTextBlock>

#include "access/HelpTextAccessible.h"
#include "access/OwnAccessible.h"
#include "access/SpokenNotice.h"

namespace {

bool IsHeading(const QTextBlock& block)
{
    return block.blockFormat().headingLevel() > 0;
}

// A paragraph worth stopping at: one with text (the empty blocks around tables and lists are not).
bool HasText(const QTextBlock& block)
{
    return !block.text().trimmed().isEmpty();
}

} // namespace

HelpTextView::HelpTextView(QWidget* parent) : QTextBrowser(parent)
{
    HelpTextAccessible::Install();
    // A caret the keys move, as in any text, besides the links Tab goes through.
    setTextInteractionFlags(textInteractionFlags() | Qt::TextSelectableByKeyboard);
    m_notice = new SpokenNotice(this);
    UseOwnAccessible<HelpTextAccessible>(this);
}

int HelpTextView::NextParagraph(int from) const
{
    for (QTextBlock block = document()->findBlock(from).next(); block.isValid(); block = block.next())
        if (HasText(block))
            return block.position();
    return from;
}

int HelpTextView::PreviousParagraph(int from) const
{
    QTextBlock block = document()->findBlock(from);
    // From inside a paragraph, its own start comes first.
    if (block.isValid() && from > block.position() && HasText(block))
        return block.position();
    for (block = block.previous(); block.isValid(); block = block.previous())
        if (HasText(block))
            return block.position();
    return from;
}

int HelpTextView::NextHeading(int from) const
{
    for (QTextBlock block = document()->findBlock(from).next(); block.isValid(); block = block.next())
        if (IsHeading(block))
            return block.position();
    return from;
}

int HelpTextView::PreviousHeading(int from) const
{
    for (QTextBlock block = document()->findBlock(from).previous(); block.isValid(); block = block.previous())
        if (IsHeading(block))
            return block.position();
    return from;
}

void HelpTextView::keyPressEvent(QKeyEvent* event)
{
    const bool down = event->key() == Qt::Key_Down;
    if ((down || event->key() == Qt::Key_Up) && (event->modifiers() == Qt::ControlModifier || event->modifiers() == Qt::AltModifier)) {
        const int from = textCursor().position();
        if (event->modifiers() == Qt::ControlModifier) {
            const int to = down ? NextParagraph(from) : PreviousParagraph(from);
            moveCaretTo(to);
            // A move by paragraph is not one a screen reader reads by itself: the paragraph is told.
            if (to != from)
                m_notice->Say(document()->findBlock(to).text());
        } else {
            moveCaretTo(down ? NextHeading(from) : PreviousHeading(from));
        }
        event->accept();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

void HelpTextView::moveCaretTo(int position)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(position);
    setTextCursor(cursor);
    ensureCursorVisible();
}
