// SPDX-License-Identifier: GPL-3.0-or-later
// The company table as a screen reader meets it: a table of named cells, each company's cell a check box.
#include "CompanyTableAccessible.h"

#include "CompanyCellAccessible.h"
#include "CompanyTable.h"

namespace {

// Presents the company table to accessibility clients as a grid of cell objects made on demand.
// Install registers the factory, which Qt then asks when a widget needs an interface. Lookups by
// row and column go through cellAt and childIndex to child, which keeps the id of a cell it has
// made in m_cells; the counts and the selection are read from the widget at the time of the call.
// Selection works by whole rows, so the count and the list of selected cells are built from
// selectedRows.
QAccessibleInterface* CompanyTableFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(CompanyTable::staticMetaObject.className()))
        if (auto* table = qobject_cast<CompanyTable*>(object))
            return new CompanyTableAccessible(table);
    return nullptr;
}

} // namespace

CompanyTableAccessible::CompanyTableAccessible(CompanyTable* table) : QAccessibleWidget(table, QAccessible::Table)
{
}

CompanyTableAccessible::~CompanyTableAccessible()
{
    // Registered cells are held by Qt's cache, and their object() is null, so no widget's
    // destruction would release them; they are deleted here by id.
    for (const QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
}

void CompanyTableAccessible::Install()
{
    // A function's static is initialised once, so later calls install nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(CompanyTableFactory);
        return true;
    }();
    (void)installed;
}

CompanyTable* CompanyTableAccessible::table() const
{
    return static_cast<CompanyTable*>(widget());
}

QAccessible::Role CompanyTableAccessible::role() const
{
    return QAccessible::Table;
}

QAccessible::State CompanyTableAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // While the keys are on a row, its company's cell is the one focused: a screen reader that
    // looks for the focus (as one does when it starts) finds the row, not only the table.
    if (focusChild())
        state.focused = false;
    return state;
}

int CompanyTableAccessible::childIndex(int row, int column) const
{
    // With 5 columns, row 2, column 3 gives (2 + 1) × 5 + 3 = 18, and child turns it back: 18 / 5
    // − 1 = 2, 18 % 5 = 3. The two must change together.
    return (row + 1) * columnCount() + column;
}

int CompanyTableAccessible::childCount() const
{
    return (rowCount() + 1) * columnCount();
}

QAccessibleInterface* CompanyTableAccessible::child(int index) const
{
    // Also guards the division below: with no columns childCount is 0 and every index is turned
    // away.
    if (index < 0 || index >= childCount())
        return nullptr;
    if (const auto known = m_cells.constFind(index); known != m_cells.cend())
        return QAccessible::accessibleInterface(*known);
    auto* cell = new CompanyCellAccessible(table(), index / columnCount() - 1, index % columnCount());
    m_cells.insert(index, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int CompanyTableAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // The parent is tested before the cell's numbers are read: a cell of another table would yield
    // a plausible index that means nothing here.
    if (!child || child->parent() != this)
        return -1;
    const QAccessibleTableCellInterface* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    return cell ? childIndex(cell->rowIndex(), cell->columnIndex()) : -1;
}

QAccessibleInterface* CompanyTableAccessible::focusChild() const
{
    const int row = table()->currentIndex().row();
    // With nothing current the row is −1. Column 0 matches the cell that reports itself focused in
    // CompanyCellAccessible::state.
    return table()->hasFocus() && row >= 0 ? cellAt(row, 0) : nullptr;
}

void* CompanyTableAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* CompanyTableAccessible::cellAt(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return child(childIndex(row, column));
}

int CompanyTableAccessible::selectedCellCount() const
{
    // Two selected rows of 5 columns count as 10 cells, as many as selectedCells lists.
    return selectedRowCount() * columnCount();
}

QList<QAccessibleInterface*> CompanyTableAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    for (const int row : selectedRows())
        for (int column = 0; column < columnCount(); ++column)
            cells << cellAt(row, column);
    return cells;
}

QString CompanyTableAccessible::columnDescription(int column) const
{
    return table()->headerItem()->text(column);
}

QString CompanyTableAccessible::rowDescription(int row) const
{
    return row >= 0 && row < rowCount() ? table()->topLevelItem(row)->text(0) : QString();
}

int CompanyTableAccessible::selectedRowCount() const
{
    return static_cast<int>(selectedRows().size());
}

int CompanyTableAccessible::columnCount() const
{
    return table()->columnCount();
}

int CompanyTableAccessible::rowCount() const
{
    return table()->topLevelItemCount();
}

QList<int> CompanyTableAccessible::selectedRows() const
{
    QList<int> rows;
    for (int row = 0; row < rowCount(); ++row)
        if (isRowSelected(row))
            rows << row;
    return rows;
}

bool CompanyTableAccessible::isRowSelected(int row) const
{
    return row >= 0 && row < rowCount() && table()->topLevelItem(row)->isSelected();
}

bool CompanyTableAccessible::selectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    // Moves the current row as well, so focusChild follows while the table has the keys.
    table()->setCurrentItem(table()->topLevelItem(row));
    return true;
}

bool CompanyTableAccessible::unselectRow(int row)
{
    // isRowSelected is also false for a row out of range, so the item used below exists.
    if (!isRowSelected(row))
        return false;
    table()->topLevelItem(row)->setSelected(false);
    return true;
}
