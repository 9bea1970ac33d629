// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game's windows open: wholly on the screen, the chart and the help beside the game's window.
#include <QAction>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>

#include "EffectLog.h"
#include "GameAppearance.h"
#include "RecordingDialogs.h"
#include "SoundBoard.h"
#include "TMainForm.h"
#include "WindowPlacement.h"

namespace {

using Owner = std::optional<QRect>;

QWidget* ShownWindow(const QString& name)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == name && window->isVisible())
            return window;
    return nullptr;
}

QString Describe(const QRect& rect)
{
    return QStringLiteral("(%1, %2) %3×%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallGameAppearance(*qApp); }

    void aWindowOpensOnTheScreenAndBesideItsOwnerWhenThereIsRoom_data()
    {
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QSize>("least");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<Owner>("owner");
        QTest::addColumn<QRect>("placed");

        const QRect wide(0, 0, 1280, 770); // a panel below
        const QSize chart(820, 500);
        const QSize chartLeast(340, 300);
        const QSize help(760, 520);
        const QSize helpLeast(300, 200);

        QTest::newRow("alone: centred") << QSize(632, 400) << QSize(500, 274) << wide << Owner() << QRect(324, 185, 632, 400);
        QTest::newRow("alone, larger than the screen: as large as the screen")
            << QSize(1000, 900) << QSize(500, 274) << QRect(0, 0, 800, 600) << Owner() << QRect(0, 0, 800, 600);
        QTest::newRow("alone, its least size larger than the screen: from the corner")
            << QSize(632, 400) << QSize(500, 274) << QRect(0, 0, 341, 256) << Owner() << QRect(0, 0, 500, 274);
        QTest::newRow("a screen right of the first") << QSize(632, 400) << QSize(500, 274) << QRect(1280, 30, 1920, 1050)
                                                     << Owner() << QRect(1924, 355, 632, 400);

        QTest::newRow("owner in the corner, room to the right")
            << chart << chartLeast << QRect(0, 0, 1920, 1050) << Owner(QRect(0, 0, 632, 400)) << QRect(632, 0, 820, 500);
        QTest::newRow("owner in the corner, the chart narrowed to the right")
            << chart << chartLeast << wide << Owner(QRect(0, 0, 632, 400)) << QRect(632, 0, 648, 500);
        QTest::newRow("owner in the corner of a tall screen: below, where all of it fits")
            << chart << chartLeast << QRect(0, 0, 1280, 1024) << Owner(QRect(0, 0, 632, 400)) << QRect(0, 400, 820, 500);
        QTest::newRow("owner centred: right, narrowed")
            << chart << chartLeast << QRect(0, 0, 1920, 1050) << Owner(QRect(644, 325, 632, 400)) << QRect(1276, 325, 644, 500);
        QTest::newRow("owner at the right edge: left, level with it")
            << help << helpLeast << QRect(0, 0, 1280, 800) << Owner(QRect(648, 100, 632, 400)) << QRect(0, 100, 648, 520);
        QTest::newRow("owner low down: beside it, raised to stay on the screen")
            << help << helpLeast << QRect(0, 0, 1920, 1050) << Owner(QRect(100, 800, 632, 250)) << QRect(732, 530, 760, 520);
        QTest::newRow("owner partly off the screen: right of what shows")
            << chart << chartLeast << wide << Owner(QRect(-300, -20, 632, 400)) << QRect(332, 0, 820, 500);
        QTest::newRow("no room beside it: over it as little as can be")
            << help << QSize(700, 500) << QRect(0, 0, 800, 600) << Owner(QRect(0, 0, 632, 400)) << QRect(0, 80, 760, 520);
        QTest::newRow("on the owner's screen, the second one")
            << chart << chartLeast << QRect(1280, 0, 1920, 1050) << Owner(QRect(1300, 20, 632, 400)) << QRect(1932, 20, 820, 500);
    }

    void aWindowOpensOnTheScreenAndBesideItsOwnerWhenThereIsRoom()
    {
        QFETCH(QSize, wanted);
        QFETCH(QSize, least);
        QFETCH(QRect, available);
        QFETCH(Owner, owner);
        QFETCH(QRect, placed);
        QCOMPARE(Describe(PlaceWindowFrame(wanted, least, available, owner)), Describe(placed));
    }

    // The game's window as the program opens it, then the chart (Ctrl+R) and the help (F1)
    // with the game's window dragged into the top-left corner: on the wide screen they open
    // beside it; on the small screen at triple scale, where nothing fits beside it, they still
    // open on the screen.
    void theGamesWindowsOpenWhollyOnTheScreen()
    {
        EffectLog music;
        EffectLog effects;
        SoundBoard sound{music, effects, [] { return true; }};
        RecordingDialogs dialogs;
        auto window = std::make_unique<TMainForm>(sound, dialogs);
        window->HelpFile = QCoreApplication::applicationDirPath() + QStringLiteral("/zamiroka.html"); // the build puts it there
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QRect available = window->screen()->availableGeometry();
        // Wholly on it; or, across where the window is larger than the screen (the game's is
        // never narrower than 500, the About box never smaller), from the screen's edge, so
        // its title bar can be grabbed.
        const auto onScreen = [&](const QRect& frame) {
            const auto within = [](int start, int length, int areaStart, int areaLength) {
                return length <= areaLength ? start >= areaStart && start + length <= areaStart + areaLength : start == areaStart;
            };
            return within(frame.x(), frame.width(), available.x(), available.width()) &&
                   within(frame.y(), frame.height(), available.y(), available.height());
        };
        QVERIFY2(onScreen(window->frameGeometry()), qPrintable(Describe(window->frameGeometry()) + " on " + Describe(available)));
        if (available.contains(window->frameGeometry())) // and then in the middle
            QVERIFY2((window->frameGeometry().center() - available.center()).manhattanLength() <= 4,
                     qPrintable(Describe(window->frameGeometry()) + " on " + Describe(available)));

        window->move(available.topLeft());
        QCoreApplication::processEvents();
        const QRect game = window->frameGeometry();
        const bool roomBeside = available.width() >= 1200;
        for (const auto& [key, name] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_R), QStringLiteral("HistoryChartWindow")},
                                        std::pair{QKeySequence(Qt::Key_F1), QStringLiteral("HelpWindow")}}) {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
            QTest::keySequence(window.get(), key);
            QWidget* opened = ShownWindow(name);
            QVERIFY2(opened, qPrintable(name + (dialogs.shown.empty() ? QString() : " " + dialogs.shown.back().text)));
            QVERIFY2(onScreen(opened->frameGeometry()), qPrintable(name + " at " + Describe(opened->frameGeometry())));
            if (roomBeside)
                QVERIFY2(!opened->frameGeometry().intersects(game), qPrintable(name + " at " + Describe(opened->frameGeometry())));
        }

        // The About box opens over the game's window, as a dialog does, but on the screen too.
        std::optional<QRect> about;
        dialogs.runDialog = [&about](QDialog& dialog) {
            dialog.show();
            about = dialog.frameGeometry();
            dialog.hide();
            return 0;
        };
        window->findChild<QAction*>(QStringLiteral("AboutCmd"))->trigger();
        QVERIFY(about.has_value());
        QVERIFY2(onScreen(*about), qPrintable(Describe(*about)));
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
