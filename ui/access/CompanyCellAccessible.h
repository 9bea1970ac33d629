// SPDX-License-Identifier: GPL-3.0-or-later
// One cell of the company table, or one column caption, as a screen reader meets it.
#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class CompanyTable;

// A cell says what it means, not what it shows: "評価額 30227408円" for ￥30,227,408, "自社" for
// ○. The company's own cell (column 0) is the row's check box: it is checkable, checked with
// the row, and toggled by its action "toggle" (the name screen readers look for). Row −1 is the
// header row of column captions. The cell reads the table live, so it never goes stale.
class CompanyCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface, public QAccessibleActionInterface {
public:
    CompanyCellAccessible(CompanyTable* table, int row, int column);

    static QString ToggleActionName();

    // ---- QAccessibleInterface ----
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // ---- QAccessibleTableCellInterface ----
    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

    // ---- QAccessibleActionInterface ----
    QStringList actionNames() const override;
    QString localizedActionName(const QString& name) const override;
    QString localizedActionDescription(const QString& name) const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString& name) const override;

private:
    bool isCheckBox() const { return m_column == 0 && m_row >= 0; }

    QPointer<CompanyTable> m_table;
    int m_row;    // −1 for the column captions
    int m_column;
};
