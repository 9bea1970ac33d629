// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing of the history chart: company values above, funds and total income below, over the months.
#include "HistoryChartView.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "ChartLinePainter.h"
#include "GameDateText.h"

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

constexpr double ThinLine = 1.4;
constexpr double BoldLine = 3.4; // while the player owns the company

// Drops the ticks without a label, which are drawn as lines but have no text to report.
QStringList Labels(const std::vector<AxisTick>& ticks)
{
    QStringList labels;
    for (const AxisTick& tick : ticks)
        if (!tick.Label.isEmpty())
            labels << tick.Label;
    return labels;
}

QPen LinePen(const QColor& colour, double width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

// The formatter is kept for the amounts in the readout.
HistoryChartView::HistoryChartView(const GameHistory& history, MoneyText money, QWidget* parent)
    : QWidget(parent), m_history(history), m_money(std::move(money))
{
    setObjectName(QStringLiteral("HistoryChartView"));
    setAccessibleName(QStringLiteral("評価額と資金の推移"));
    // Without tracking, Qt sends move events only while a button is held, and the readout would
    // not follow a resting hand.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent); // the cached picture covers every pixel
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Companies are counted from 0, so series 2 gives u'A' + 2, which reads "C社".
QString HistoryChartView::SeriesName(int series)
{
    if (series == FundsSeries)
        return QStringLiteral("資金");
    if (series == TotalIncomeSeries)
        return QStringLiteral("総月収");
    // The companies are named after their row, "A社" to "E社", like the game names them.
    return QChar(u'A' + series) + QStringLiteral("社");
}

// The index is not checked; it must be from 0 to SeriesCount - 1.
QColor HistoryChartView::SeriesColor(int series)
{
    return SeriesColours[series];
}

// ---- Keeping up ----------------------------------------------------------------------------

void HistoryChartView::HistoryChanged()
{
    // Has to be called after a change to the history, since neither the cached frame nor the
    // cached picture compares itself with it. The axes go too, as a new month can stretch them.
    invalidate();
}

void HistoryChartView::SetSeriesVisible(int series, bool visible)
{
    if (m_visible[series] == visible)
        return;
    m_visible[series] = visible;
    invalidate();
}

// Only marks things as out of date. The frame is rebuilt when next asked for and the picture at
// the next paint, so several calls in a row cost one redraw.
void HistoryChartView::invalidate()
{
    m_frame.reset();
    m_stale = true;
    update();
}

void HistoryChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Both the layout and the size of the picture follow the widget's size.
    invalidate();
}

void HistoryChartView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The labels are laid out in the old font and looked up by text alone, so they must go
        // before the frame is measured again. The marks need no such step: makeMarkers() notices a
        // new size itself.
        m_labels.clear();
        invalidate();
    }
}

void HistoryChartView::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer = event->position().toPoint();
    // A plain update, not invalidate(): the cached picture stays and just the readout over it
    // changes.
    update();
}

void HistoryChartView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_pointer.reset();
    update();
}

// ---- Layout --------------------------------------------------------------------------------

double HistoryChartView::Frame::valueY(double yen) const
{
    // Equal factors take equal heights: on an axis from 1024 to 4096, a value of 2048 gives (11 -
    // 10) / 2 = 0.5, the middle of the pane. Amounts below 1 count as 1, because the logarithm of
    // zero or less is no usable height.
    const double share = (std::log2(std::max(1.0, yen)) - logLow) / logSpan;
    return valuePlot.bottom() - share * valuePlot.height();
}

double HistoryChartView::Frame::moneyY(double yen) const
{
    // Linear and able to go below zero: on an axis from -100 to 300, an amount of 0 gives 100 /
    // 400 = 0.25, a quarter of the way up.
    const double share = (yen - money.Low) / (money.High - money.Low);
    return moneyPlot.bottom() - share * moneyPlot.height();
}

// Builds the layout on first use after invalidate() and keeps it, so painting, hovering and the
// label lists share the same numbers. The reference holds until the next invalidate().
const HistoryChartView::Frame& HistoryChartView::frame() const
{
    if (!m_frame)
        m_frame = buildFrame();
    return *m_frame;
}

