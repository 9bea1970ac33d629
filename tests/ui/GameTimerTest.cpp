// SPDX-License-Identifier: GPL-3.0-or-later
// The game clock's timer restarts its countdown exactly when its interval or enabled flag really changes,
// so the player's month is never postponed by choosing the speed that is already set; a pause of the
// clock gives it back as it found it.
#include <QSignalSpy>
#include <QTest>

#include "ClockPause.h"
#include "GameTimer.h"

class GameTimerTest : public QObject {
    Q_OBJECT

private slots:
    void startsEnabledWithNoIntervalAndNoTicks()
    {
        GameTimer timer;
        QVERIFY(timer.isEnabled());
        QCOMPARE(timer.interval(), 0);
        QVERIFY(!timer.isTicking());
        QCOMPARE(timer.countdownStarts(), 0);
    }

    void restartsOnlyOnRealChanges()
    {
        struct Step { const char* what; int interval; bool enabled; int starts; bool ticking; };
        const Step steps[] = {
            {"set an interval", 3000, true, 1, true},
            {"set the same interval", 3000, true, 1, true},
            {"set a different interval", 100, true, 2, true},
            {"disable", 100, false, 2, false},
            {"change the interval while disabled", 1000, false, 2, false},
            {"enable again", 1000, true, 3, true},
            {"enable while enabled", 1000, true, 3, true},
            {"stop with interval 0", 0, true, 3, false},
            {"disable and enable at interval 0", 0, true, 3, false},
        };
        GameTimer timer;
        for (const Step& step : steps) {
            if (QByteArray(step.what).startsWith("disable and enable")) {
                timer.setEnabled(false);
                timer.setEnabled(true);
            } else {
                timer.setInterval(step.interval);
                timer.setEnabled(step.enabled);
            }
            QVERIFY2(timer.countdownStarts() == step.starts, step.what);
            QVERIFY2(timer.isTicking() == step.ticking, step.what);
        }
    }

    void aPauseGivesBackTheClockAsItFoundItSoPausesNest()
    {
        GameTimer timer;
        timer.setInterval(3000);
        {
            ClockPause command(timer);
            {
                ClockPause errorBox(timer); // a box during the command
                QVERIFY(!timer.isEnabled());
            }
            QVERIFY(!timer.isEnabled()); // still the command's pause
        }
        QVERIFY(timer.isTicking());
        QCOMPARE(timer.countdownStarts(), 2); // the month starts afresh once, after the command
        try {
            ClockPause pause(timer);
            throw 1;
        } catch (int) {
        }
        QVERIFY(timer.isTicking());
    }

    void ticksAtItsInterval()
    {
        GameTimer timer;
        QSignalSpy ticks(&timer, &GameTimer::timeout);
        timer.setInterval(10);
        QVERIFY(ticks.wait(2000));
        timer.setEnabled(false);
        const int count = ticks.count();
        QTest::qWait(50);
        QCOMPARE(ticks.count(), count);
    }
};

QTEST_MAIN(GameTimerTest)
#include "GameTimerTest.moc"
