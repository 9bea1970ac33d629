// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing of the history chart: company values above, funds and total income each below, over the months.
#include "HistoryChartView.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "ChartLinePainter.h"

namespace {

// Drawn on white whatever the desktop's colours, so the series colours read the same everywhere.
const QColor Background(255, 255, 255);
const QColor TextColour(51, 51, 51); // told apart from the funds' black
const QColor TitleColour(27, 58, 102);
const QColor BorderColour(154, 164, 176);
const QColor GridColour(216, 221, 227);
const QColor GuideColour(236, 239, 242);
const QColor ZeroColour(96, 104, 112);

// Told apart also by readers with a colour vision deficiency (the Okabe-Ito palette).
const QColor SeriesColours[HistoryChartView::SeriesCount] = {
    QColor(0, 114, 178),   // A社 blue
    QColor(213, 94, 0),    // B社 vermilion
    QColor(0, 158, 115),   // C社 bluish green
    QColor(204, 121, 167), // D社 reddish purple
    QColor(230, 159, 0),   // E社 orange
    QColor(0, 0, 0),       // 資金 black
    QColor(86, 180, 233),  // 総月収 sky blue
};

// Both widths are in logical pixels; ChartLinePainter scales them by the image's device pixel
// ratio.
constexpr double ThinLine = 1.4;
constexpr double BoldLine = 3.4; // while the player owns the company

QStringList Texts(const std::vector<ChartLabel>& labels)
{
    QStringList texts;
    for (const ChartLabel& label : labels)
        texts << label.Text;
    return texts;
}

QColor GridLineColour(ChartGridLine::Kind kind)
{
    switch (kind) {
    case ChartGridLine::Kind::Guide:
        return GuideColour;
    case ChartGridLine::Kind::Grid:
        return GridColour;
    case ChartGridLine::Kind::Zero:
        return ZeroColour;
    }
    return GridColour;
}

QPen LinePen(const QColor& colour, double width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

HistoryChartView::HistoryChartView(const GameHistory& history, MoneyText money, QWidget* parent)
    : QWidget(parent), m_history(history), m_money(std::move(money))
{
    setObjectName(QStringLiteral("HistoryChartView"));
    setAccessibleName(QStringLiteral("評価額と資金の推移"));
    // Without tracking, Qt sends move events only while a button is held, and the readout would
    // not follow the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent); // the cached picture covers every pixel
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The index is not checked: series must lie from 0 to SeriesCount - 1.
QColor HistoryChartView::SeriesColor(int series)
{
    return SeriesColours[series];
}

// ---- Keeping up ----------------------------------------------------------------------------

void HistoryChartView::HistoryChanged()
{
    invalidate();
}

void HistoryChartView::SetSeriesVisible(int series, bool visible)
{
    if (m_visible[static_cast<std::size_t>(series)] == visible)
        return;
    m_visible[static_cast<std::size_t>(series)] = visible;
    invalidate();
}

// The layout and the picture have separate flags because a query such as AxisLabels can renew the
// layout before the next paint, while the picture is still out of date. update() only schedules a
// paint, so several changes in a row cost one redraw.
void HistoryChartView::invalidate()
{
    m_laidOut = false;
    m_stale = true;
    update();
}

void HistoryChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    invalidate();
}

void HistoryChartView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The cached labels were laid out in the old font, and their sizes feed the layout, so
        // they must go before it is worked out again.
        m_labels.clear();
        invalidate();
    }
}

void HistoryChartView::mouseMoveEvent(QMouseEvent* event)
{
    // The cached picture stays valid here: the repaint copies it and draws the readout anew on
    // top.
    m_pointer = event->position().toPoint();
    update();
}

void HistoryChartView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_pointer.reset();
    update();
}

// ---- Layout --------------------------------------------------------------------------------

const ChartFrame& HistoryChartView::frame() const
{
    if (!m_laidOut) {
        // The arithmetic of the layout right after Qt's drawing (see ChartLinePainter).
        ChartLinePainter::ClearWideVectorState();
        // Texts are measured through label(), so the layout uses the sizes of the very objects
        // drawGrid later draws, and each text is laid out once for both.
        const ChartTextMetrics metrics{QFontMetricsF(font()).height(),
                                       [this](const QString& text) { return label(text).size(); }};
        // The old frame is moved into the call, so nothing reached from here may read m_frame
        // until the new one is assigned.
        m_frame = LayOutChart(m_history.Months(), m_visible, size(), metrics, std::move(m_frame));
        m_laidOut = true;
    }
    return m_frame;
}

