// SPDX-License-Identifier: GPL-3.0-or-later
// The company table: a row per company with the check box that selects it for the next command.
#pragma once

#include <QList>
#include <QTreeWidget>

#include <array>

#include "Selection.h"
#include "TGameState.h"

class MoneyFormat;
class QAccessibleInterface;

// Row i always shows company i. The check boxes are the selection: only the player, a new game
// and the selection rules change them, never a month or a command. From the keyboard the
// arrows move along the rows and Space checks or unchecks the row under the cursor. The columns
// share the table's width in their design proportions, numbers right-aligned.
class CompanyTable : public QTreeWidget {
    Q_OBJECT

public:
    // `money` writes the amounts; it must outlive the table.
    CompanyTable(const MoneyFormat& money, QWidget* parent);

    // Empties the table and sets up the five rows under their captions, none checked or marked.
    void Rebuild();
    // Writes each company into its row, check boxes aside.
    void ShowCompanies(const TGameState& state);

    Selection Checked() const;
    void SetChecked(const Selection& rows);

    // ---- For a screen reader ----
    // What a cell means, to be heard: "A社", "自社" or "自社でない", "評価額 30227408円",
    // "月収 マイナス1209096円", "調子 プラス4". Empty before the row is first shown.
    QString SpokenCell(int row, int column) const;
    bool RowChecked(int row) const;
    void ToggleRow(int row);

    // The columns' widths in `available` pixels: shared in proportion to their design widths,
    // each at least its least width (its design width, or its texts' when wider); a column held
    // at its least width leaves the rest to the others, in proportion. Together exactly
    // `available`, unless the least widths need more, when each gets its least.
    static QList<int> ShareWidths(const QList<int>& designWidths, const QList<int>& leastWidths, int available);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void FitColumns();
    void ToggleCurrentRow();
    void SetSpokenCell(int row, int column, const QString& text);
    void TellCheckChanged(int row);
    void TellNamesChanged(int row);
    void TellFocusOnCurrentRow();
    QAccessibleInterface* accessibleCell(int row, int column);

    const MoneyFormat& m_money;
    std::array<bool, CompanyCount> m_toldChecked{}; // the check marks a screen reader was last told of
};
