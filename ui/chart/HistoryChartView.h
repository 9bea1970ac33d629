// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing of the history chart: company values above, funds and total income each below, over the months.
#pragma once

#include <QHash>
#include <QImage>
#include <QStaticText>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>

#include "ChartFrame.h"
#include "ChartLayout.h"
#include "ChartReadout.h"
#include "GameHistory.h"

class QPainter;

// Paints the frame laid out from the game's history, which it only reads. Everything but the
// pointer's readout is drawn once into a cached picture and drawn again only when the history,
// the size, the font or a series' visibility changes, so following the game costs one drawing a
// month and moving the pointer only the readout.
class HistoryChartView : public QWidget {
    Q_OBJECT

public:
    using MoneyText = ChartMoneyText;

    // Series 0..4 are the companies, then the funds and the total income.
    static constexpr int FundsSeries = ChartFrame::FundsSeries;
    static constexpr int TotalIncomeSeries = ChartFrame::TotalIncomeSeries;
    static constexpr int SeriesCount = ChartFrame::SeriesCount;

    // `money` formats the amounts of the pointer's readout, as the main window shows money.
    HistoryChartView(const GameHistory& history, MoneyText money, QWidget* parent = nullptr);

    static QString SeriesName(int series) { return ChartFrame::SeriesName(series); }
    static QColor SeriesColor(int series);

    // The history has changed: draw it afresh when next painted. Until then the chart shows
    // the history as it was when last told, axes, readout and all.
    void HistoryChanged();
    void SetSeriesVisible(int series, bool visible);
    bool IsSeriesVisible(int series) const { return m_visible[static_cast<std::size_t>(series)]; }

    // What the axes read at the current size and data, top to bottom and left to right: the
    // axis the series is drawn against (the same for every company; none for a hidden money
    // series), and the years.
    QStringList AxisLabels(int series) const;
    QStringList YearLabels() const;
    // Where month `index` of the history lies on the value pane's time axis, in widget pixels.
    QPoint PointOfMonth(int index) const;
    // The pointer's readout, one line each: the month, then every shown series with its amount;
    // empty while the pointer is off the chart.
    QString HoverText() const;

    QSize sizeHint() const override { return {720, 460}; }
    QSize minimumSizeHint() const override { return {240, 220}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const ChartFrame& frame() const;
    void invalidate();
    void renderCache();
    void drawGrid(QPainter& painter, const ChartFrame& frame) const;
    void drawCompanies(const ChartFrame& frame);
    void drawMoney(const ChartFrame& frame);
    void makeMarkers(double size, qreal ratio);
    void drawReadout(QPainter& painter, const ChartReadout& readout) const;
    // The label laid out once: shaping Japanese text anew for every month would cost more than
    // drawing the lines.
    const QStaticText& label(const QString& text) const;
    int hoveredMonth() const;

    const GameHistory& m_history;
    MoneyText m_money;
    ChartSeriesShown m_visible{true, true, true, true, true, true, true};
    mutable ChartFrame m_frame;
    mutable bool m_laidOut = false; // m_frame shows the history, size, font and series
    QImage m_cache;                            // everything but the readout
    bool m_stale = true;                       // m_cache no longer shows the history, size or series
    std::optional<QPoint> m_pointer; // over the chart, in widget pixels
    mutable QHash<QString, QStaticText> m_labels; // laid out in the current font
    // The command marks, drawn once for each company: ▲ bought, ▼ sold, ● financed.
    std::array<std::array<QImage, 3>, CompanyCount> m_markers;
    double m_markerSize = 0; // half a marker's width, in logical pixels, that m_markers were drawn at
};