QStringList HistoryChartView::AxisLabels(int series) const
{
    const ChartFrame& current = frame();
    // The companies share one pane, marked -1, while funds and total income are looked up under
    // their own series number.
    const int holding = series < CompanyCount ? -1 : series;
    for (const ChartPane& pane : current.Panes)
        if (pane.Series == holding)
            return Texts(pane.Labels);
    return {};
}

QStringList HistoryChartView::YearLabels() const
{
    return Texts(frame().YearLabels);
}

// The height is the middle of the first pane, so the frame must have at least one pane even when
// the history is empty.
QPoint HistoryChartView::PointOfMonth(int index) const
{
    const ChartFrame& current = frame();
    return QPointF(current.X(index), current.Panes.front().Plot.center().y()).toPoint();
}

// ---- Drawing -------------------------------------------------------------------------------

void HistoryChartView::paintEvent(QPaintEvent*)
{
    // The ratio is compared on every paint because it can change without a resize, for instance
    // when the window moves to another screen.
    if (m_stale || m_cache.devicePixelRatio() != devicePixelRatioF())
        renderCache();
    QPainter painter(this);
    painter.drawImage(0, 0, m_cache);
    // The readout goes on the widget and not into m_cache, so moving the pointer never forces the
    // chart to be redrawn. A month of 0 or more also implies that m_pointer holds a value, which
    // the dereference below relies on.
    if (const int month = hoveredMonth(); month >= 0) {
        const QFontMetricsF metrics(font());
        drawReadout(painter, ReadOutMonth(frame(), m_history.Months()[static_cast<std::size_t>(month)], month, m_visible,
                                          m_money, *m_pointer, size(), metrics.height(),
                                          [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }));
    }
}

// Paints from back to front: background, grid and labels, money lines, then company lines. The
// image is replaced only when its pixel size or ratio changes; otherwise it is refilled, and the
// fill must come first because the lines blend with what is already there.
void HistoryChartView::renderCache()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    // Opaque, so showing it is a plain copy; and kept from month to month, so a month costs no
    // fresh memory.
    if (m_cache.size() != pixels || m_cache.devicePixelRatio() != ratio) {
        m_cache = QImage(pixels, QImage::Format_RGB32);
        m_cache.setDevicePixelRatio(ratio);
    }
    m_cache.fill(Background);
    m_stale = false;
    const ChartFrame& current = frame();
    {
        // This painter lives in its own block so that it has ended before drawMoney and
        // drawCompanies write to the pixels directly and open painters of their own; an image
        // takes only one active painter at a time.
        QPainter painter(&m_cache);
        painter.setFont(font());
        drawGrid(painter, current);
    }
    drawMoney(current);
    drawCompanies(current);
}

// The order matters where things cross: year guides lie under the money grid lines, both lie under
// the pane borders, and the texts come last.
void HistoryChartView::drawGrid(QPainter& painter, const ChartFrame& frame) const
{
    // The years across every pane.
    painter.setPen(QPen(GuideColour, 1));
    for (const double x : frame.YearLines)
        for (const ChartPane& pane : frame.Panes)
            painter.drawLine(QPointF(x, pane.Plot.top()), QPointF(x, pane.Plot.bottom()));

    for (const ChartPane& pane : frame.Panes) {
        for (const ChartGridLine& line : pane.Grid) {
            painter.setPen(QPen(GridLineColour(line.Style), 1));
            painter.drawLine(QPointF(pane.Plot.left(), line.Y), QPointF(pane.Plot.right(), line.Y));
        }
    }

    painter.setPen(QPen(BorderColour, 1));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its outline, so moving the rectangle out by half a pixel puts the
    // one-pixel border around the plot and not over its edge.
    for (const ChartPane& pane : frame.Panes)
        painter.drawRect(pane.Plot.adjusted(-0.5, -0.5, 0.5, 0.5));

    painter.setPen(TextColour);
    for (const ChartPane& pane : frame.Panes)
        for (const ChartLabel& text : pane.Labels)
            painter.drawStaticText(text.At, label(text.Text));
    for (const ChartLabel& text : frame.YearLabels)
        painter.drawStaticText(text.At, label(text.Text));

    painter.setPen(TitleColour);
    for (const ChartPane& pane : frame.Panes)
        painter.drawStaticText(pane.Title.At, label(pane.Title.Text));
}

