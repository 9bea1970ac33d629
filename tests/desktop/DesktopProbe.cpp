// SPDX-License-Identifier: GPL-3.0-or-later
// Opens and closes the game's windows from inside the real program on a real desktop, and says
// where each opened.
#include "DesktopProbe.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

#include <xcb/xcb.h>

namespace {

// Drives the running game through a fixed list of steps, one try per timer tick, and prints what
// it finds. A step that returns false is tried again on a later tick, so waiting for a window
// never blocks the event loop. The waiting steps share m_settling and set it back to zero when
// they finish. Beside them the event filter answers message boxes, including one that opens while
// a step is still running.
constexpr int StepMilliseconds = 50;
// With 50 ms between steps, the tenth count comes about 450 ms after the first.
constexpr int SettlingSteps = 10; // a window manager frames a window a moment after it maps
constexpr qint64 DeadlineMilliseconds = 30'000;

// A negative coordinate brings its own minus sign, so a plus is added only from zero up: 640 by
// 480 at (-5, 30) gives 640x480-5+30.
QString Describe(const QRect& rect)
{
    return QStringLiteral("%1x%2%3%4%5%6")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x() < 0 ? QString() : QStringLiteral("+"))
        .arg(rect.x())
        .arg(rect.y() < 0 ? QString() : QStringLiteral("+"))
        .arg(rect.y());
}

} // namespace

DesktopProbe::DesktopProbe(QObject* parent) : QObject(parent)
{
    // A filter on the application object sees the events of the other objects in its thread, so
    // boxes are caught without being known beforehand.
    QCoreApplication::instance()->installEventFilter(this);
    const auto opened = [this](const char* name) {
        return [this, name] {
            QWidget* window = Exposed(name);
            // The count rises only on ticks that find the window exposed, because || stops before
            // the increment otherwise.
            if (!window || ++m_settling < SettlingSteps)
                return false;
            m_settling = 0;
            tellWhere(*window);
            return true;
        };
    };
    const auto closed = [this](const char* name) {
        return [this, name] {
            // Here the ticks counted are those without the window, which gives the focus time to
            // move before it is read.
            if (Exposed(name) || ++m_settling < SettlingSteps)
                return false;
            m_settling = 0;
            // Null when no window of this program is active, which is printed as "nowhere".
            const QWidget* keys = QApplication::activeWindow();
            say(QStringLiteral("keys ") + (keys ? keys->objectName() : QStringLiteral("nowhere")));
            return true;
        };
    };
    const auto command = [this](const char* action) {
        return [this, action] {
            trigger(action);
            return true;
        };
    };
    m_steps = {
        [this] {
            // The command steps search m_game for their actions, so this step has to come first.
            m_game = Exposed("MainForm");
            if (!m_game || QApplication::activeModalWidget())
                return false;
            say(QStringLiteral("platform ") + QGuiApplication::platformName());
            return true;
        },
        opened("MainForm"),
        command("HelpTopicSearch1"),
        opened("HelpWindow"),
        command("HelpTopicSearch1"), // open already: brought forward
        [this] {
            QWidget* help = Exposed("HelpWindow");
            if (help)
                help->close();
            return help != nullptr;
        },
        closed("HelpWindow"),
        command("HistoryCmd"),
        opened("HistoryChartWindow"),
        command("HistoryCmd"),
        [this] {
            QWidget* chart = Exposed("HistoryChartWindow");
            if (chart)
                chart->close();
            return chart != nullptr;
        },
        closed("HistoryChartWindow"),
        [this] {
            say(QStringLiteral("quit"));
            trigger("ExitCmd");
            return true;
        },
    };
    connect(&m_timer, &QTimer::timeout, this, &DesktopProbe::step);
    m_timer.start(StepMilliseconds);
    m_clock.start();
}

bool DesktopProbe::eventFilter(QObject* watched, QEvent* event)
{
    // The question of 終了 is answered with yes, every other box is told and closed.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        // A box without a Yes button gives null here, and that is how the quit question is told
        // from the others.
        if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            QAbstractButton* answer = box->button(QMessageBox::Yes);
            if (!answer) {
                say(QStringLiteral("box ") + box->text().replace(QLatin1Char('\n'), QStringLiteral(" | ")));
                answer = box->button(QMessageBox::Ok);
            }
            // Clicked, as the player would: the box tells which button closed it.
            if (answer)
                QTimer::singleShot(0, answer, &QAbstractButton::click);
        }
    }
    return false;
}

void DesktopProbe::step()
{
    // A box opened by a step runs its own event loop, so ticks arrive here before that step has
    // returned and must not run it twice. Past the last step the deadline no longer counts.
    if (m_busy || m_next >= m_steps.size())
        return;
    if (m_clock.hasExpired(DeadlineMilliseconds)) {
        say(QStringLiteral("timeout"));
        m_timer.stop();
        QCoreApplication::exit(1);
        return;
    }
    m_busy = true;
    if (m_steps[m_next]())
        ++m_next;
    m_busy = false;
}

QWidget* DesktopProbe::Exposed(const char* name)
{
    // windowHandle() is null until the native window exists, so it is tested before isExposed().
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(name) && window->isVisible() && window->windowHandle() &&
            window->windowHandle()->isExposed())
            return window;
    return nullptr;
}

void DesktopProbe::trigger(const char* action)
{
    if (auto* found = m_game->findChild<QAction*>(QString::fromLatin1(action)))
        found->trigger();
    else
        say(QStringLiteral("no action ") + QString::fromLatin1(action));
}

void DesktopProbe::tellWhere(QWidget& window)
{
    // A Wayland compositor places the windows and tells no one where: only the size is known.
    if (QGuiApplication::platformName() == QStringLiteral("wayland")) {
        say(QStringLiteral("window %1 %2x%3").arg(window.objectName()).arg(window.width()).arg(window.height()));
        return;
    }
    const QRect frame = window.frameGeometry();
    // The available geometry leaves out panels and taskbars, so a frame reaching under one counts
    // as not wholly on the screen.
    const QRect available = window.screen()->availableGeometry();
    say(QStringLiteral("window %1 %2 frame %3 %4 the screen %5 x-frame %6")
            .arg(window.objectName(), Describe(window.geometry()), Describe(frame),
                 available.contains(frame) ? QStringLiteral("wholly on") : QStringLiteral("NOT wholly on"), Describe(available),
                 Describe(XFrame(window))));
}

QRect DesktopProbe::XFrame(const QWidget& window)
{
    // The window manager's frame as the X server has it: the window's ancestor that is a child of
    // the root (the window itself without a window manager). Qt may not know it.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Without X11 the empty rectangle is printed as 0x0+0+0.
    if (!x11)
        return {};
    xcb_connection_t* connection = x11->connection();
    xcb_window_t frame = static_cast<xcb_window_t>(window.winId());
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr);
        if (!tree)
            return {};
        // Climbs one parent at a time until the parent is the root. Both values are copied out
        // first, because the reply belongs to the caller and is freed on each round.
        const bool top = tree->parent == tree->root;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (top)
            break;
        frame = parent;
    }
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr);
    if (!geometry)
        return {};
    // X gives the size without the border but the position of the border's outer corner, so the
    // border counts twice: 800 wide with a border of 2 makes 804.
    const QRect outer(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                      geometry->height + 2 * geometry->border_width);
    std::free(geometry);
    return outer;
}

void DesktopProbe::say(const QString& line)
{
    std::fprintf(stdout, "zamiroka-desktop: %s\n", line.toUtf8().constData());
    // Flushed line by line, so that a reader on a pipe has each line even if the program ends
    // abruptly.
    std::fflush(stdout);
}
