// SPDX-License-Identifier: GPL-3.0-or-later
// The panels of the status bar, side by side from the left, each at least its design width.
#pragma once

#include <QList>
#include <QWidget>

class QLabel;

// A panel widens when its text needs more than its design width, so no amount is ever cut;
// when the window is too narrow for all of them, the panels on the right give way under the
// window's edge instead of being squeezed over each other. The row itself never asks the
// window to be wider.
class StatusPanelRow : public QWidget {
    Q_OBJECT

public:
    explicit StatusPanelRow(QWidget* parent = nullptr);

    // Adds a panel of this least width; panels are named StatusPanel0, StatusPanel1, ...
    QLabel* AddPanel(int designWidth, Qt::Alignment alignment);
    QLabel* Panel(int index) const { return m_panels.value(index).label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry {
        QLabel* label = nullptr;
        int designWidth = 0;
    };

    int widthOf(const Entry& entry) const;
    void arrange();

    QList<Entry> m_panels;
    static constexpr int Spacing = 2; // the gap between two panels
};
