// SPDX-License-Identifier: GPL-3.0-or-later
// Thousands of seeded random clicks, keys, commands, months and resizes on the real window, with
// every dialog answered at random: the game must never crash and must still answer afterwards.
// Set ZAMIROKA_MONKEY_SEED to replay a run, ZAMIROKA_MONKEY_EVENTS to make it longer.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>

#include <random>

#include "GameAppearance.h"
#include "GameDateText.h"
#include "RandomDialogs.h"
#include "SilentMediaPlayer.h"
#include "SoundBoard.h"
#include "TMainForm.h"

namespace {

int EnvironmentNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InstallGameAppearance(*qApp);
        // The offscreen screen cannot raise or grab: its thousands of notes would bury a failure.
        static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (!text.startsWith(QStringLiteral("This plugin does not support")))
                previous(type, context, text);
        });
    }

    void survivesARandomPlayerAndStillAnswers()
    {
        const auto seed = static_cast<unsigned>(EnvironmentNumber("ZAMIROKA_MONKEY_SEED", 20'011'225));
        const int events = EnvironmentNumber("ZAMIROKA_MONKEY_EVENTS", 4000);
        qInfo("monkey seed %u, %d events", seed, events);
        std::mt19937 random(seed);
        const auto below = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

        SilentMediaPlayer music;
        SilentMediaPlayer effects;
        SoundBoard sound(music, effects, [] { return true; });
        RandomDialogs dialogs(random);
        TMainForm window(sound, dialogs);
        window.HelpFile = qEnvironmentVariable("ZAMIROKA_TEST_DATA") + QStringLiteral("/zamiroka.html");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QList<QAction*> actions = window.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
        const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Space, Qt::Key_Escape,
                            Qt::Key_Return, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown,
                            Qt::Key_F1, Qt::Key_F10, Qt::Key_A, Qt::Key_G, Qt::Key_M, Qt::Key_S, Qt::Key_H};
        const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::NoModifier, Qt::ControlModifier, Qt::AltModifier,
                                                   Qt::ShiftModifier};
        const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::LeftButton, Qt::RightButton};

        for (int event = 0; event < events; ++event) {
            if (!window.isVisible()) // the player answered Yes to 終了: start the program again
                window.show();
            // Keys and clicks go where the player's would: into an open menu, else the window.
            QWidget* popup = QApplication::activePopupWidget();
            QWidget* surface = popup ? popup : static_cast<QWidget*>(&window);
            switch (below(10)) {
            case 0:
            case 1:
                actions[below(int(actions.size()))]->trigger();
                break;
            case 2:
            case 3: {
                const QPoint at(below(surface->width()), below(surface->height()));
                QWidget* target = surface->childAt(at);
                if (!target)
                    target = surface;
                const QPoint local = target->mapFrom(surface, at);
                if (below(8) == 0)
                    QTest::mouseDClick(target, Qt::LeftButton, {}, local);
                else
                    QTest::mouseClick(target, buttons[below(4)], {}, local);
                break;
            }
            case 4:
            case 5: {
                QWidget* focus = popup ? popup : QApplication::focusWidget();
                QTest::keyClick(focus ? focus : &window, Qt::Key(keys[below(int(std::size(keys)))]), modifiers[below(5)]);
                break;
            }
            case 6:
                window.Timer1Timer();
                break;
            case 7: // a burst of months, as at 最速 over a long while: reaches bankruptcy and 2101
                for (int month = below(300); month > 0; --month)
                    window.Timer1Timer();
                break;
            case 8:
                window.resize(200 + below(1000), 100 + below(800));
                break;
            case 9:
                QTest::qWait(below(3)); // lets the real clock tick and queued work run
                break;
            }
        }
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        window.show();

        // Still answering: the commands work and the display follows the game.
        QList<QAction*> selectItems;
        for (QAction* top : window.menuBar()->actions())
            if (top->text() == QStringLiteral("選択(&S)"))
                selectItems = top->menu()->actions();
        QVERIFY(selectItems.size() >= 2);
        selectItems[0]->trigger(); // すべて選択
        auto* table = window.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
        QCOMPARE(table->topLevelItemCount(), 5);
        for (int row = 0; row < 5; ++row)
            QCOMPARE(table->topLevelItem(row)->checkState(0), Qt::Checked);
        selectItems[1]->trigger(); // すべて非選択
        for (int row = 0; row < 5; ++row)
            QCOMPARE(table->topLevelItem(row)->checkState(0), Qt::Unchecked);
        window.SpeedFastestCmd->trigger();
        QCOMPARE(window.Timer1.interval(), 100);
        const auto& date = window.session().State().CurrentDate;
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("StatusPanel0"))->text(),
                 GameDateText(date.year() / date.month()));
        qInfo("monkey done: %d dialogs answered, game at %d/%u", dialogs.shown, int(date.year()), unsigned(date.month()));
    }
};

QTEST_MAIN(MonkeyTest)
#include "MonkeyTest.moc"
