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
    return std::max(entry.designWidth, entry.label->sizeHint().width());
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
    return {0, sizeHint().height()};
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

// Each panel keeps its width and its place; what lies beyond the row's right edge is clipped
// by the row, as the window's edge would.
void StatusPanelRow::arrange()
{
    int x = 0;
    for (const Entry& entry : std::as_const(m_panels)) {
        const int width = widthOf(entry);
        entry.label->setGeometry(x, 0, width, height());
        x += width + Spacing;
    }
    updateGeometry();
}