// The order matters: the heights decide how many labels fit, the fitted scales decide how wide the
// labels are, and that width decides what is left for the plots and the years.
HistoryChartView::Frame HistoryChartView::buildFrame() const
{
    Frame frame;
    const auto months = m_history.Months();
    const QFontMetricsF metrics(font());
    const double line = metrics.height();

    // Top to bottom: the value pane's title, the value pane, the money pane's title, the money
    // pane, the years. The value pane gets the larger share: it holds five lines.
    const double top = line + 6;
    const double gap = line + 14;
    const double bottom = line + 8;
    const double yearWidth = label(QStringLiteral("2000年")).size().width();
    const double right = std::ceil(yearWidth / 2) + 8; // room for the last year's label
    // The lower limit keeps the panes from getting a zero or negative height in a very small
    // widget.
    const double panes = std::max(40.0, height() - top - gap - bottom);
    // With 300 pixels for both panes, the values get 180 and the money 120.
    const double valueHeight = std::round(panes * 0.6);
    const double moneyHeight = panes - valueHeight;
    const auto labelsFitting = [&](double paneHeight) { return std::max(2, static_cast<int>(paneHeight / (line * 2.2))); };

    ChartLinePainter::ClearWideVectorState();
    // Infinity gives way to the first value met. It never reaches the scale, as fitting is skipped
    // when no value was seen.
    double smallestValue = std::numeric_limits<double>::infinity();
    double largestValue = 0;
    // Starting both ends at 0 keeps zero on the money axis: funds between 50 and 80 are fitted as
    // 0 to 80, and a total income of -20 widens that to -20 to 80.
    double smallestMoney = 0;
    double largestMoney = 0;
    for (const MonthRecord& month : months) {
        for (int c = 0; c < CompanyCount; ++c) {
            if (!m_visible[c])
                continue;
            smallestValue = std::min(smallestValue, month.Companies[c].Value);
            largestValue = std::max(largestValue, month.Companies[c].Value);
            // Set inside the loops, so it stays false both for an empty history and when no
            // company is visible.
            frame.hasValues = true;
        }
        if (m_visible[FundsSeries]) {
            smallestMoney = std::min(smallestMoney, month.Funds);
            largestMoney = std::max(largestMoney, month.Funds);
            frame.hasMoney = true;
        }
        if (m_visible[TotalIncomeSeries]) {
            smallestMoney = std::min(smallestMoney, month.TotalIncome);
            largestMoney = std::max(largestMoney, month.TotalIncome);
            frame.hasMoney = true;
        }
    }
    if (frame.hasValues)
        frame.values = FitLogScale(smallestValue, largestValue, labelsFitting(valueHeight));
    // Taken after the fitting, and also when it was skipped; the scale the frame started with is
    // then used. valueY() relies on both numbers.
    frame.logLow = std::log2(frame.values.Low);
    frame.logSpan = std::log2(frame.values.High) - frame.logLow;
    if (frame.hasMoney)
        frame.money = FitLinearScale(smallestMoney, largestMoney, labelsFitting(moneyHeight));

    // Starting from a typical wide amount keeps the left edge still while the labels are narrower;
    // a wider one moves it.
    double labelWidth = label(QStringLiteral("1000万")).size().width();
    for (const AxisTick& tick : frame.values.Ticks)
        labelWidth = std::max(labelWidth, label(tick.Label).size().width());
    for (const AxisTick& tick : frame.money.Ticks)
        labelWidth = std::max(labelWidth, label(tick.Label).size().width());
    // Of the 12 pixels, 6 separate the labels from the plot, as in drawGrid(), and 6 stay free at
    // the widget's edge.
    const double left = std::ceil(labelWidth) + 12;
    const double plotWidth = std::max(40.0, width() - left - right);

    frame.valuePlot = QRectF(left, top, plotWidth, valueHeight);
    // Same left edge and width as the value pane, so a month stands at the same x in both.
    frame.moneyPlot = QRectF(left, top + valueHeight + gap, plotWidth, moneyHeight);
    // The axis spans at least 12 months, so a young game does not stretch over the whole width and
    // the divisions by lastIndex never meet zero. With 5 months it ends at index 12, with 30
    // months at 29.
    frame.lastIndex = std::max<int>(12, static_cast<int>(months.size()) - 1);
    const std::chrono::year_month first = months.empty() ? std::chrono::year{2001} / std::chrono::January
                                                         : months.front().Month;
    // Passes on the width of one month, 50 pixels for a plot of 600 over 12 months, and the room a
    // year label wants, with one line height as spacing.
    frame.years = YearTicks(first, frame.lastIndex, plotWidth / frame.lastIndex, yearWidth + line);
    return frame;
}

