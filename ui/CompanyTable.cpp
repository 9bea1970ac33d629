// SPDX-License-Identifier: GPL-3.0-or-later
// The company table: the companies, their check boxes, and the keys that play them.
#include "CompanyTable.h"

#include <QAccessible>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <iterator>

#include "MoneyFormat.h"
#include "access/CompanyTableAccessible.h"
#include "access/OwnAccessible.h"
#include "access/SpokenText.h"

namespace {

constexpr int ColumnCount = 5;
constexpr int ColumnWidths[ColumnCount] = {50, 50, 100, 100, 50}; // the design widths, and the proportions of the shares
constexpr Qt::Alignment Alignments[ColumnCount] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignRight,
                                                   Qt::AlignRight};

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
    CompanyTableAccessible::Install();
    UseOwnAccessible<CompanyTableAccessible>(this);
    // However a check mark changes (Space, a click, a selection rule, a screen reader's action),
    // a screen reader hears the new state.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 0)
            TellCheckChanged(indexOfTopLevelItem(item));
    });
}

void CompanyTable::Rebuild()
{
    clear();
    setHeaderLabels({QStringLiteral("社名"), QStringLiteral("自社"), QStringLiteral("評価額"), QStringLiteral("月収"),
                     QStringLiteral("調子")});
    for (int c = 0; c < ColumnCount; ++c)
        headerItem()->setTextAlignment(c, Alignments[c] | Qt::AlignVCenter);
    m_toldChecked = {};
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
        SetSpokenCell(i, 0, row->text(0));
        SetSpokenCell(i, 1, company.PrivateCompany ? QStringLiteral("自社") : QStringLiteral("自社でない"));
        SetSpokenCell(i, 2, QStringLiteral("評価額 ") + SpokenText::Yen(company.Value));
        SetSpokenCell(i, 3, QStringLiteral("月収 ") + SpokenText::Yen(company.Income));
        SetSpokenCell(i, 4, QStringLiteral("調子 ") + SpokenText::Tone(company.Tone));
    }
    FitColumns();
}

// ---- For a screen reader ----

QString CompanyTable::SpokenCell(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(column, Qt::AccessibleTextRole).toString() : QString();
}

void CompanyTable::SetSpokenCell(int row, int column, const QString& text)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item || item->data(column, Qt::AccessibleTextRole).toString() == text)
        return;
    item->setData(column, Qt::AccessibleTextRole, text);
    // A screen reader keeps the names it has read; the row the player is on is told afresh as
    // it changes (at most its five cells a month, never a word spoken), other rows as the
    // player comes to them.
    if (row == currentIndex().row() && QAccessible::isActive()) {
        QAccessibleEvent event(accessibleCell(row, column), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QAccessibleInterface* CompanyTable::accessibleCell(int row, int column)
{
    // The table's own interface, put in place as the table was made (UseOwnAccessible).
    return static_cast<CompanyTableAccessible*>(QAccessible::queryAccessibleInterface(this))->cellAt(row, column);
}

bool CompanyTable::RowChecked(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item && item->checkState(0) == Qt::Checked;
}

void CompanyTable::ToggleRow(int row)
{
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void CompanyTable::TellCheckChanged(int row)
{
    if (row < 0 || row >= CompanyCount)
        return;
    const bool checked = RowChecked(row);
    if (checked == m_toldChecked[static_cast<std::size_t>(row)])
        return; // another part of the row changed
    m_toldChecked[static_cast<std::size_t>(row)] = checked;
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(accessibleCell(row, 0), changed);
    QAccessible::updateAccessibility(&event);
}

void CompanyTable::TellNamesChanged(int row)
{
    if (row < 0 || !QAccessible::isActive())
        return;
    for (int c = 0; c < ColumnCount; ++c) {
        QAccessibleEvent event(accessibleCell(row, c), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void CompanyTable::TellFocusOnCurrentRow()
{
    const int row = currentIndex().row();
    if (!hasFocus() || row < 0 || !QAccessible::isActive())
        return;
    QAccessibleEvent event(accessibleCell(row, 0), QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void CompanyTable::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The keys stay on the company's cell, the row's check box, wherever the row was clicked:
    // that is where a screen reader follows them and hears Space answered.
    if (current.isValid() && current.column() != 0) {
        selectionModel()->setCurrentIndex(current.siblingAtColumn(0), QItemSelectionModel::NoUpdate);
        return;
    }
    // The new row is read as it is now, whatever the screen reader kept of it before.
    if (current.row() != previous.row())
        TellNamesChanged(current.row());
    QTreeWidget::currentChanged(current, previous);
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
    // A screen reader names the table as it gets the keys; the row they are on follows, once
    // the table's own news is out.
    QTimer::singleShot(0, this, &CompanyTable::TellFocusOnCurrentRow);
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
    ToggleRow(currentIndex().row());
}
