#pragma once

#include <QImage>
#include <QList>

// The largest whole factor by which a picture of this size can shrink and still
// cover atLeast in both directions (1 when it cannot, or atLeast is empty).
int coverFactor(QSize size, QSize atLeast);

// The picture with each factor by factor block of pixels averaged into one
// (blocks at the right and bottom edges may be partial, so the result is
// width / factor rounded up by height / factor rounded up). Transparent pixels
// weigh nothing in a block's colour. Takes Format_RGB32, Format_ARGB32 and
// Format_ARGB32_Premultiplied and keeps the format; any other picture, or a
// factor below 2, comes back as it is.
QImage shrinkByBoxes(const QImage& image, int factor);

// The same shrinking for a picture held as rows of R, G, B and A bytes (as libheif
// and Format_RGBA8888 keep them), stride bytes apart, premultiplied or not. Each
// row is turned into Format_ARGB32's order as it is read, so that no full-size
// copy is ever made. Returns Format_ARGB32, null when the result cannot be held.
QImage shrinkRgbaBytes(const uchar* rows, qsizetype stride, QSize size, bool premultiplied, int factor);

// The same shrinking for a picture that arrives a row at a time, top to bottom,
// so that it need never be held whole.
class BoxShrinker
{
public:
    // format: one of the three shrinkByBoxes takes. result() is null when the
    // shrunk picture cannot be held.
    BoxShrinker(QSize size, int factor, QImage::Format format);

    // The next row, width() pixels of the format.
    void addRow(const QRgb* line);
    // The next row of a Format_RGB32 shrinker, as R, G and B bytes: what an RGB
    // PNG stores, summed without a copy in between.
    void addRgbRow(const uchar* rgb);
    // The shrunk picture, once every row has been added.
    QImage result() const { return m_shrunk; }

private:
    void finishBlockRow();

    QSize m_size;
    int m_factor;
    bool m_weighByAlpha;
    bool m_keepAlpha;
    QImage m_shrunk;
    // Per output column: the sums of alpha and of each colour, weighed by alpha
    // where the colours are not premultiplied. 64 bits hold any block's sums.
    QList<quint64> m_sums;
    int m_row = 0;
};