QStringList HistoryChartView::ValueAxisLabels() const
{
    // A copy is reversed, so the ticks in the shared frame keep their order.
    std::vector<AxisTick> ticks = frame().values.Ticks;
    std::reverse(ticks.begin(), ticks.end());
    return Labels(ticks);
}

QStringList HistoryChartView::MoneyAxisLabels() const
{
    std::vector<AxisTick> ticks = frame().money.Ticks;
    std::reverse(ticks.begin(), ticks.end());
    return Labels(ticks);
}

QStringList HistoryChartView::YearLabels() const
{
    return Labels(frame().years);
}

QPoint HistoryChartView::PointOfMonth(int index) const
{
    const Frame& current = frame();
    // The height is the middle of the value pane, which lies inside the area that hoveredMonth()
    // accepts.
    return QPointF(current.x(index), current.valuePlot.center().y()).toPoint();
}

// ---- Drawing -------------------------------------------------------------------------------

void HistoryChartView::paintEvent(QPaintEvent*)
{
    // The pixel ratio is compared here because a move to another screen can change it without
    // passing through invalidate(). The frame can stay, being in logical pixels.
    if (m_stale || m_cache.devicePixelRatio() != devicePixelRatioF())
        renderCache();
    QPainter painter(this);
    painter.drawImage(0, 0, m_cache);
    // Drawn on the widget and not into the cache, so there is nothing to erase when the pointer
    // moves on.
    if (const int month = hoveredMonth(); month >= 0)
        drawReadout(painter, frame(), month);
}

void HistoryChartView::renderCache()
{
    const qreal ratio = devicePixelRatioF();
    // The picture is in device pixels: a widget of 400 by 300 at a ratio of 1.5 needs 600 by 450.
    // With the ratio set on the image, drawing still uses the widget's coordinates.
    const QSize pixels = size() * ratio;
    // Opaque, so showing it is a plain copy; and kept from month to month, so a month costs no
    // fresh memory.
    if (m_cache.size() != pixels || m_cache.devicePixelRatio() != ratio) {
        m_cache = QImage(pixels, QImage::Format_RGB32);
        m_cache.setDevicePixelRatio(ratio);
    }
    // The image is reused, so the previous drawing has to be covered completely first.
    m_cache.fill(Background);
    m_stale = false;
    const Frame& current = frame();
    {
        // The inner block ends this painter before drawMoney() and drawCompanies() open their own,
        // since Qt allows one active painter per image. The grid comes first so that the lines lie
        // over it.
        QPainter painter(&m_cache);
        painter.setFont(font());
        drawGrid(painter, current);
    }
    drawMoney(current);
    drawCompanies(current);
}

