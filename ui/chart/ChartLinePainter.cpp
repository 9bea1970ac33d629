// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the chart's long lines straight into an image, one pixel column at a time.
#include "ChartLinePainter.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double Empty = std::numeric_limits<double>::infinity();

// `source` over `target`, both premultiplied 32-bit pixels, with `alpha` from 0 (none) to 256
// (all): two 8-bit channels at a time.
std::uint32_t Blend(std::uint32_t source, std::uint32_t target, std::uint32_t alpha)
{
    const std::uint32_t rest = 256 - alpha;
    const std::uint32_t redBlue = (((source & 0x00FF00FFu) * alpha + (target & 0x00FF00FFu) * rest) >> 8) & 0x00FF00FFu;
    const std::uint32_t alphaGreen =
        ((((source >> 8) & 0x00FF00FFu) * alpha + ((target >> 8) & 0x00FF00FFu) * rest) >> 8) & 0x00FF00FFu;
    return redBlue | (alphaGreen << 8);
}

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) void ZeroUpperHalves()
{
    __builtin_ia32_vzeroupper();
}
const bool HasWideVectors = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();
#endif

} // namespace

void ChartLinePainter::ClearWideVectorState()
{
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    if (HasWideVectors)
        ZeroUpperHalves();
#endif
}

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
    ClearWideVectorState();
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
    top = std::max(top, m_top);
    bottom = std::min(bottom, m_bottom);
    if (bottom <= top)
        return;
    // The colour's channels at full strength (premultiplied with an alpha of 255); its own
    // alpha joins the coverage.
    const std::uint32_t source = colour | 0xFF000000u;
    const double strength = qAlpha(colour) * (256.0 / 255.0);
    const int first = static_cast<int>(top);
    const int last = static_cast<int>(std::ceil(bottom)) - 1;
    for (int row = first; row <= last; ++row) {
        // The share of the pixel the span covers: whole inside, a part at either end.
        const double cover = std::min<double>(row + 1, bottom) - std::max<double>(row, top);
        const auto alpha = static_cast<std::uint32_t>(cover * strength + 0.5);
        auto* pixel = reinterpret_cast<std::uint32_t*>(m_bits + row * m_stride) + column;
        *pixel = alpha >= 256 ? source : Blend(source, *pixel, alpha);
    }
}
