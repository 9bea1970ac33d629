// SPDX-License-Identifier: GPL-3.0-or-later
// The panels of the status bar, side by side from the left, each at least its design width.
#pragma once

#include <QList>
#include <QWidget>

class QLabel;

// A panel widens when its text needs more than its design width, so no amount is ever cut.
// When the row is narrower than the design widths, the panels give up the room their texts do
// not use; the row's least width is what the texts themselves need, so every panel stays whole
// and in sight at every width the window allows.
class StatusPanelRow : public QWidget {
    Q_OBJECT

public:
    explicit StatusPanelRow(QWidget* parent = nullptr);

    // Adds a panel of this least width; panels are named StatusPanel0, StatusPanel1, ...
    QLabel* AddPanel(int designWidth, Qt::Alignment alignment);
    QLabel* Panel(int index) const { return m_panels.value(index).label; }

    // The widths of panels side by side in `available` pixels: each at its design width (or its
    // text's, when wider) while there is room, then down towards its text's width, each giving
    // up the same share of its spare room; never below its text's width.
    static QList<int> FitWidths(const QList<int>& designWidths, const QList<int>& textWidths, int available);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The width the texts need has changed: the window may have to grow to show them all.
    void LeastWidthChanged();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry {
        QLabel* label = nullptr;
        int designWidth = 0;
    };

    int widthOf(const Entry& entry) const;
    int textWidthOf(const Entry& entry) const;
    void arrange();

    QList<Entry> m_panels;
    int m_leastWidth = 0;
    static constexpr int Spacing = 2; // the gap between two panels
};