void HistoryChartView::drawGrid(QPainter& painter, const Frame& frame) const
{
    const double line = QFontMetricsF(font()).height();
    // Right-aligned 6 pixels left of the plots and centred on y. It serves both panes, as they
    // share their left edge.
    const auto axisLabel = [&](double y, const QString& text) {
        const QStaticText& laidOut = label(text);
        painter.drawStaticText(QPointF(frame.valuePlot.left() - 6 - laidOut.size().width(), y - laidOut.size().height() / 2),
                               laidOut);
    };

    // The years across both panes.
    painter.setPen(QPen(GuideColour, 1));
    for (const AxisTick& tick : frame.years) {
        // Puts the line in the middle of a pixel: 120.3 becomes 120.5.
        const double x = std::round(frame.x(tick.Value)) + 0.5;
        painter.drawLine(QPointF(x, frame.valuePlot.top()), QPointF(x, frame.valuePlot.bottom()));
        painter.drawLine(QPointF(x, frame.moneyPlot.top()), QPointF(x, frame.moneyPlot.bottom()));
    }

    for (const AxisTick& tick : frame.values.Ticks) {
        const double y = std::round(frame.valueY(tick.Value)) + 0.5;
        // Ticks without a label get the fainter colour, so the labelled amounts stand out.
        painter.setPen(QPen(tick.Label.isEmpty() ? GuideColour : GridColour, 1));
        painter.drawLine(QPointF(frame.valuePlot.left(), y), QPointF(frame.valuePlot.right(), y));
    }
    for (const AxisTick& tick : frame.money.Ticks) {
        const double y = std::round(frame.moneyY(tick.Value)) + 0.5;
        // The darker line at zero shows where the funds or the income turn negative.
        painter.setPen(QPen(tick.Value == 0 ? ZeroColour : GridColour, 1));
        painter.drawLine(QPointF(frame.moneyPlot.left(), y), QPointF(frame.moneyPlot.right(), y));
    }

    painter.setPen(QPen(BorderColour, 1));
    painter.setBrush(Qt::NoBrush);
    // Moved out by half a pixel, so the border runs around the plot and not over its edge.
    painter.drawRect(frame.valuePlot.adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.drawRect(frame.moneyPlot.adjusted(-0.5, -0.5, 0.5, 0.5));

    painter.setPen(TextColour);
    for (const AxisTick& tick : frame.values.Ticks)
        if (!tick.Label.isEmpty())
            axisLabel(frame.valueY(tick.Value), tick.Label);
    for (const AxisTick& tick : frame.money.Ticks)
        axisLabel(frame.moneyY(tick.Value), tick.Label);
    for (const AxisTick& tick : frame.years) {
        const QStaticText& laidOut = label(tick.Label);
        painter.drawStaticText(QPointF(frame.x(tick.Value) - laidOut.size().width() / 2, frame.moneyPlot.bottom() + 3), laidOut);
    }

    painter.setPen(TitleColour);
    painter.drawStaticText(QPointF(frame.valuePlot.left(), frame.valuePlot.top() - line - 3), label(QStringLiteral("評価額（対数目盛）")));
    painter.drawStaticText(QPointF(frame.moneyPlot.left(), frame.moneyPlot.top() - line - 3), label(QStringLiteral("資金・総月収")));
}

// Draws the three kinds of mark once per company, to be copied wherever a command was given. They
// are drawn again only when their size or the pixel ratio changes; the null test covers the first
// call.
void HistoryChartView::makeMarkers(double size, qreal ratio)
{
    if (size == m_markerSize && !m_markers[0][0].isNull() && m_markers[0][0].devicePixelRatio() == ratio)
        return;
    m_markerSize = size;
    // The tip of a triangle lies 1.2 sizes from the centre, so 2.4 sizes would just hold it; the
    // rest is room for the outline. A size of 6 gives a side of 18, with the tip 7.2 from a centre
    // at 9.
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
            // The outline in the background colour sets a mark off from the line of the same
            // colour beneath it.
            painter.setPen(QPen(Background, 1));
            painter.setBrush(SeriesColours[c]);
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

void HistoryChartView::drawCompanies(const Frame& frame)
{
    const auto months = m_history.Months();
    if (months.empty())
        return;
    // Follows the font: a line height of 15 gives 5.7, while one of 10 would give 3.8 and is
    // raised to 4.
    const double mark = std::max(4.0, QFontMetricsF(font()).height() * 0.38); // half a mark's width
    makeMarkers(mark, m_cache.devicePixelRatio());
    const double markerSide = m_markers[0][0].deviceIndependentSize().width();
    const QPointF markerCentre(markerSide / 2, markerSide / 2);
    ChartLinePainter lines(m_cache, frame.valuePlot.adjusted(-6, -6, 6, 6));
    // These buffers are members so that their memory is reused between companies and redraws. The
    // loop below overwrites their full length for each visible company.
    m_points.resize(months.size());
    m_owned.resize(months.size());
    m_notOwned.resize(months.size());
    ChartLinePainter::ClearWideVectorState();
    // What the painter draws over the lines: the marks, then the current month's dots.
    std::vector<std::pair<QPointF, const QImage*>> markers;
    // Collected while the lines are drawn and painted afterwards, so no later company's line can
    // cover another's mark or dot.
    std::vector<std::tuple<QPointF, QColor, double>> currents;

    for (int c = 0; c < CompanyCount; ++c) {
        if (!m_visible[c])
            continue;
        for (std::size_t i = 0; i < months.size(); ++i) {
            m_points[i] = QPointF(frame.x(static_cast<double>(i)), frame.valueY(months[i].Companies[c].Value));
            // The line from month i on is bold when the company was the player's as month i ended.
            m_owned[i] = months[i].Companies[c].Owned;
            // The two masks are opposites, so a stretch of line is drawn either thin or bold. With
            // ownership no, yes, yes, no, the first stretch is thin and the next two are bold.
            m_notOwned[i] = !m_owned[i];
        }
        lines.Draw(m_points, m_notOwned, ThinLine, SeriesColours[c]);
        lines.Draw(m_points, m_owned, BoldLine, SeriesColours[c]);

        // The commands where they were given. Marks closer than half a mark's width would only
        // pile up on one another, so only the first of such a crowd is drawn.
        constexpr std::array<MonthRecord::Mark, 3> kinds{MonthRecord::Bought, MonthRecord::Sold, MonthRecord::Financed};
        // Far to the left of the plot, so the first mark of each kind passes the distance test.
        std::array<double, 3> lastX{-1e9, -1e9, -1e9};
        for (std::size_t i = 0; i < months.size(); ++i) {
            const std::uint8_t marks = months[i].Companies[c].Marks;
            for (std::size_t kind = 0; marks != 0 && kind < kinds.size(); ++kind) {
                // The distance counts from the last mark drawn, not the last one given. With a
                // limit of 5.7 and purchases at 10, 12 and 16, the one at 12 is left out and the
                // one at 16 is drawn. Kinds are compared separately, so a sale close to a purchase
                // still shows.
                if (!(marks & kinds[kind]) || m_points[i].x() - lastX[kind] < mark)
                    continue;
                lastX[kind] = m_points[i].x();
                // The image's top left corner is stored, hence the shift by its centre. The
                // pointer leads into m_markers, which must not be remade before the drawing below.
                markers.emplace_back(m_points[i] - markerCentre, &m_markers[c][kind]);
            }
        }
        const double radius = months.back().Companies[c].Owned ? 3.5 : 2.5;
        currents.emplace_back(m_points.back(), SeriesColours[c], radius);
    }

    QPainter painter(&m_cache);
    // The 6 extra pixels let a dot on the plot's edge, with a radius of 3.5 at most, show whole.
    painter.setClipRect(frame.valuePlot.adjusted(-6, -6, 6, 6));
    // At whole device pixels a mark is copied as it is; anywhere else it would be resampled.
    const qreal ratio = m_cache.devicePixelRatio();
    // At a ratio of 1.5, an x of 10.3 is 15.45 device pixels, which rounds to 15 and goes back to
    // 10.0.
    for (const auto& [at, marker] : markers)
        painter.drawImage(QPointF(std::round(at.x() * ratio) / ratio, std::round(at.y() * ratio) / ratio), *marker);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const auto& [at, colour, radius] : currents) {
        painter.setBrush(colour);
        painter.drawEllipse(at, radius, radius);
    }
}

// Works like drawCompanies() and shares its m_points buffer, so the two have to run one after the
// other.
void HistoryChartView::drawMoney(const Frame& frame)
{
    const auto months = m_history.Months();
    if (months.empty())
        return;
    ChartLinePainter lines(m_cache, frame.moneyPlot.adjusted(-4, -4, 4, 4));
    m_points.resize(months.size());
    ChartLinePainter::ClearWideVectorState();
    std::vector<std::pair<QPointF, QColor>> currents; // the current month's dots, drawn last
    // Total income under the funds, so the funds stay readable where both meet.
    for (int series : {TotalIncomeSeries, FundsSeries}) {
        if (!m_visible[series])
            continue;
        for (std::size_t i = 0; i < months.size(); ++i) {
            const double yen = series == FundsSeries ? months[i].Funds : months[i].TotalIncome;
            m_points[i] = QPointF(frame.x(static_cast<double>(i)), frame.moneyY(yen));
        }
        lines.Draw(m_points, {}, series == FundsSeries ? 2.0 : 1.6, SeriesColours[series]);
        // The dot stands at the newest month, which on a short history lies well left of the
        // plot's right edge.
        currents.emplace_back(m_points.back(), SeriesColours[series]);
    }
    QPainter painter(&m_cache);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const auto& [at, colour] : currents) {
        painter.setBrush(colour);
        painter.drawEllipse(at, 2.5, 2.5);
    }
}

