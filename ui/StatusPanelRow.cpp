// SPDX-License-Identifier: GPL-3.0-or-later
// The panels of the status bar, side by side from the left, each at least its design width.
#include "StatusPanelRow.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>

StatusPanelRow::StatusPanelRow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StatusPanels"));
}

QLabel* StatusPanelRow::AddPanel(int designWidth, Qt::Alignment alignment)
{
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("StatusPanel%1").arg(m_panels.size()));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setContentsMargins(2, 0, 2, 0);
    m_panels.append(Entry{label, designWidth});
    arrange();
    return label;
}

int StatusPanelRow::widthOf(const Entry& entry) const
{
    return std::max(entry.designWidth, textWidthOf(entry));
}

int StatusPanelRow::textWidthOf(const Entry& entry) const
{
    return entry.label->sizeHint().width();
}

QList<int> StatusPanelRow::FitWidths(const QList<int>& designWidths, const QList<int>& textWidths, int available)
{
    QList<int> widths;
    int preferred = 0;
    int spare = 0;
    for (qsizetype i = 0; i < designWidths.size(); ++i) {
        widths << std::max(designWidths[i], textWidths[i]);
        preferred += widths.back() + Spacing;
        spare += widths.back() - textWidths[i];
    }
    const int shortfall = std::clamp(preferred - available, 0, spare);
    if (shortfall == 0)
        return widths;
    // Each panel gives up its share of the shortfall, in proportion to its spare room; what the
    // rounding leaves over comes from the panels on the right.
    int taken = 0;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        const int share = static_cast<int>(static_cast<long long>(shortfall) * (widths[i] - textWidths[i]) / spare);
        widths[i] -= share;
        taken += share;
    }
    for (qsizetype i = widths.size() - 1; i >= 0 && taken < shortfall; --i) {
        const int more = std::min(shortfall - taken, widths[i] - textWidths[i]);
        widths[i] -= more;
        taken += more;
    }
    return widths;
}

QSize StatusPanelRow::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const Entry& entry : m_panels) {
        width += widthOf(entry) + Spacing;
        height = std::max(height, entry.label->sizeHint().height());
    }
    return {width, height};
}

QSize StatusPanelRow::minimumSizeHint() const
{
    int width = 0;
    for (const Entry& entry : m_panels)
        width += textWidthOf(entry) + Spacing;
    return {width, sizeHint().height()};
}

bool StatusPanelRow::event(QEvent* event)
{
    // A panel whose text changed asks its parent, this row, for a new layout: it may need more room.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::FontChange)
        arrange();
    return QWidget::event(event);
}

void StatusPanelRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void StatusPanelRow::arrange()
{
    QList<int> designWidths;
    QList<int> textWidths;
    for (const Entry& entry : std::as_const(m_panels)) {
        designWidths << entry.designWidth;
        textWidths << textWidthOf(entry);
    }
    const QList<int> widths = FitWidths(designWidths, textWidths, width());
    int x = 0;
    for (qsizetype i = 0; i < m_panels.size(); ++i) {
        m_panels[i].label->setGeometry(x, 0, widths[i], height());
        x += widths[i] + Spacing;
    }
    updateGeometry();
    if (const int least = minimumSizeHint().width(); least != m_leastWidth) {
        m_leastWidth = least;
        emit LeastWidthChanged();
    }
}
