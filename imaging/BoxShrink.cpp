/*
 * Shrinks pictures by a whole factor, averaging each factor-by-factor block into one pixel.
 * BoxShrinker does the work a row at a time: addRow or addRgbRow adds each input row into sums
 * kept per output column. Every factor rows, and at the last row, finishBlockRow turns those sums
 * into one output row and clears them. shrinkByBoxes and shrinkRgbaBytes feed a whole picture
 * through it, rows top to bottom, each once.
 */
#include "imaging/BoxShrink.h"

#include <algorithm>

int coverFactor(QSize size, QSize atLeast)
{
    if (atLeast.isEmpty() || size.isEmpty())
        return 1;
    // For example, 1000 by 600 to cover 300 by 200 gives min(3, 3) = 3; to cover 300 by 250 it
    // gives min(3, 2) = 2; a size smaller than atLeast gives 1.
    return std::max(1, std::min(size.width() / atLeast.width(), size.height() / atLeast.height()));
}

QImage shrinkByBoxes(const QImage& image, int factor)
{
    const QImage::Format format = image.format();
    if (factor < 2 || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
                       format != QImage::Format_ARGB32_Premultiplied))
        return image;
    BoxShrinker shrinker(image.size(), factor, format);
    for (int y = 0; y < image.height(); ++y)
        shrinker.addRow(reinterpret_cast<const QRgb*>(image.constScanLine(y)));
    const QImage shrunk = shrinker.result();
    // A null result means the shrunk picture could not be allocated, so the original comes back.
    return shrunk.isNull() ? image : shrunk;
}

QImage shrinkRgbaBytes(const uchar* rows, qsizetype stride, QSize size, bool premultiplied, int factor)
{
    BoxShrinker shrinker(size, factor,
                         premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    // One buffer is reused for every row, holding it in QRgb order.
    QList<QRgb> line(size.width());
    for (int y = 0; y < size.height(); ++y) {
        const uchar* pixel = rows + qsizetype(y) * stride;
        for (int x = 0; x < size.width(); ++x, pixel += 4)
            line[x] = qRgba(pixel[0], pixel[1], pixel[2], pixel[3]);
        shrinker.addRow(line.constData());
    }
    const QImage shrunk = shrinker.result();
    // Unpremultiplied only now, on the few pixels left.
    return premultiplied ? shrunk.convertToFormat(QImage::Format_ARGB32) : shrunk;
}

// The output size rounds up: 1000 wide at factor 3 gives 334 columns, the last made from one
// pixel. Only unpremultiplied ARGB32 weighs colours by alpha, and RGB32 keeps no alpha.
BoxShrinker::BoxShrinker(QSize size, int factor, QImage::Format format)
    : m_size(size), m_factor(std::max(1, factor)), m_weighByAlpha(format == QImage::Format_ARGB32),
      m_keepAlpha(format != QImage::Format_RGB32),
      m_shrunk((size.width() + m_factor - 1) / m_factor, (size.height() + m_factor - 1) / m_factor, format),
      m_sums(qsizetype(m_shrunk.width()) * 4)
{}

void BoxShrinker::addRow(const QRgb* line)
{
    // Rows past the height are ignored, and so is every row when the output could not be
    // allocated.
    if (m_shrunk.isNull() || m_row >= m_size.height())
        return;
    for (int outX = 0, x = 0; outX < m_shrunk.width(); ++outX) {
        quint64* sum = m_sums.data() + qsizetype(outX) * 4;
        for (const int end = std::min(x + m_factor, m_size.width()); x < end; ++x) {
            const QRgb pixel = line[x];
            // Without alpha each pixel counts as opaque, adding 255 to the alpha sum.
            const quint64 alpha = m_keepAlpha ? qAlpha(pixel) : 255;
            const quint64 weight = m_weighByAlpha ? alpha : 1;
            sum[0] += alpha;
            sum[1] += weight * quint64(qRed(pixel));
            sum[2] += weight * quint64(qGreen(pixel));
            sum[3] += weight * quint64(qBlue(pixel));
        }
    }
    ++m_row;
    if (m_row % m_factor == 0 || m_row == m_size.height())
        finishBlockRow();
}

void BoxShrinker::addRgbRow(const uchar* rgb)
{
    // Ignored by a shrinker that keeps alpha, since these rows carry none.
    if (m_shrunk.isNull() || m_row >= m_size.height() || m_keepAlpha)
        return;
    quint64* sum = m_sums.data();
    for (int outX = 0, x = 0; outX < m_shrunk.width(); ++outX, sum += 4) {
        const int end = std::min(x + m_factor, m_size.width());
        // A block's row is at most a few thousand bytes: 32 bits hold its sums.
        quint32 red = 0, green = 0, blue = 0;
        sum[0] += 255u * quint32(end - x);
        for (; x < end; ++x, rgb += 3) {
            red += rgb[0];
            green += rgb[1];
            blue += rgb[2];
        }
        sum[1] += red;
        sum[2] += green;
        sum[3] += blue;
    }
    ++m_row;
    if (m_row % m_factor == 0 || m_row == m_size.height())
        finishBlockRow();
}

void BoxShrinker::finishBlockRow()
{
    // For example, with height 10 and factor 4, after row 10 outY is 2 and rows is 2, the bottom
    // block's partial height.
    const int outY = (m_row - 1) / m_factor;
    const int rows = m_row - outY * m_factor;
    auto* out = reinterpret_cast<QRgb*>(m_shrunk.scanLine(outY));
    for (int outX = 0; outX < m_shrunk.width(); ++outX) {
        const quint64* sum = m_sums.constData() + qsizetype(outX) * 4;
        const quint64 count = quint64(rows) * quint64(std::min(m_factor, m_size.width() - outX * m_factor));
        const quint64 weights = m_weighByAlpha ? sum[0] : count;
        // Happens only when weighing by alpha: a block of fully transparent pixels becomes
        // transparent black.
        if (weights == 0) {
            out[outX] = qRgba(0, 0, 0, 0);
            continue;
        }
        // Rounds to the nearest value: a total of 700 over weights 3 gives (700 + 1) / 3 = 233.
        const auto mean = [weights](quint64 total) { return int((total + weights / 2) / weights); };
        // Alpha is the plain mean over the block's pixels; partial blocks count only the pixels
        // they have.
        const int alpha = m_keepAlpha ? int((sum[0] + count / 2) / count) : 255;
        out[outX] = qRgba(mean(sum[1]), mean(sum[2]), mean(sum[3]), alpha);
    }
    // Cleared for the next block row.
    std::fill(m_sums.begin(), m_sums.end(), 0);
}
