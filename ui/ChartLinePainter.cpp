// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the chart's long lines straight into an image, one pixel column at a time.
#include "ChartLinePainter.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double Empty = std::numeric_limits<double>::infinity();

} // namespace

ChartLinePainter::ChartLinePainter(QImage& image, const QRectF& clip)
    : m_bits(image.bits()), m_stride(image.bytesPerLine()), m_ratio(image.devicePixelRatio())
{
    m_left = std::clamp(static_cast<int>(std::floor(clip.left() * m_ratio)), 0, image.width());
    m_right = std::clamp(static_cast<int>(std::ceil(clip.right() * m_ratio)), m_left, image.width());
    m_top = std::clamp(clip.top() * m_ratio, 0.0, static_cast<double>(image.height()));
    m_bottom = std::clamp(clip.bottom() * m_ratio, m_top, static_cast<double>(image.height()));
}

void ChartLinePainter::Draw(std::span<const QPointF> points, std::span<const std::uint8_t> drawn, double width,
                            const QColor& colour)
{
    if (points.empty() || m_right <= m_left)
        return;
    const int columns = m_right - m_left;
    m_low.assign(static_cast<std::size_t>(columns), Empty);
    m_high.assign(static_cast<std::size_t>(columns), -Empty);

    // Where the line runs within each column, from the stretches that cross it.
    const auto cover = [&](QPointF a, QPointF b) {
        a *= m_ratio;
        b *= m_ratio;
        if (a.x() > b.x())
            std::swap(a, b);
        const double run = b.x() - a.x();
        const int first = std::max(m_left, static_cast<int>(std::floor(a.x())));
        const int last = std::min(m_right - 1, static_cast<int>(std::floor(b.x())));
        for (int column = first; column <= last; ++column) {
            double y0 = a.y();
            double y1 = b.y();
            if (run > 0) {
                const double slope = (b.y() - a.y()) / run;
                y0 = a.y() + slope * (std::max<double>(column, a.x()) - a.x());
                y1 = a.y() + slope * (std::min<double>(column + 1, b.x()) - a.x());
            }
            auto& low = m_low[static_cast<std::size_t>(column - m_left)];
            auto& high = m_high[static_cast<std::size_t>(column - m_left)];
            low = std::min({low, y0, y1});
            high = std::max({high, y0, y1});
        }
    };
    if (points.size() == 1)
        cover(points[0], points[0]);
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        if (drawn.empty() || drawn[i])
            cover(points[i], points[i + 1]);

    // Widened by half the width up and down, and by as many whole columns to either side, so
    // steep stretches are as wide as flat ones.
    const double half = width * m_ratio / 2;
    const int reach = static_cast<int>(half);
    const QRgb argb = colour.rgba();
    for (int column = 0; column < columns; ++column) {
        double low = Empty;
        double high = -Empty;
        for (int k = std::max(0, column - reach); k <= std::min(columns - 1, column + reach); ++k) {
            low = std::min(low, m_low[static_cast<std::size_t>(k)]);
            high = std::max(high, m_high[static_cast<std::size_t>(k)]);
        }
        if (low <= high)
            blendColumn(m_left + column, low - half, high + half, argb);
    }
}

void ChartLinePainter::blendColumn(int column, double top, double bottom, QRgb colour)
{
    // The colour's channels at full strength; its own alpha joins the coverage.
    const std::uint32_t source = colour | 0xFF000000u;
    top = std::max(top, m_top);
    bottom = std::min(bottom, m_bottom);
    if (bottom <= top)
        return;
    const int first = static_cast<int>(std::floor(top));
    const int last = static_cast<int>(std::ceil(bottom)) - 1;
    for (int row = first; row <= last; ++row) {
        // The share of the pixel the span covers: whole inside, a part at either end.
        const double cover = std::min<double>(row + 1, bottom) - std::max<double>(row, top);
        auto* pixel = reinterpret_cast<std::uint32_t*>(m_bits + row * m_stride) + column;
        const auto alpha = static_cast<std::uint32_t>(std::lround(std::clamp(cover, 0.0, 1.0) * qAlpha(colour)));
        if (alpha >= 255) {
            *pixel = source;
            continue;
        }
        // Source over destination, each 8-bit channel on its own (premultiplied, like the image).
        const std::uint32_t rest = 255 - alpha;
        std::uint32_t mixed = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const std::uint32_t from = (source >> shift) & 0xFF;
            const std::uint32_t onto = (*pixel >> shift) & 0xFF;
            mixed |= ((from * alpha + onto * rest + 127) / 255) << shift;
        }
        *pixel = mixed;
    }
}
