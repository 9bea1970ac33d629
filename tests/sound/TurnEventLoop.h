// SPDX-License-Identifier: GPL-3.0-or-later
// Turns the program's event loop until something has happened, or for so long at most.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

// True once done() holds; false when the time ran out first.
template <class Done>
bool TurnEventLoopUntil(Done done, int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}