// Keeps laid-out texts so that a redraw need not shape them again. A later call may empty the
// cache, so use the returned reference before asking for another label.
const QStaticText& HistoryChartView::label(const QString& text) const
{
    auto found = m_labels.find(text);
    if (found == m_labels.end()) {
        // The amounts a game's axes ever show are a few hundred round numbers; this only keeps
        // the cache from growing without end.
        if (m_labels.size() > 512)
            m_labels.clear();
        QStaticText laidOut(text);
        // Otherwise Qt would guess from the content whether the text is rich text.
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), font());
        found = m_labels.insert(text, laidOut);
    }
    return *found;
}

// ---- The pointer's readout -----------------------------------------------------------------

int HistoryChartView::hoveredMonth() const
{
    // -1 means that there is no readout. Ruling out an empty history here also keeps the upper
    // limit of the clamp below from falling under 0.
    if (!m_pointer || m_history.empty())
        return -1;
    const Frame& current = frame();
    const QPointF at = *m_pointer;
    // Reaches 6 pixels past both sides, so the first and last month are easy to hit, and includes
    // the gap between the panes.
    if (at.x() < current.valuePlot.left() - 6 || at.x() > current.valuePlot.right() + 6 ||
        at.y() < current.valuePlot.top() || at.y() > current.moneyPlot.bottom())
        return -1;
    // Finds the nearest month: with 600 pixels for 12 months, a pointer 130 pixels in gives 2.6
    // and so month 3.
    const double month = (at.x() - current.valuePlot.left()) * current.lastIndex / current.valuePlot.width();
    // The axis can be longer than the history; with 5 months, pointing further right stays on
    // index 4.
    return std::clamp(static_cast<int>(std::lround(month)), 0, static_cast<int>(m_history.size()) - 1);
}

