// SPDX-License-Identifier: GPL-3.0-or-later
// The help's text, read with the keyboard: a caret that moves by character, word, line, paragraph and heading.
#pragma once

#include <QTextBrowser>

class SpokenNotice;

// The arrows, Home, End and Page keys move a caret through the text as in any text (a screen
// reader reads the line, word or character it reaches); Ctrl+Down and Ctrl+Up go to the next and
// previous paragraph, which is then read whole; Alt+Down and Alt+Up go to the next and previous
// heading, whose line a screen reader reads as for any move by line.
class HelpTextView : public QTextBrowser {
    Q_OBJECT

public:
    explicit HelpTextView(QWidget* parent = nullptr);

    // The positions the keys reach from `from`: the start of the next or previous paragraph, or of
    // the next or previous heading; `from` itself when there is none.
    int NextParagraph(int from) const;
    int PreviousParagraph(int from) const;
    int NextHeading(int from) const;
    int PreviousHeading(int from) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void moveCaretTo(int position);

    SpokenNotice* m_notice = nullptr; // the paragraph reached, for a screen reader
};