// Draws each company's three marks once, so that drawCompanies only has to copy images. All of
// them are made together, so checking the first one for size and ratio stands for the whole set.
void HistoryChartView::makeMarkers(double size, qreal ratio)
{
    if (size == m_markerSize && !m_markers[0][0].isNull() && m_markers[0][0].devicePixelRatio() == ratio)
        return;
    m_markerSize = size;
    // The farthest tip lies 1.2 times size from the centre, and the extra 2 leaves room for the
    // outline. A size of 5 gives a side of 15, with the tip 6 from the centre and 7.5 available.
    const double side = std::ceil(size * 2.6 + 2);
    const QPointF at(side / 2, side / 2);
    for (int c = 0; c < CompanyCount; ++c) {
        for (int kind = 0; kind < 3; ++kind) {
            QImage& marker = m_markers[c][kind];
            marker = QImage(QSizeF(side * ratio, side * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            marker.setDevicePixelRatio(ratio);
            marker.fill(Qt::transparent);
            QPainter painter(&marker);
            painter.setRenderHint(QPainter::Antialiasing);
            // The outline in the background colour sets a mark apart from the line of the same
            // colour beneath it.
            painter.setPen(QPen(Background, 1));
            painter.setBrush(SeriesColours[c]);
            // Y grows downwards, so subtracting from it makes the bought triangle point up, and
            // the sold one below points down.
            if (kind == 0) // bought
                painter.drawPolygon(QPolygonF{{at.x(), at.y() - size * 1.2}, {at.x() - size, at.y() + size * 0.6},
                                              {at.x() + size, at.y() + size * 0.6}});
            else if (kind == 1) // sold
                painter.drawPolygon(QPolygonF{{at.x(), at.y() + size * 1.2}, {at.x() - size, at.y() - size * 0.6},
                                              {at.x() + size, at.y() - size * 0.6}});
            else // financed
                painter.drawEllipse(at, size * 0.8, size * 0.8);
        }
    }
}

void HistoryChartView::drawCompanies(const ChartFrame& frame)
{
    if (frame.Months == 0)
        return;
    makeMarkers(frame.MarkSize, m_cache.devicePixelRatio());
    // Every company's line lies in the value pane: one clip, one painter for all of them.
    const auto companies = frame.Lines.begin() + CompanyCount;
    // The clip is taken from the first company line that has points. If none has any, it stays an
    // empty rectangle and the loop below draws no line.
    const auto shown = std::find_if(frame.Lines.begin(), companies, [](const ChartLine& line) { return !line.Points.empty(); });
    const QRectF clip = shown != companies ? shown->Clip : QRectF();
    // This object keeps a raw pointer to the image's pixels, so m_cache must not be replaced or
    // reallocated before the last Draw.
    ChartLinePainter lines(m_cache, clip);
    for (int c = 0; c < CompanyCount; ++c) {
        const ChartLine& line = frame.Lines[static_cast<std::size_t>(c)];
        if (line.Points.empty())
            continue;
        // Thin and Bold choose stretches of the same points, one flag for the stretch after each
        // point. Draw takes an empty list to mean every stretch, so "none" has to be given as
        // flags that are all zero.
        lines.Draw(line.Points, line.Thin, ThinLine, SeriesColours[c]);
        lines.Draw(line.Points, line.Bold, BoldLine, SeriesColours[c]);
    }

    // Over the lines: the marks, then the current month's dots.
    QPainter painter(&m_cache);
    // The clip also holds for the dots further down, so a mark or dot at the edge of the pane is
    // cut off there.
    painter.setClipRect(clip);
    // At whole device pixels a mark is copied as it is; anywhere else it would be resampled.
    const qreal ratio = m_cache.devicePixelRatio();
    // The size is read back from the image because whole pixels can make it differ from the side
    // asked for: 15 at a ratio of 1.25 is 18.75 pixels, rounded to 19, which is 15.2 logical
    // pixels.
    const double markerSide = m_markers[0][0].deviceIndependentSize().width();
    for (const ChartMark& mark : frame.Marks) {
        const int kind = mark.Kind == MonthRecord::Bought ? 0 : mark.Kind == MonthRecord::Sold ? 1 : 2;
        const QPointF at = mark.Centre - QPointF(markerSide / 2, markerSide / 2);
        // At a ratio of 1.5, an x of 10.3 is device pixel 15.45; it is rounded to 15 and handed
        // over as 10.
        painter.drawImage(QPointF(std::round(at.x() * ratio) / ratio, std::round(at.y() * ratio) / ratio),
                          m_markers[static_cast<std::size_t>(mark.Company)][static_cast<std::size_t>(kind)]);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int c = 0; c < CompanyCount; ++c) {
        const ChartLine& line = frame.Lines[static_cast<std::size_t>(c)];
        if (line.Points.empty())
            continue;
        // The last flag decides the size of the current month's dot, so Bold must not be empty
        // when Points has entries.
        const double radius = line.Bold.back() ? 3.5 : 2.5;
        painter.setBrush(SeriesColours[c]);
        painter.drawEllipse(line.Points.back(), radius, radius);
    }
}

void HistoryChartView::drawMoney(const ChartFrame& frame)
{
    // Total income under the funds, so the funds stay readable where both meet.
    constexpr std::array<int, 2> order{TotalIncomeSeries, FundsSeries};
    for (int series : order) {
        const ChartLine& line = frame.Lines[static_cast<std::size_t>(series)];
        // Each series brings its own clip, so each gets its own line painter. The empty list of
        // flags draws every stretch.
        if (!line.Points.empty())
            ChartLinePainter(m_cache, line.Clip).Draw(line.Points, {}, series == FundsSeries ? 2.0 : 1.6, SeriesColours[series]);
    }
    // Opened only after both lines are finished, so the dots lie over them. No clip is set, so a
    // dot at the edge of its pane is shown whole.
    QPainter painter(&m_cache);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int series : order) {
        const ChartLine& line = frame.Lines[static_cast<std::size_t>(series)];
        if (line.Points.empty())
            continue;
        painter.setBrush(SeriesColours[series]);
        painter.drawEllipse(line.Points.back(), 2.5, 2.5);
    }
}

// The reference points into m_labels, and a later call may clear or rearrange that cache. Use or
// copy the result before asking for another label.
const QStaticText& HistoryChartView::label(const QString& text) const
{
    auto found = m_labels.find(text);
    if (found == m_labels.end()) {
        // The amounts a game's axes ever show are a few hundred round numbers; this only keeps
        // the cache from growing without end.
        if (m_labels.size() > 512)
            m_labels.clear();
        QStaticText laidOut(text);
        // Set explicitly so that Qt does not examine the text for markup.
        laidOut.setTextFormat(Qt::PlainText);
        // Prepared for an untransformed painter with the widget's font; renderCache sets that same
        // font, so drawing can reuse this layout.
        laidOut.prepare(QTransform(), font());
        found = m_labels.insert(text, laidOut);
    }
    return *found;
}

// ---- The pointer's readout -----------------------------------------------------------------

int HistoryChartView::hoveredMonth() const
{
    // No pointer gives -1. Otherwise the layout is brought up to date first, so the answer fits
    // the current size and months.
    return m_pointer ? frame().MonthAt(*m_pointer) : -1;
}

QString HistoryChartView::HoverText() const
{
    const int month = hoveredMonth();
    if (month < 0)
        return {};
    QStringList texts;
    // The same lines that ReadOutMonth places in the box, so this text and the drawn readout
    // agree.
    for (const auto& [series, text] : ChartReadoutLines(m_history.Months()[static_cast<std::size_t>(month)], m_visible, m_money))
        texts << text;
    return texts.join(QLatin1Char('\n'));
}

// The box is drawn after the month's line and the dots, so it covers them where they meet. The
// painter works in the widget's logical pixels, as the readout's positions do.
void HistoryChartView::drawReadout(QPainter& painter, const ChartReadout& readout) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ZeroColour, 1, Qt::DashLine));
    for (const ChartPane& pane : frame().Panes)
        painter.drawLine(QPointF(readout.X, pane.Plot.top()), QPointF(readout.X, pane.Plot.bottom()));

    painter.setPen(QPen(Background, 1.5));
    for (const auto& [series, at] : readout.Dots) {
        painter.setBrush(SeriesColours[series]);
        painter.drawEllipse(at, 4, 4);
    }

    painter.setPen(QPen(BorderColour, 1));
    // An alpha of 240 out of 255 lets the chart show faintly through the box while the text stays
    // readable.
    painter.setBrush(QColor(255, 255, 255, 240));
    painter.drawRoundedRect(readout.Box, 4, 4);
    painter.setBrush(Qt::NoBrush);
    for (const ChartReadout::Row& row : readout.Rows) {
        // The date's row has series -1, which would index before the start of SeriesColours.
        if (row.Series >= 0) {
            painter.setPen(LinePen(SeriesColours[row.Series], 3));
            painter.drawLine(row.Swatch);
        }
        // Set again for every row because the swatch above leaves its own colour in the pen.
        painter.setPen(TextColour);
        painter.drawText(row.TextBox, Qt::AlignLeft | Qt::AlignVCenter, row.Text);
    }
}