// The index must lie within the history. Both the drawn box and HoverText() use these lines, so
// they agree on the wording.
std::vector<std::pair<int, QString>> HistoryChartView::readoutLines(int index) const
{
    const MonthRecord& month = m_history.Months()[static_cast<std::size_t>(index)];
    std::vector<std::pair<int, QString>> lines;
    // -1 stands for no series: the date heading gets no colour sample.
    lines.emplace_back(-1, GameDateText(month.Month));
    for (int c = 0; c < CompanyCount; ++c) {
        if (!m_visible[c])
            continue;
        const MonthRecord::Company& company = month.Companies[c];
        QString text = QStringLiteral("%1 %2 調子 %3").arg(SeriesName(c), m_money(company.Value)).arg(company.Tone);
        if (company.Owned)
            text += QStringLiteral(" 自社");
        if (company.Marks & MonthRecord::Bought)
            text += QStringLiteral(" 買収");
        if (company.Marks & MonthRecord::Sold)
            text += QStringLiteral(" 売却");
        if (company.Marks & MonthRecord::Financed)
            text += QStringLiteral(" 資金投入");
        lines.emplace_back(c, text);
    }
    if (m_visible[FundsSeries])
        lines.emplace_back(FundsSeries, SeriesName(FundsSeries) + QLatin1Char(' ') + m_money(month.Funds));
    if (m_visible[TotalIncomeSeries])
        lines.emplace_back(TotalIncomeSeries, SeriesName(TotalIncomeSeries) + QLatin1Char(' ') + m_money(month.TotalIncome));
    return lines;
}

