// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the chart's long lines straight into an image, one pixel column at a time.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QtGlobal>

#include <cstdint>
#include <span>
#include <vector>

class QImage;

// A game's line has up to 1201 points, far more than the pixels across the chart, and QPainter
// strokes a wide antialiased line of that many points in several milliseconds (every join is
// worked out and the outline filled). Drawn as one vertical span per pixel column, covering
// whatever the line passes through there, widened by the line's width and smoothed at both
// ends, the same line costs a few microseconds and looks the same where the months lie closer
// than a pixel. Where they lie far apart, steep stretches are not smoothed sideways.
class ChartLinePainter {
public:
    // Draws into `image`, which must be of Format_ARGB32_Premultiplied or Format_RGB32, in its
    // device pixels (honouring its device pixel ratio), within `clip` given in logical pixels.
    ChartLinePainter(QImage& image, const QRectF& clip);

    // Call before long runs of arithmetic that follow drawing with QPainter. Qt's raster drawing
    // leaves the upper halves of the processor's wide vector registers marked in use on some
    // x86 processors, and until they are cleared every ordinary floating-point instruction runs
    // many times slower (measured here: the chart's point loop 20 times slower, a whole repaint
    // of a full game twice as slow). Does nothing elsewhere.
    static void ClearWideVectorState();

    // The line through `points` (logical pixels, left to right), `width` logical pixels wide.
    // When `drawn` is not empty, only the stretches i..i+1 with drawn[i] set are drawn; a single
    // point is drawn as a dot.
    void Draw(std::span<const QPointF> points, std::span<const std::uint8_t> drawn, double width, const QColor& colour);

private:
    void blendColumn(int column, double top, double bottom, QRgb colour);

    uchar* m_bits = nullptr; // the image's first row
    qsizetype m_stride = 0;       // bytes from one row to the next
    double m_ratio = 1;
    int m_left = 0; // the clip in device pixels: columns left..right-1, rows top..bottom-1
    int m_right = 0;
    double m_top = 0;
    double m_bottom = 0;
    std::vector<double> m_low;  // per column: the highest point on screen the line reaches
    std::vector<double> m_high; // per column: the lowest
};
