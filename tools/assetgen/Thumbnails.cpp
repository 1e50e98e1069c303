/*
 * Builds a chooser thumbnail from a painting's sprites. makeThumbnail finds the bounding box of
 * every non-key pixel across all sprites at their offsets and composes them into one object image
 * on the tile colour. It shrinks that object with shrink's area average and pastes it, centred,
 * onto a rounded tile drawn pixel by pixel.
 */
#include "tools/assetgen/Thumbnails.h"

#include <algorithm>
#include <cmath>

namespace {

// Shrinks by averaging the whole area each output pixel covers, in fixed point.
QImage shrink(const QImage& source, QSize size)
{
    // Positions are scaled by the output size so that every boundary is an integer: source pixel s
    // spans [s*H, (s+1)*H), and output pixel o spans [o*sh, (o+1)*sh).
    QImage out(size, QImage::Format_RGB32);
    const qint64 sw = source.width(), sh = source.height();
    for (int oy = 0; oy < size.height(); ++oy) {
        // Source span in units of 1/size: [oy*sh, (oy+1)*sh).
        const qint64 y0 = oy * sh, y1 = (oy + 1) * sh;
        for (int ox = 0; ox < size.width(); ++ox) {
            const qint64 x0 = ox * sw, x1 = (ox + 1) * sw;
            qint64 r = 0, g = 0, b = 0, total = 0;
            // Starts at the source pixel holding y0 and stops at the first pixel that begins at or
            // past y1. For example, shrinking 5 rows to 2 gives output row 0 the span [0, 5), with
            // source rows 0, 1 and 2 weighted 2, 2 and 1.
            for (qint64 sy = y0 / size.height(); sy * size.height() < y1; ++sy) {
                // The overlap of the source row with the output span. The weights of one output
                // row add up to sh, so total is never zero while both sizes are positive.
                const qint64 wy = std::min(y1, (sy + 1) * size.height()) - std::max(y0, sy * size.height());
                for (qint64 sx = x0 / size.width(); sx * size.width() < x1; ++sx) {
                    const qint64 wx = std::min(x1, (sx + 1) * size.width()) - std::max(x0, sx * size.width());
                    const QRgb c = source.pixel(int(sx), int(sy));
                    r += qRed(c) * wx * wy;
                    g += qGreen(c) * wx * wy;
                    b += qBlue(c) * wx * wy;
                    total += wx * wy;
                }
            }
            // Adding half of total before dividing rounds each channel to the nearest value
            // instead of truncating.
            out.setPixel(ox, oy,
                         qRgb(int((r + total / 2) / total), int((g + total / 2) / total),
                              int((b + total / 2) / total)));
        }
    }
    return out;
}

} // namespace

// Opaque and key are compared with the alpha forced to full, so a key pixel matches whatever its
// alpha byte holds.
QImage makeThumbnail(const QList<QImage>& sprites, const QList<QPoint>& offsets, QSize size, QRgb key)
{
    // The whole object: a second tile goes where the painting continues.
    QRect bounds;
    for (qsizetype i = 0; i < sprites.size(); ++i)
        for (int y = 0; y < sprites[i].height(); ++y)
            for (int x = 0; x < sprites[i].width(); ++x)
                if ((sprites[i].pixel(x, y) | 0xFF000000u) != key)
                    bounds |= QRect(QPoint(x, y) + offsets[i], QSize(1, 1));
    QImage object(bounds.size(), QImage::Format_RGB32);
    object.fill(thumbnailTile);
    // Drawn from the last sprite to the first, so where sprites overlap, the earlier sprite's
    // pixels end up on top.
    for (qsizetype i = sprites.size() - 1; i >= 0; --i)
        for (int y = 0; y < sprites[i].height(); ++y)
            for (int x = 0; x < sprites[i].width(); ++x) {
                const QRgb c = sprites[i].pixel(x, y) | 0xFF000000u;
                if (c != key)
                    object.setPixel(QPoint(x, y) + offsets[i] - bounds.topLeft(), c);
            }

    // Fit inside the ring with two pixels to spare, keeping the shape.
    const int room = std::min(size.width(), size.height()) - 6;
    // The same factor is used for both axes, so the shape keeps its proportions. The limiting side
    // comes out at about room pixels.
    const double factor = std::min(double(room) / object.width(), double(room) / object.height());
    // Each side is at least 1 pixel, even for a very thin object.
    const QSize shrunk(std::max(1, int(std::lround(object.width() * factor))),
                       std::max(1, int(std::lround(object.height() * factor))));
    const QImage small = shrink(object, shrunk);

    QImage tile(size, QImage::Format_RGB32);
    const int w = size.width(), h = size.height();
    constexpr int radius = 6;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance outside the rounded rectangle's corner circles, in pixel centres.
            const double cx = std::clamp(x + 0.5, double(radius), double(w - radius));
            const double cy = std::clamp(y + 0.5, double(radius), double(h - radius));
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // d greater than radius is outside the rounded shape and takes the chooser's back
            // colour. d between radius - 1 and radius is the ring. Anything nearer is tile.
            tile.setPixel(x, y, d > radius ? chooserNavy : d > radius - 1 ? thumbnailRing : thumbnailTile);
        }
    // Integer centring: an odd leftover puts the extra pixel on the right or bottom.
    const QPoint at((w - shrunk.width()) / 2, (h - shrunk.height()) / 2);
    for (int y = 0; y < shrunk.height(); ++y)
        for (int x = 0; x < shrunk.width(); ++x)
            tile.setPixel(at + QPoint(x, y), small.pixel(x, y));
    return tile;
}
