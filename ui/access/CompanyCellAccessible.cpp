// SPDX-License-Identifier: GPL-3.0-or-later
// One cell of the company table, or one column caption, as a screen reader meets it.
#include "CompanyCellAccessible.h"

#include <QHeaderView>
#include <QWidget>
#include <QWindow>

#include "CompanyTable.h"
#include "CompanyTableAccessible.h"

// Answers a screen reader's questions about one place in the table from a table pointer, a row and
// a column, fetching names, positions and states from the widget at the time of the call. isValid
// is the gate before rows and columns are read, since the table may have been destroyed or have
// lost rows after the cell was made. Row −1 takes a separate path to the header's captions. The
// check box path, for column 0 of the company rows, leads from interface_cast to doAction, which
// toggles the row in the table.
CompanyCellAccessible::CompanyCellAccessible(CompanyTable* table, int row, int column)
    : m_table(table), m_row(row), m_column(column)
{
}

QString CompanyCellAccessible::ToggleActionName()
{
    return QStringLiteral("toggle");
}

bool CompanyCellAccessible::isValid() const
{
    // m_table turns null by itself when the table is destroyed. Row −1 passes the count test even
    // with no rows, so captions stay valid in an empty table; with 3 rows, row 2 is valid and row
    // 3 is not.
    return m_table && m_row < m_table->topLevelItemCount() && m_column < m_table->columnCount();
}

QWindow* CompanyCellAccessible::window() const
{
    return m_table ? m_table->window()->windowHandle() : nullptr;
}

QAccessibleInterface* CompanyCellAccessible::parent() const
{
    return m_table ? QAccessible::queryAccessibleInterface(m_table) : nullptr;
}

QAccessibleInterface* CompanyCellAccessible::table() const
{
    return parent();
}

QString CompanyCellAccessible::text(QAccessible::Text type) const
{
    if (!isValid() || type != QAccessible::Name)
        return QString();
    if (m_row < 0)
        return m_table->headerItem()->text(m_column);
    return m_table->SpokenCell(m_row, m_column);
}

QRect CompanyCellAccessible::rect() const
{
    if (!isValid())
        return QRect();
    // Captions are measured in the header's viewport, company cells in the table's, so the two
    // cases map to the screen through different widgets.
    if (m_row < 0) {
        const QHeaderView* header = m_table->header();
        const QRect section(header->sectionViewportPosition(m_column), 0, header->sectionSize(m_column), header->height());
        return QRect(header->viewport()->mapToGlobal(section.topLeft()), section.size());
    }
    const QRect cell = m_table->visualRect(m_table->model()->index(m_row, m_column));
    return QRect(m_table->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

QAccessible::Role CompanyCellAccessible::role() const
{
    return m_row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
}

QAccessible::State CompanyCellAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const QRect shown(m_table->viewport()->mapToGlobal(QPoint(0, 0)), m_table->viewport()->size());
    if (!m_table->isVisible() || !shown.intersects(rect()))
        state.invisible = true;
    if (m_row < 0)
        return state;
    state.selectable = true;
    state.focusable = true;
    state.selected = isSelected();
    // The keys are on the current row's company cell while the table has them.
    state.focused = m_table->hasFocus() && m_table->currentIndex().row() == m_row && m_column == 0;
    if (isCheckBox()) {
        state.checkable = true;
        state.checked = m_table->RowChecked(m_row);
    }
    return state;
}

void* CompanyCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The casts matter: each base interface sits at its own address inside the object, so a bare
    // this would be the wrong pointer.
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface*>(this);
    if (type == QAccessible::ActionInterface && isCheckBox())
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

bool CompanyCellAccessible::isSelected() const
{
    return isValid() && m_row >= 0 && m_table->topLevelItem(m_row)->isSelected();
}

QList<QAccessibleInterface*> CompanyCellAccessible::columnHeaderCells() const
{
    if (!isValid() || m_row < 0)
        return {};
    // The cast holds if the factory made the table's interface, so CompanyTableAccessible::Install
    // must run before that interface is first asked for.
    auto* owner = static_cast<CompanyTableAccessible*>(table());
    return {owner->child(owner->childIndex(-1, m_column))};
}

QStringList CompanyCellAccessible::actionNames() const
{
    return isCheckBox() ? QStringList{ToggleActionName()} : QStringList{};
}

QString CompanyCellAccessible::localizedActionName(const QString& name) const
{
    return name == ToggleActionName() ? QStringLiteral("チェックの切り替え") : QString();
}

QString CompanyCellAccessible::localizedActionDescription(const QString& name) const
{
    return name == ToggleActionName() ? QStringLiteral("この会社を命令の対象にするかどうかを切り替えます。") : QString();
}

void CompanyCellAccessible::doAction(const QString& name)
{
    // isCheckBox looks at the numbers alone, so isValid is needed to catch a row removed since the
    // cell was handed out.
    if (name == ToggleActionName() && isValid() && isCheckBox())
        m_table->ToggleRow(m_row);
}

QStringList CompanyCellAccessible::keyBindingsForAction(const QString& name) const
{
    return name == ToggleActionName() ? QStringList{QStringLiteral("space")} : QStringList{};
}
