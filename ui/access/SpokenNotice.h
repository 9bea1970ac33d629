// SPDX-License-Identifier: GPL-3.0-or-later
// A notice for a screen reader alone: news it reads out without moving the player's place.
#pragma once

#include <QString>
#include <QWidget>

// Never on the screen. Each Say shows the notice to the accessibility bus, as a notification
// that appears, which screen readers read out after what they are saying (Qt 6.4 has no
// announcement event of its own). Nothing is sent while no screen reader listens.
class SpokenNotice : public QWidget {
    Q_OBJECT

public:
    explicit SpokenNotice(QWidget* parent);

    void Say(const QString& text);
    QString Text() const { return m_text; }

private:
    QString m_text;
};