QString HistoryChartView::HoverText() const
{
    const int month = hoveredMonth();
    if (month < 0)
        return {};
    QStringList texts;
    for (const auto& [series, text] : readoutLines(month))
        texts << text;
    return texts.join(QLatin1Char('\n'));
}

// Needs m_pointer to be set, which holds because paintEvent() calls it only for a month found by
// hoveredMonth().
void HistoryChartView::drawReadout(QPainter& painter, const Frame& frame, int index) const
{
    const MonthRecord& month = m_history.Months()[static_cast<std::size_t>(index)];
    painter.setRenderHint(QPainter::Antialiasing);
    const double x = frame.x(index);
    painter.setPen(QPen(ZeroColour, 1, Qt::DashLine));
    painter.drawLine(QPointF(x, frame.valuePlot.top()), QPointF(x, frame.valuePlot.bottom()));
    painter.drawLine(QPointF(x, frame.moneyPlot.top()), QPointF(x, frame.moneyPlot.bottom()));

    painter.setPen(QPen(Background, 1.5));
    for (int series = 0; series < SeriesCount; ++series) {
        if (!m_visible[series])
            continue;
        double y = 0;
        if (series < CompanyCount)
            y = frame.valueY(month.Companies[series].Value);
        else
            y = frame.moneyY(series == FundsSeries ? month.Funds : month.TotalIncome);
        painter.setBrush(SeriesColours[series]);
        painter.drawEllipse(QPointF(x, y), 4, 4);
    }

    const QFontMetricsF metrics(font());
    const double line = metrics.height();
    const double swatch = 16;
    const auto lines = readoutLines(index);
    double textWidth = 0;
    for (const auto& [series, text] : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(text));
    // Leaves 6 pixels above and below the lines, so three lines of 15 make a box 57 high.
    const QSizeF boxSize(textWidth + swatch + 20, line * static_cast<double>(lines.size()) + 12);
    double left = x + 14;
    // Moves the box to the other side of the guide line when it would leave the widget: at a width
    // of 800 with x at 700, a box of 150 would end at 864, so it starts at 536.
    if (left + boxSize.width() > width() - 2)
        left = x - 14 - boxSize.width();
    // Centred on the pointer and kept 2 pixels inside the widget. The inner maximum keeps the
    // clamp's limits in order when the box is taller than the widget; its top then stays in view.
    const double top = std::clamp(m_pointer->y() - boxSize.height() / 2, 2.0, std::max(2.0, height() - boxSize.height() - 2));
    const QRectF box(QPointF(std::max(2.0, left), top), boxSize);

    painter.setPen(QPen(BorderColour, 1));
    painter.setBrush(QColor(255, 255, 255, 240));
    painter.drawRoundedRect(box, 4, 4);
    painter.setBrush(Qt::NoBrush);
    double y = box.top() + 6;
    for (const auto& [series, text] : lines) {
        // Also keeps the heading's -1 from being used as an index into the colours.
        if (series >= 0) {
            painter.setPen(LinePen(SeriesColours[series], 3));
            painter.drawLine(QPointF(box.left() + 8, y + line / 2), QPointF(box.left() + 8 + swatch - 4, y + line / 2));
        }
        painter.setPen(TextColour);
        painter.drawText(QRectF(box.left() + 10 + swatch, y, textWidth + 2, line), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += line;
    }
}
