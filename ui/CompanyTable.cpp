// SPDX-License-Identifier: GPL-3.0-or-later
// The company table: the companies, their check boxes, and the keys that play them.
#include "CompanyTable.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <iterator>

#include "MoneyFormat.h"

namespace {

constexpr int ColumnCount = 5;
constexpr int ColumnWidths[ColumnCount] = {50, 50, 100, 100, 50}; // the design widths, and the proportions of the shares
constexpr Qt::Alignment Alignments[ColumnCount] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignRight,
                                                   Qt::AlignRight};

// A screen reader hears each row's company with its check mark, however it was changed.
void DescribeRow(QTreeWidgetItem* row)
{
    const QString state = row->checkState(0) == Qt::Checked ? QStringLiteral("選択") : QStringLiteral("未選択");
    const QString text = QStringLiteral("%1 %2").arg(row->text(0), state);
    if (row->data(0, Qt::AccessibleTextRole).toString() != text)
        row->setData(0, Qt::AccessibleTextRole, text);
}

} // namespace

CompanyTable::CompanyTable(const MoneyFormat& money, QWidget* parent) : QTreeWidget(parent), m_money(money)
{
    setObjectName(QStringLiteral("ListView1"));
    setColumnCount(ColumnCount);
    setHeaderLabels({QString(), QString(), QString(), QString(), QString()});
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMinimumSize(1, 1); // the window's own minimum decides how small it may get
    setAccessibleName(QStringLiteral("会社一覧"));
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Fixed); // the table sets the widths as it is resized
    for (int c = 0; c < ColumnCount; ++c)
        setColumnWidth(c, ColumnWidths[c]);
    connect(this, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem* row, int column) {
        if (column == 0)
            DescribeRow(row);
    });
}

void CompanyTable::Rebuild()
{
    clear();
    setHeaderLabels({QStringLiteral("社名"), QStringLiteral("自社"), QStringLiteral("評価額"), QStringLiteral("月収"),
                     QStringLiteral("調子")});
    for (int c = 0; c < ColumnCount; ++c)
        headerItem()->setTextAlignment(c, Alignments[c] | Qt::AlignVCenter);
    for (int i = 0; i < CompanyCount; ++i) {
        auto* row = new QTreeWidgetItem(this);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Unchecked);
        for (int c = 0; c < ColumnCount; ++c)
            row->setTextAlignment(c, Alignments[c] | Qt::AlignVCenter);
    }
    // A new game opens with nothing checked or highlighted, the player's eye on the numbers;
    // yet the keys have a row to start on, marked by the style while the table has them, so
    // the first Space checks A社.
    clearSelection();
    selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
}

void CompanyTable::ShowCompanies(const TGameState& state)
{
    for (int i = 0; i < CompanyCount; ++i) {
        QTreeWidgetItem* row = topLevelItem(i);
        if (!row)
            continue;
        const TCompany& company = state.Companies[i];
        row->setText(0, QString::fromStdString(company.Name));
        row->setText(1, company.PrivateCompany ? QStringLiteral("○") : QString());
        row->setText(2, m_money.Format(company.Value));
        row->setText(3, m_money.Format(company.Income));
        row->setText(4, QString::number(company.Tone));
        DescribeRow(row);
    }
    FitColumns();
}

void CompanyTable::FitColumns()
{
    // The design widths are the least widths: a column widens when its longest text or its
    // caption needs more, so no amount is cut short; past that the room is shared.
    QList<int> least;
    for (int c = 0; c < ColumnCount; ++c)
        least << std::max({ColumnWidths[c], sizeHintForColumn(c), header()->sectionSizeHint(c)});
    const QList<int> widths = ShareWidths(QList<int>(std::begin(ColumnWidths), std::end(ColumnWidths)), least, viewport()->width());
    for (int c = 0; c < ColumnCount; ++c)
        if (header()->sectionSize(c) != widths[c])
            header()->resizeSection(c, widths[c]);
}

QList<int> CompanyTable::ShareWidths(const QList<int>& designWidths, const QList<int>& leastWidths, int available)
{
    QList<int> widths = leastWidths;
    QList<bool> held(widths.size(), false); // held at the least width
    // The room the columns not held share, in proportion to their design widths; a column whose
    // share would fall below its least is held there, and the others share again.
    long long room = 0;
    long long weight = 0;
    for (bool heldMore = true; heldMore;) {
        room = available;
        weight = 0;
        for (qsizetype i = 0; i < widths.size(); ++i) {
            if (held[i])
                room -= leastWidths[i];
            else
                weight += designWidths[i];
        }
        if (weight == 0 || room <= 0)
            return leastWidths;
        heldMore = false;
        for (qsizetype i = 0; i < widths.size(); ++i) {
            if (!held[i] && leastWidths[i] * weight > room * designWidths[i])
                held[i] = heldMore = true;
        }
    }
    // The shares, rounded down; what the rounding leaves over goes one pixel a column from the left.
    long long given = 0;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        if (!held[i]) {
            widths[i] = static_cast<int>(room * designWidths[i] / weight);
            given += widths[i];
        }
    }
    for (qsizetype i = 0; i < widths.size() && given < room; ++i) {
        if (!held[i]) {
            ++widths[i];
            ++given;
        }
    }
    return widths;
}

Selection CompanyTable::Checked() const
{
    Selection rows{};
    for (int i = 0; i < CompanyCount; ++i)
        if (const QTreeWidgetItem* row = topLevelItem(i))
            rows[i] = row->checkState(0) == Qt::Checked;
    return rows;
}

void CompanyTable::SetChecked(const Selection& rows)
{
    for (int i = 0; i < CompanyCount; ++i)
        if (QTreeWidgetItem* row = topLevelItem(i))
            row->setCheckState(0, rows[i] ? Qt::Checked : Qt::Unchecked);
}

bool CompanyTable::event(QEvent* event)
{
    const bool handled = QTreeWidget::event(event);
    // A frame in the highlight colour shows that the table has the keyboard.
    if (event->type() == QEvent::Paint && hasFocus()) {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Highlight));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    return handled;
}

bool CompanyTable::viewportEvent(QEvent* event)
{
    const bool handled = QTreeWidget::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        FitColumns(); // the room to share has changed
    return handled;
}

void CompanyTable::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    update(); // the frame, which lies outside the rows' viewport
}

void CompanyTable::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    update();
}

void CompanyTable::keyPressEvent(QKeyEvent* event)
{
    // Space works on the whole row, whichever of its cells the cursor is in: the table is
    // played with the arrows and Space alone.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        ToggleCurrentRow();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CompanyTable::ToggleCurrentRow()
{
    if (QTreeWidgetItem* row = currentItem())
        row->setCheckState(0, row->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
