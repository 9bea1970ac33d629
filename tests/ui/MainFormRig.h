// SPDX-License-Identifier: GPL-3.0-or-later
// One main window over logged sound devices and recorded dialogs, made fresh for each test, with
// the ways a player reaches it: the menus, the table's check boxes and the status bar.
#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <chrono>
#include <functional>
#include <memory>

#include "EffectLog.h"
#include "HorizontalUpDown.h"
#include "MoneyFormat.h"
#include "RecordingDialogs.h"
#include "SoundBoard.h"
#include "TMainForm.h"

inline std::chrono::system_clock::time_point Noon()
{
    using namespace std::chrono;
    return sys_days{year{2020} / 1 / 1} + hours{12};
}

inline QString Money(double yen) { return MoneyFormat().Format(yen); }

struct Rig {
    EffectLog music;
    EffectLog effects;
    int volumeLaunches = 0;
    bool volumeControlInstalled = true;
    std::function<void()> volumeFault; // runs as the volume control starts, and may throw
    SoundBoard sound{music, effects, [this] {
        ++volumeLaunches;
        if (volumeFault)
            volumeFault();
        return volumeControlInstalled;
    }};
    RecordingDialogs dialogs;
    std::unique_ptr<TMainForm> window;

    // The window is put on screen as the program does, unless a test wants to see what
    // happens before that.
    explicit Rig(bool songMissing = false, bool show = true)
    {
        if (songMissing)
            music.broken.insert("music001.mid");
        window = std::make_unique<TMainForm>(sound, dialogs, [] { return Noon(); });
        if (show) {
            window->show();
            QCoreApplication::processEvents();
        }
    }

    TGameState& state() const { return window->session().game().State; }

    // The item of a menu, both as the menu bar shows them; the test ends at once if there is none.
    QAction* menu(const char* menuCaption, const char* itemCaption) const
    {
        for (QAction* top : window->menuBar()->actions())
            if (top->text() == QString::fromUtf8(menuCaption))
                for (QAction* item : top->menu()->actions())
                    if (item->text() == QString::fromUtf8(itemCaption))
                        return item;
        qFatal("no menu item %s → %s", menuCaption, itemCaption);
    }
    QList<QAction*> menuItems(const char* menuCaption) const
    {
        QList<QAction*> items;
        for (QAction* top : window->menuBar()->actions())
            if (top->text() == QString::fromUtf8(menuCaption))
                for (QAction* item : top->menu()->actions())
                    if (!item->isSeparator())
                        items << item;
        return items;
    }

    QTreeWidget* table() const { return window->findChild<QTreeWidget*>(QStringLiteral("ListView1")); }
    QString panel(int i) const
    {
        return window->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i))->text();
    }
    QString hint() const { return window->findChild<QPlainTextEdit*>(QStringLiteral("HintMemo"))->toPlainText(); }
    HorizontalUpDown* upDown() const { return window->findChild<HorizontalUpDown*>(QStringLiteral("UpDown1")); }
    void check(std::initializer_list<int> rows)
    {
        for (int row : rows)
            table()->topLevelItem(row)->setCheckState(0, Qt::Checked);
    }
    QList<bool> checks() const
    {
        QList<bool> list;
        for (int i = 0; i < 5; ++i)
            list << (table()->topLevelItem(i)->checkState(0) == Qt::Checked);
        return list;
    }
    QStringList checkedSpeeds() const
    {
        QStringList names;
        for (QAction* speed : menuItems("スピード(&M)"))
            if (speed->isChecked())
                names << speed->objectName();
        return names;
    }
};
