/*
 * Draws small pictures that come out the same on every run. The helpers fill shapes with no
 * antialiasing and no outline onto an RGB32 image four times the final size. The painter is
 * scaled, so callers work in final pixels. finish() then averages each 4 by 4 block into the final
 * image. Gradients and text are built from rect and ellipse calls, in bands or cells, so they take
 * the same path. A Sketch is drawn on from construction until finish(), which ends the painter.
 */
#include "tools/assetgen/Sketch.h"

#include "tools/assetgen/PixelFont.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// Supersampling factor: each final pixel is a 4 by 4 block of m_big, and finish() uses this factor
// both to size the image and to average it.
constexpr int scale = 4;
}

Sketch::Sketch(QSize size) : m_size(size), m_big(size * scale, QImage::Format_RGB32)
{
    m_big.fill(Qt::black);
    m_painter = std::make_unique<QPainter>(&m_big);
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    // After this scale a coordinate of 1.5 lands at 6 on the big image, so every helper takes
    // final-pixel coordinates.
    m_painter->scale(scale, scale);
    // With no pen, shapes are only filled and no outline widens them; each helper sets its own
    // brush or fill colour.
    m_painter->setPen(Qt::NoPen);
}

Sketch::~Sketch() = default;

void Sketch::fill(QRgb colour)
{
    rect(0, 0, width(), height(), colour);
}

void Sketch::rect(double x, double y, double w, double h, QRgb colour)
{
    m_painter->fillRect(QRectF(x, y, w, h), QColor(colour));
}

void Sketch::ellipse(double cx, double cy, double rx, double ry, QRgb colour)
{
    m_painter->setBrush(QColor(colour));
    m_painter->drawEllipse(QPointF(cx, cy), rx, ry);
}

void Sketch::polygon(const std::vector<QPointF>& points, QRgb colour)
{
    m_painter->setBrush(QColor(colour));
    m_painter->drawPolygon(points.data(), int(points.size()));
}

void Sketch::line(double x1, double y1, double x2, double y2, double width, QRgb colour)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    // A zero-length line has no direction for its normal, so it draws nothing rather than divide
    // by zero.
    const double length = std::hypot(dx, dy);
    if (length == 0)
        return;
    // (nx, ny) is the normal scaled to half the width: from (0, 0) to (10, 0) with width 2 it is
    // (0, 1), giving a quad from y -1 to y 1.
    const double nx = -dy / length * width / 2;
    const double ny = dx / length * width / 2;
    polygon({{x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}}, colour);
}

QRgb Sketch::mix(QRgb a, QRgb b, double amount)
{
    // Each channel moves linearly and is rounded half away from zero: mixing 0 and 255 at 0.5
    // gives 128.
    const auto channel = [amount](int from, int to) { return int(std::lround(from + (to - from) * amount)); };
    return qRgb(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)), channel(qBlue(a), qBlue(b)));
}

void Sketch::verticalGradient(double x, double y, double w, double h, QRgb top, QRgb bottom)
{
    // One band per quarter pixel: h of 3 gives 12 bands, the first pure top and the last pure
    // bottom. The 0.001 overlap leaves no unfilled seam between neighbouring bands.
    const int bands = std::max(1, int(std::ceil(h * scale)));
    for (int i = 0; i < bands; ++i)
        rect(x, y + h * i / bands, w, h / bands + 0.001,
             mix(top, bottom, bands == 1 ? 0 : double(i) / (bands - 1)));
}

void Sketch::horizontalGradient(double x, double y, double w, double h, QRgb left, QRgb right)
{
    const int bands = std::max(1, int(std::ceil(w * scale)));
    for (int i = 0; i < bands; ++i)
        rect(x + w * i / bands, y, w / bands + 0.001, h,
             mix(left, right, bands == 1 ? 0 : double(i) / (bands - 1)));
}

void Sketch::radialGradient(double cx, double cy, double radius, QRgb centre, QRgb edge)
{
    // Rings are drawn largest first, so each smaller disc covers the middle of the last. Radius 1
    // gives radii 1, 0.75, 0.5 and 0.25 at amounts 3/4, 1/2, 1/4 and 0, so the centre colour is
    // exact and the outer ring stops one step short of the edge colour.
    const int rings = std::max(1, int(std::ceil(radius * scale)));
    for (int i = 0; i < rings; ++i) {
        const double r = radius * (rings - i) / rings;
        ellipse(cx, cy, r, r, mix(centre, edge, double(rings - i - 1) / rings));
    }
}

double Sketch::textWidth(const QString& text, double cell)
{
    // Six cells per glyph, five wide plus a gap, less the trailing gap: "AB" at cell 2 is 22 wide.
    return text.isEmpty() ? 0 : (text.size() * 6 - 1) * cell;
}

void Sketch::text(const QString& text, double x, double y, double cell, QRgb colour)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Characters outside Latin-1 convert to 0, and every character, known or not, advances a
        // full glyph width.
        const PixelFont::Glyph& glyph = PixelFont::glyph(text[i].toLatin1());
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column)
                if (glyph[row][column] == '#')
                    rect(x + (i * 6 + column) * cell, y + row * cell, cell, cell, colour);
    }
}

QImage Sketch::finish()
{
    // The painter must end before m_big is read; no drawing is possible afterwards, so finish is
    // the last call on a Sketch.
    m_painter->end();
    QImage small(m_size, QImage::Format_RGB32);
    for (int y = 0; y < m_size.height(); ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(small.scanLine(y));
        for (int x = 0; x < m_size.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int sy = 0; sy < scale; ++sy) {
                const QRgb* in =
                    reinterpret_cast<const QRgb*>(m_big.constScanLine(y * scale + sy)) + x * scale;
                for (int sx = 0; sx < scale; ++sx) {
                    r += qRed(in[sx]);
                    g += qGreen(in[sx]);
                    b += qBlue(in[sx]);
                }
            }
            constexpr int samples = scale * scale;
            // Rounded mean of the 16 samples: a block whose red values sum to 8 gives 1, and one
            // summing to 7 gives 0.
            out[x] =
                qRgb((r + samples / 2) / samples, (g + samples / 2) / samples, (b + samples / 2) / samples);
        }
    }
    return small;
}
