// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a task later on the thread of the application's event loop, from any thread.
#pragma once

#include <functional>
#include <utility>

#include <QCoreApplication>
#include <QMetaObject>

// Tasks run in the order posted, after the call that posted them has returned; the sound
// devices hand their news to the window's thread this way.
inline void PostToEventLoop(std::function<void()> task)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}
