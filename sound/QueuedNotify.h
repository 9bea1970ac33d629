// SPDX-License-Identifier: GPL-3.0-or-later
// Delivers a media device's end-of-play report later, on the thread the device lives on.
#pragma once

#include <QMetaObject>
#include <QObject>

#include "MediaPlayer.h"

// The report arrives after the call that caused it has returned, and is dropped when the device
// was closed or reopened in the meantime (openCount moved on). `device` is the same object as
// `context`; a report still queued when it is destroyed goes with it.
inline void PostQueuedNotify(QObject* context, MediaPlayer& device, const int& openCount)
{
    QMetaObject::invokeMethod(
        context,
        [&device, &openCount, postedAt = openCount] {
            if (postedAt == openCount && device.Notify)
                device.Notify();
        },
        Qt::QueuedConnection);
}
