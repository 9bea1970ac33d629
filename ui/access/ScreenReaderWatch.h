// SPDX-License-Identifier: GPL-3.0-or-later
// Joins the accessibility bus when a screen reader starts after the game.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Qt 6.4 asks the desktop whether accessibility is wanted only as the program starts (or as the
// accessibility bus first appears), so a screen reader started later never finds the game. The
// watch listens for the accessibility bus's news that accessibility or a screen reader was
// switched on or off (org.a11y.Status IsEnabled, ScreenReaderEnabled) and has Qt's bridge look
// again, which joins or leaves the bus. Until such news comes it costs nothing: no timer, no
// call, one signal subscription on the session bus Qt is connected to anyway.
class ScreenReaderWatch : public QObject {
    Q_OBJECT

public:
    explicit ScreenReaderWatch(QObject* parent = nullptr);

    // True when there is a bridge to wake on this platform and the watch listens for the news.
    bool Listening() const { return m_listening; }

private slots:
    void statusChanged(const QString& interfaceName, const QVariantMap& changed, const QStringList& invalidated);

private:
    bool m_listening = false;
};
