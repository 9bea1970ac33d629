// SPDX-License-Identifier: GPL-3.0-or-later
// The company table as a screen reader meets it: a table of named cells, each company's cell a check box.
#pragma once

#include <QAccessibleWidget>
#include <QHash>

class CompanyTable;

// Rows and columns as the table shows them, with the column captions as a header row: child
// (row + 1) × columns + column is the cell of that row and column, children 0 .. columns − 1 the
// captions, the numbering the tree view's own focus and selection events use. Each cell says
// what it means (its spoken text); the company's cell is checkable, toggled by its "toggle" action.
class CompanyTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit CompanyTableAccessible(CompanyTable* table);
    ~CompanyTableAccessible() override;

    // Makes every company table in the program reached through this interface.
    static void Install();

    // ---- QAccessibleInterface ----
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // ---- QAccessibleTableInterface ----
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {} // cells are read live, by row and column

    // The child number of a cell, the header row being row −1.
    int childIndex(int row, int column) const;

private:
    CompanyTable* table() const;

    mutable QHash<int, QAccessible::Id> m_cells; // child number -> registered cell interface
};
