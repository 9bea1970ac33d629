// SPDX-License-Identifier: GPL-3.0-or-later
// Plays the installed game from inside for the package check and prints every window it opens.
#include "StartupProbe.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdio>

namespace {

constexpr int StepMilliseconds = 100;
constexpr qint64 DeadlineMilliseconds = 30'000; // months pass every 100 ms: a fall comes far sooner
constexpr int OwnedColumn = 1;
constexpr int ToneColumn = 4;

} // namespace

StartupProbe::StartupProbe(QObject* parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
    connect(&m_timer, &QTimer::timeout, this, &StartupProbe::step);
    m_timer.start(StepMilliseconds);
    m_clock.start();
}

bool StartupProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow())
            return false;
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            say(QStringLiteral("box ") + box->text().replace(QLatin1Char('\n'), QStringLiteral(" | ")));
            QTimer::singleShot(0, box, [box] { box->done(QMessageBox::Ok); });
        } else if (!widget->inherits("QMenu") && !widget->inherits("QTipLabel")) {
            say(QStringLiteral("window ") + widget->objectName());
        }
    }
    return false;
}

void StartupProbe::step()
{
    if (m_busy)
        return;
    m_busy = true;
    if (m_clock.hasExpired(DeadlineMilliseconds)) {
        say(QStringLiteral("timeout"));
        m_timer.stop();
        QCoreApplication::exit(1);
        return;
    }
    switch (m_stage) {
    case Stage::WaitingForWindow:
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QStringLiteral("MainForm") && window->isVisible())
                m_window = window;
        if (m_window && !QApplication::activeModalWidget()) {
            m_table = m_window->findChild<QTreeWidget*>(QStringLiteral("ListView1"));
            m_table->topLevelItem(0)->setCheckState(0, Qt::Checked);
            trigger("PurchaseCmd");
            trigger("SpeedFastestCmd");
            m_stage = Stage::WaitingForLowerTone;
        }
        break;
    case Stage::WaitingForLowerTone: {
        // Financing pays only for a company below +5, where A社 starts.
        const QTreeWidgetItem* row = m_table->topLevelItem(0);
        if (!row->text(OwnedColumn).isEmpty() && row->text(ToneColumn).toInt() < 5) {
            trigger("SpeedStopCmd");
            trigger("FinancingCmd");
            trigger("SellCmd");
            trigger("HelpTopicSearch1");
            m_stage = Stage::Finishing;
        }
        break;
    }
    case Stage::Finishing:
        // What keeps the game silent, if anything: with no sound server that is expected, but
        // the sound engine itself must have been found.
        if (auto* sound = m_window->findChild<QLabel*>(QStringLiteral("StatusPanel4")))
            say(QStringLiteral("sound ") + sound->toolTip().replace(QLatin1Char('\n'), QStringLiteral(" | ")));
        // The language of the standard buttons on the game's questions: Japanese with Qt's
        // translations installed, Qt's own English without them.
        {
            const QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No);
            say(QStringLiteral("buttons %1 %2").arg(buttons.button(QDialogButtonBox::Yes)->text(),
                                                    buttons.button(QDialogButtonBox::No)->text()));
        }
        // One more step lets any late window show before the end.
        say(QStringLiteral("done"));
        m_timer.stop();
        QCoreApplication::quit();
        break;
    }
    m_busy = false;
}

void StartupProbe::trigger(const char* name)
{
    auto* action = m_window->findChild<QAction*>(QString::fromLatin1(name));
    if (!action) {
        say(QStringLiteral("no action ") + QString::fromLatin1(name));
        return;
    }
    say(QStringLiteral("command ") + QString::fromLatin1(name));
    action->trigger();
}

void StartupProbe::say(const QString& line)
{
    std::fprintf(stdout, "zamiroka-probe: %s\n", line.toUtf8().constData());
    std::fflush(stdout);
}
