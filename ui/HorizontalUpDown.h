// SPDX-License-Identifier: GPL-3.0-or-later
// A small horizontal up-down control: two arrow buttons that move a position within a range.
#pragma once

#include <QWidget>

class QToolButton;
class SpokenNotice;

// The left arrow steps back, the right arrow steps on. The position stops at the ends (no
// wrapping of its own); clicked() is emitted after every click, once the position has moved,
// so the owner can wrap it.
class HorizontalUpDown : public QWidget {
    Q_OBJECT

public:
    explicit HorizontalUpDown(QWidget* parent = nullptr);

    int position() const { return m_position; }
    void setPosition(int position);
    void setRange(int minimum, int maximum);

    QToolButton* backButton() const { return m_back; }
    QToolButton* forwardButton() const { return m_forward; }

    // What the arrows step through, for a screen reader: heard once as the keys come to either
    // arrow from elsewhere (not again on going to the other arrow), and as it changes.
    void setDescription(const QString& text);

signals:
    void clicked();

private:
    void step(int delta);
    void describeFocusedArrow(QWidget* from, QWidget* to);

    QToolButton* m_back = nullptr;
    QToolButton* m_forward = nullptr;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_position = 0;
    QString m_description;
    SpokenNotice* m_notice = nullptr; // a change heard while an arrow has the keys
};
