// SPDX-License-Identifier: GPL-3.0-or-later
// The window 推移グラフ: the history chart of the current game with its legend, following the game live.
#include "HistoryChartWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// A short stroke of the series' colour, sharp at single and double scale.
QIcon LineSample(const QColor& colour, double width)
{
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(22, 12) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(2, 6), QPointF(20, 6));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

HistoryChartWindow::HistoryChartWindow(const GameHistory& history, HistoryChartView::MoneyText money, QWidget* parent)
    : QMainWindow(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HistoryChartWindow"));
    setWindowTitle(QStringLiteral("推移グラフ"));
    setAccessibleName(QStringLiteral("推移グラフ"));
    setAttribute(Qt::WA_QuitOnClose, false); // closing the game ends the program, chart or not

    auto* central = new QWidget(this);
    m_view = new HistoryChartView(history, std::move(money), central);

    // The legend stands in a column right of the chart, the companies level with the values'
    // pane and the money below, so the window stays narrow enough for a screen at double scale.
    auto* legend = new QWidget(central);
    legend->setObjectName(QStringLiteral("HistoryLegend"));
    legend->setAccessibleName(QStringLiteral("凡例"));
    auto* column = new QVBoxLayout(legend);
    column->setContentsMargins(4, 8, 8, 8);
    column->setSpacing(4);
    for (int series = 0; series < HistoryChartView::SeriesCount; ++series) {
        if (series == HistoryChartView::FundsSeries)
            column->addSpacing(12);
        auto* entry = new QCheckBox(HistoryChartView::SeriesName(series), legend);
        entry->setObjectName(QStringLiteral("HistoryLegend%1").arg(series));
        entry->setIcon(LineSample(HistoryChartView::SeriesColor(series), series < CompanyCount ? 3 : 2));
        entry->setIconSize(QSize(22, 12));
        entry->setChecked(true);
        entry->setToolTip(QStringLiteral("%1のグラフの表示・非表示").arg(HistoryChartView::SeriesName(series)));
        connect(entry, &QCheckBox::toggled, m_view, [this, series](bool shown) { m_view->SetSeriesVisible(series, shown); });
        column->addWidget(entry);
        m_legend[series] = entry;
    }
    column->addSpacing(12);
    auto* marks = new QLabel(QStringLiteral("▲ 買収\n▼ 売却\n● 資金投入\n太線 自社"), legend);
    marks->setObjectName(QStringLiteral("HistoryMarks"));
    column->addWidget(marks);
    column->addStretch(1);

    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_view, 1);
    row->addWidget(legend);
    setCentralWidget(central);

    // The game's keys work here too (the main window shares them); this one closes the chart.
    auto* close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    // The size that suits the chart; where it opens, and how much of a small screen it takes,
    // is the window placement's to decide.
    resize(QSize(820, 500).expandedTo(minimumSizeHint()));
}

void HistoryChartWindow::HistoryChanged()
{
    m_view->HistoryChanged();
}

void HistoryChartWindow::ShowAndRaise()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}
