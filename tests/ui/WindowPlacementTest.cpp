// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game's windows open: wholly on the screen and readable, the chart and the help beside the
// game's window where they fit, over it where they do not.
#include <QAction>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <tuple>

#include "EffectLog.h"
#include "GameAppearance.h"
#include "RecordingDialogs.h"
#include "ShownWindow.h"
#include "SoundBoard.h"
#include "TMainForm.h"
#include "WindowPlacement.h"

namespace {

using Owner = std::optional<QRect>;

QString Describe(const QRect& rect)
{
    return QStringLiteral("(%1, %2) %3×%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallGameAppearance(*qApp); }

    // Every screen the game is played on, with the game's window centred, at an edge, in a
    // corner and maximised: the help and the chart open at their design size, beside the game's
    // window only where they fit whole, otherwise over it where they cover the least of it.
    void aWindowOpensReadableOnTheScreenBesideOrOverItsOwner_data()
    {
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QSize>("least");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<Owner>("owner");
        QTest::addColumn<QRect>("placed");

        const QSize help(760, 520);
        const QSize helpLeast(640, 300);
        const QSize chart(820, 500);
        const QSize chartLeast(340, 300);
        const QSize game(632, 400);
        struct Screen {
            const char* name;
            QRect available;
        };
        struct Row {
            const char* screen;
            const char* owner;
            QPoint helpAt;
            QPoint chartAt;
        };
        const Screen screens[] = {
            {"1280×800", QRect(0, 0, 1280, 800)},
            {"1024×768", QRect(0, 0, 1024, 768)},
            {"1920×1080 at scale 2", QRect(0, 0, 960, 540)},
        };
        // Where the owner stands on each screen: centred, at its left edge, in its top-left corner, maximised.
        const auto ownerOn = [&game](const QRect& screen, const char* where) {
            const QString place = QString::fromUtf8(where);
            const int middleX = (screen.width() - game.width()) / 2;
            const int middleY = (screen.height() - game.height()) / 2;
            if (place == QStringLiteral("centred"))
                return QRect(QPoint(middleX, middleY), game);
            if (place == QStringLiteral("at the left edge"))
                return QRect(QPoint(0, middleY), game);
            if (place == QStringLiteral("in the corner"))
                return QRect(QPoint(0, 0), game);
            return screen; // maximised
        };
        const Row rows[] = {
            // Nowhere room beside it: the help and the chart cover the owner's lower right
            // (the owner's menus and company names stay in sight), or, along an axis where
            // every place covers as much (the owner maximised, the chart across the centred
            // owner at double scale), its middle.
            {"1280×800", "centred", {520, 280}, {460, 300}},
            {"1280×800", "at the left edge", {520, 280}, {460, 300}},
            {"1280×800", "in the corner", {520, 280}, {460, 300}},
            {"1280×800", "maximised", {260, 140}, {230, 150}},
            {"1024×768", "centred", {264, 248}, {204, 268}},
            {"1024×768", "at the left edge", {264, 248}, {204, 268}},
            {"1024×768", "in the corner", {264, 248}, {204, 268}},
            {"1024×768", "maximised", {132, 124}, {102, 134}},
            {"1920×1080 at scale 2", "centred", {200, 10}, {70, 20}},
            {"1920×1080 at scale 2", "at the left edge", {200, 10}, {140, 20}},
            {"1920×1080 at scale 2", "in the corner", {200, 20}, {140, 40}},
            {"1920×1080 at scale 2", "maximised", {100, 10}, {70, 20}},
        };
        for (const Row& row : rows) {
            const Screen& screen = *std::find_if(std::begin(screens), std::end(screens), [&row](const Screen& candidate) {
                return QByteArray(candidate.name) == row.screen;
            });
            const QRect owner = ownerOn(screen.available, row.owner);
            QTest::addRow("%s, owner %s: help", row.screen, row.owner)
                << help << helpLeast << screen.available << Owner(owner) << QRect(row.helpAt, help);
            QTest::addRow("%s, owner %s: chart", row.screen, row.owner)
                << chart << chartLeast << screen.available << Owner(owner) << QRect(row.chartAt, chart);
        }

        // Places that cover about as much of the owner count as one, so a title bar that puts
        // the owner a little below the middle still leaves its menus in sight; a place that
        // covers clearly less wins.
        QTest::newRow("1280×800, owner a title bar below the middle: chart over its lower right")
            << QSize(822, 522) << chartLeast << QRect(0, 0, 1280, 800) << Owner(QRect(324, 214, 634, 396)) << QRect(458, 278, 822, 522);
        QTest::newRow("1280×800, owner low down: help over its upper part, which it covers far less")
            << help << helpLeast << QRect(0, 0, 1280, 800) << Owner(QRect(324, 380, 632, 400)) << QRect(QPoint(520, 0), help);

        // Beside the owner, where it fits whole.
        const QRect wide(0, 0, 1920, 1050);
        QTest::newRow("wide, owner in the corner: right") << chart << chartLeast << wide << Owner(QRect(0, 0, 632, 400)) << QRect(QPoint(632, 0), chart);
        QTest::newRow("wide, owner at the right edge: left, level with it")
            << help << helpLeast << wide << Owner(QRect(1288, 100, 632, 400)) << QRect(QPoint(528, 100), help);
        QTest::newRow("wide, owner in the top middle: below, where it fits")
            << chart << chartLeast << QRect(0, 0, 1400, 1050) << Owner(QRect(400, 0, 632, 400)) << QRect(QPoint(400, 400), chart);
        QTest::newRow("wide, owner low down: right, raised to stay on the screen")
            << help << helpLeast << wide << Owner(QRect(100, 800, 632, 250)) << QRect(QPoint(732, 530), help);
        QTest::newRow("owner partly off the screen: right of what shows")
            << chart << chartLeast << QRect(0, 0, 1280, 770) << Owner(QRect(-300, -20, 632, 400)) << QRect(QPoint(332, 0), chart);
        QTest::newRow("on the owner's screen, the second one")
            << chart << chartLeast << QRect(1280, 0, 1920, 1050) << Owner(QRect(1300, 20, 632, 400)) << QRect(QPoint(1932, 20), chart);

        // Without an owner (the game's own window), and where the screen is smaller than a window.
        QTest::newRow("alone: centred") << QSize(632, 400) << QSize(500, 274) << QRect(0, 0, 1280, 770) << Owner()
                                        << QRect(324, 185, 632, 400);
        QTest::newRow("alone, larger than the screen: as large as the screen")
            << QSize(1000, 900) << QSize(500, 274) << QRect(0, 0, 800, 600) << Owner() << QRect(0, 0, 800, 600);
        QTest::newRow("alone, its least size larger than the screen: from the corner")
            << QSize(632, 400) << QSize(500, 274) << QRect(0, 0, 341, 256) << Owner() << QRect(0, 0, 500, 274);
        QTest::newRow("a screen right of the first") << QSize(632, 400) << QSize(500, 274) << QRect(1280, 30, 1920, 1050)
                                                     << Owner() << QRect(1924, 355, 632, 400);
        QTest::newRow("help on a screen smaller than it: the screen's size, over the owner")
            << QSize(760, 520) << QSize(640, 300) << QRect(0, 0, 700, 500) << Owner(QRect(0, 0, 632, 400))
            << QRect(0, 0, 700, 500);
        QTest::newRow("help on a screen smaller than its least size: from the corner, never shrunk below it")
            << QSize(760, 520) << QSize(640, 300) << QRect(0, 0, 341, 256) << Owner(QRect(0, 0, 500, 274))
            << QRect(0, 0, 640, 300);
    }

    void aWindowOpensReadableOnTheScreenBesideOrOverItsOwner()
    {
        QFETCH(QSize, wanted);
        QFETCH(QSize, least);
        QFETCH(QRect, available);
        QFETCH(Owner, owner);
        QFETCH(QRect, placed);
        QCOMPARE(Describe(PlaceWindowFrame(wanted, least, available, owner)), Describe(placed));
    }

    // The game's window as the program opens it, then the chart (Ctrl+R) and the help (F1) with
    // the game's window where the program opens it, dragged into the top-left corner, or
    // maximised: they open wholly on the screen at their design size (or the screen's, when
    // smaller, never below their least size), beside the game's window only where they fit whole.
    void theGamesWindowsOpenWhollyOnTheScreenAndReadable_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("where it opens") << QStringLiteral("where it opens");
        QTest::newRow("in the corner") << QStringLiteral("in the corner");
        QTest::newRow("maximised") << QStringLiteral("maximised");
    }

    void theGamesWindowsOpenWhollyOnTheScreenAndReadable()
    {
        QFETCH(QString, place);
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

        if (place == QStringLiteral("in the corner"))
            window->move(available.topLeft());
        else if (place == QStringLiteral("maximised"))
            window->showMaximized();
        QCoreApplication::processEvents();
        const QRect game = window->frameGeometry();
        if (place == QStringLiteral("maximised") && available.width() >= 500) // the game's window's least width
            QCOMPARE(Describe(game), Describe(available));

        const std::tuple<QKeySequence, QString, QSize> windows[] = {
            {QKeySequence(Qt::CTRL | Qt::Key_R), QStringLiteral("HistoryChartWindow"), QSize(820, 500)},
            {QKeySequence(Qt::Key_F1), QStringLiteral("HelpWindow"), QSize(760, 520)},
        };
        for (const auto& [key, name, design] : windows) {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
            QTest::keySequence(window.get(), key);
            QWidget* opened = ShownWindow(name);
            QVERIFY2(opened, qPrintable(name + (dialogs.shown.empty() ? QString() : " " + dialogs.shown.back().text)));
            const QRect frame = opened->frameGeometry();
            const QString where = name + " at " + Describe(frame) + " on " + Describe(available) + " over " + Describe(game);
            QVERIFY2(onScreen(frame), qPrintable(where));

            // Its design size, or the screen's; never below its least size.
            const QSize decorations = frame.size() - opened->size();
            const QSize least = opened->minimumSizeHint().expandedTo(opened->minimumSize());
            QCOMPARE(opened->size(), design.boundedTo(available.size() - decorations).expandedTo(least));

            // Over the game's window only where it fits whole on no side of it.
            if (frame.intersects(game)) {
                QVERIFY2(available.right() - game.right() < frame.width() && game.left() - available.left() < frame.width() &&
                             available.bottom() - game.bottom() < frame.height() && game.top() - available.top() < frame.height(),
                         qPrintable(where));
            }
        }

        // The help's text has room for lines of 60 characters, however small the screen.
        auto* browser = ShownWindow(QStringLiteral("HelpWindow"))->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
        QVERIFY(browser->viewport()->width() >= 60 * browser->fontMetrics().averageCharWidth());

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
