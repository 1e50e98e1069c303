/*
 * Shrinks a 32-bit picture by averaging blocks of pixels, one output row at a time. For each
 * output row, it adds alpha and the three colours of every source pixel in that band of rows into
 * four slots per output column, then turns each column's slots into rounded means.
 */
#include "BoxShrink.h"

#include <QList>

#include <algorithm>

// Example: 1000 by 600 covering 300 by 200 gives min(3, 3) = 3; 500 by 100 covering 300 by 200
// gives min(1, 0), raised to 1.
int coverFactor(QSize size, QSize atLeast)
{
    if (atLeast.isEmpty() || size.isEmpty())
        return 1;
    return std::max(1, std::min(size.width() / atLeast.width(), size.height() / atLeast.height()));
}

QImage shrinkByBoxes(const QImage& image, int factor)
{
    const QImage::Format format = image.format();
    if (factor < 2 || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
                       format != QImage::Format_ARGB32_Premultiplied))
        return image;
    const bool weighByAlpha = format == QImage::Format_ARGB32;
    const bool keepAlpha = format != QImage::Format_RGB32;
    // Partial blocks still make a pixel: 10 columns at factor 4 give (10 + 3) / 4 = 3 output
    // columns, the last averaging 2 source columns.
    const int width = (image.width() + factor - 1) / factor;
    const int height = (image.height() + factor - 1) / factor;
    QImage shrunk(width, height, format);
    if (shrunk.isNull())
        return image;
    // Per output column: the sums of alpha and of each colour, weighed by alpha
    // where the colours are not premultiplied. 64 bits hold any block's sums.
    QList<quint64> sums(qsizetype(width) * 4);
    for (int outY = 0; outY < height; ++outY) {
        std::fill(sums.begin(), sums.end(), 0);
        const int firstRow = outY * factor;
        const int rows = std::min(factor, image.height() - firstRow);
        for (int y = firstRow; y < firstRow + rows; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            // x is not reset per output column, so each source pixel of the row is read once and
            // lands in the block it belongs to.
            for (int outX = 0, x = 0; outX < width; ++outX) {
                quint64* sum = sums.data() + qsizetype(outX) * 4;
                for (const int end = std::min(x + factor, image.width()); x < end; ++x) {
                    const QRgb pixel = line[x];
                    const quint64 alpha = keepAlpha ? qAlpha(pixel) : 255;
                    const quint64 weight = weighByAlpha ? alpha : 1;
                    sum[0] += alpha;
                    sum[1] += weight * quint64(qRed(pixel));
                    sum[2] += weight * quint64(qGreen(pixel));
                    sum[3] += weight * quint64(qBlue(pixel));
                }
            }
        }
        auto* out = reinterpret_cast<QRgb*>(shrunk.scanLine(outY));
        for (int outX = 0; outX < width; ++outX) {
            const quint64* sum = sums.constData() + qsizetype(outX) * 4;
            // Counts only the pixels the block really holds, so an edge block is not darkened:
            // width 10, factor 4, outX 2 counts min(4, 2) = 2 columns per row.
            const quint64 count = quint64(rows) * quint64(std::min(factor, image.width() - outX * factor));
            const quint64 weights = weighByAlpha ? sum[0] : count;
            // Only straight alpha can give zero weight: a wholly transparent block has no colour
            // to average and becomes transparent black.
            if (weights == 0) {
                out[outX] = qRgba(0, 0, 0, 0);
                continue;
            }
            // Adding half the divisor rounds half up: a total of 5 over 2 weights gives (5 + 1) /
            // 2 = 3.
            const auto mean = [weights](quint64 total) { return int((total + weights / 2) / weights); };
            const int alpha = keepAlpha ? int((sum[0] + count / 2) / count) : 255;
            out[outX] = qRgba(mean(sum[1]), mean(sum[2]), mean(sum[3]), alpha);
        }
    }
    return shrunk;
}
