#include "imaging/jpeg/JpegEighthPicture.h"

#include "imaging/Cores.h"
#include "imaging/PictureError.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

using namespace JpegEighth;

namespace {

// libjpeg-turbo's range limit after an inverse DCT: the value is wrapped to 10
// bits first, so that a wildly overflowing one lands somewhere defined.
constexpr std::array<quint8, 1024> makeRangeLimit()
{
    std::array<quint8, 1024> table{};
    for (int i = 0; i < 1024; ++i)
        table[i] = quint8(i < 128 ? i + 128 : i < 512 ? 255 : i < 896 ? 0 : i - 896);
    return table;
}
constexpr std::array<quint8, 1024> rangeLimitTable = makeRangeLimit();

quint8 rangeLimit(qint64 value)
{
    return rangeLimitTable[size_t(value & 1023)];
}

qint64 descale(qint64 value, int bits)
{
    return (value + (qint64(1) << (bits - 1))) >> bits;
}

// libjpeg-turbo's 2 by 2 reduced inverse DCT (jidctred.c), integer for integer:
// columns first into a work area, then rows; only odd rows and columns 1, 3, 5
// and 7 contribute besides the DC. quant holds the table by slot, the DC's first.
void inverseDct2x2(int dc, const AcBlock& block, const std::array<qint16, 25>& quant, quint8 out[2][2])
{
    constexpr qint64 fix0720959822 = 5906;
    constexpr qint64 fix0850430095 = 6967;
    constexpr qint64 fix1272758580 = 10426;
    constexpr qint64 fix3624509785 = 29692;

    // The kept coefficients as a 5 by 5 grid, rows and columns 0, 1, 3, 5, 7;
    // the block keeps all but the DC in that order.
    const qint16* kept = block.coef;
    int work[2][5];
    for (int c = 0; c < 5; ++c) {
        const int top = c == 0 ? dc : kept[c - 1];
        const int g1 = kept[5 + c - 1];
        const int g3 = kept[10 + c - 1];
        const int g5 = kept[15 + c - 1];
        const int g7 = kept[20 + c - 1];
        if ((g1 | g3 | g5 | g7) == 0) {
            const int value = int(quint32(top * quant[c]) << 2);
            work[0][c] = value;
            work[1][c] = value;
            continue;
        }
        const qint64 even = qint64(top * quant[c]) * (qint64(1) << 15);
        const qint64 odd =
            qint64(g7 * quant[20 + c]) * -fix0720959822 + qint64(g5 * quant[15 + c]) * fix0850430095 +
            qint64(g3 * quant[10 + c]) * -fix1272758580 + qint64(g1 * quant[5 + c]) * fix3624509785;
        work[0][c] = int(descale(even + odd, 13));
        work[1][c] = int(descale(even - odd, 13));
    }
    for (int r = 0; r < 2; ++r) {
        const int* w = work[r];
        if (w[1] == 0 && w[2] == 0 && w[3] == 0 && w[4] == 0) {
            const quint8 value = rangeLimit(descale(w[0], 5));
            out[r][0] = value;
            out[r][1] = value;
            continue;
        }
        const qint64 even = qint64(w[0]) * (qint64(1) << 15);
        const qint64 odd = qint64(w[4]) * -fix0720959822 + qint64(w[3]) * fix0850430095 +
                           qint64(w[2]) * -fix1272758580 + qint64(w[1]) * fix3624509785;
        out[r][0] = rangeLimit(descale(even + odd, 20));
        out[r][1] = rangeLimit(descale(even - odd, 20));
    }
}

// The samples of one component as libjpeg-turbo's inverse DCT leaves them, one
// row of blocks at a time, and where each output pixel takes its sample from:
// upsampling at this size is plain replication in libjpeg-turbo.
class SampleRows
{
public:
    SampleRows(const Component& comp, int maxH, int maxV, int outWidth)
        : m_comp(comp), m_width(comp.blocksWide * comp.scaledSize),
          m_stepY(maxV / (comp.v * comp.scaledSize)), m_rows(size_t(m_width) * size_t(comp.scaledSize)),
          m_column(size_t(outWidth))
    {
        const int stepX = maxH / (comp.h * comp.scaledSize);
        for (int x = 0; x < outWidth; ++x)
            m_column[size_t(x)] = std::min(x / stepX, m_width - 1);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                m_quant[size_t(r * 5 + c)] = comp.quant[size_t(keptRows[r] * 8 + keptRows[c])];
    }

    // The samples of output row y, and for each output column the index into them.
    const quint8* row(int y)
    {
        const int sampleRow = std::min(y / m_stepY, m_comp.blocksHigh * m_comp.scaledSize - 1);
        const int blockRow = sampleRow / m_comp.scaledSize;
        if (blockRow != m_blockRow)
            decodeBlockRow(blockRow);
        return m_rows.data() + size_t(sampleRow % m_comp.scaledSize) * size_t(m_width);
    }
    const int* columns() const { return m_column.data(); }

private:
    void decodeBlockRow(int by)
    {
        m_blockRow = by;
        const qint16* dc = m_comp.dc.get() + qint64(by) * m_comp.paddedWide;
        if (m_comp.scaledSize == 1) {
            // jpeg_idct_1x1: the DC alone, dequantised and divided by 8.
            for (int bx = 0; bx < m_comp.blocksWide; ++bx)
                m_rows[size_t(bx)] = rangeLimit(descale(dc[bx] * m_comp.quant[0], 3));
            return;
        }
        const AcBlock* blocks = m_comp.ac.get() + qint64(by) * m_comp.blocksWide;
        quint8* top = m_rows.data();
        quint8* bottom = top + m_width;
        for (int bx = 0; bx < m_comp.blocksWide; ++bx) {
            if ((blocks[bx].nonzero & keptMask) == 0) {
                // What the inverse DCT makes of a lone DC, through both passes.
                const quint8 flat = rangeLimit(descale(int(quint32(dc[bx] * m_quant[0]) << 2), 5));
                top[2 * bx] = top[2 * bx + 1] = bottom[2 * bx] = bottom[2 * bx + 1] = flat;
                continue;
            }
            quint8 out[2][2];
            inverseDct2x2(dc[bx], blocks[bx], m_quant, out);
            top[2 * bx] = out[0][0];
            top[2 * bx + 1] = out[0][1];
            bottom[2 * bx] = out[1][0];
            bottom[2 * bx + 1] = out[1][1];
        }
    }

    const Component& m_comp;
    int m_width;
    int m_stepY;
    int m_blockRow = -1;
    std::vector<quint8> m_rows;
    std::vector<int> m_column;
    std::array<qint16, 25> m_quant{};
};

// Paints output rows from to end (not included) into the picture's pixels.
void paintRows(const Frame& frame, int from, int end, uchar* pixels, qsizetype bytesPerLine)
{
    const int outWidth = (frame.width + 7) / 8;
    if (frame.componentCount == 1) {
        SampleRows grey(frame.components[0], frame.maxH, frame.maxV, outWidth);
        for (int y = from; y < end; ++y) {
            const quint8* samples = grey.row(y);
            const int* columns = grey.columns();
            QRgb* line = reinterpret_cast<QRgb*>(pixels + y * bytesPerLine);
            for (int x = 0; x < outWidth; ++x) {
                const int luma = samples[columns[x]];
                line[x] = qRgb(luma, luma, luma);
            }
        }
        return;
    }

    // jdcolor.c's YCbCr to RGB tables, in 16-bit fixed point.
    std::array<int, 256> crToR;
    std::array<int, 256> cbToB;
    std::array<int, 256> crToG;
    std::array<int, 256> cbToG;
    for (int i = 0; i < 256; ++i) {
        const int x = i - 128;
        crToR[i] = (91881 * x + 32768) >> 16;
        cbToB[i] = (116130 * x + 32768) >> 16;
        crToG[i] = -46802 * x;
        cbToG[i] = -22554 * x + 32768;
    }
    const auto clamp = [](int value) { return value < 0 ? 0 : value > 255 ? 255 : value; };

    SampleRows luma(frame.components[0], frame.maxH, frame.maxV, outWidth);
    SampleRows blue(frame.components[1], frame.maxH, frame.maxV, outWidth);
    SampleRows red(frame.components[2], frame.maxH, frame.maxV, outWidth);
    for (int y = from; y < end; ++y) {
        const quint8* ys = luma.row(y);
        const quint8* cbs = blue.row(y);
        const quint8* crs = red.row(y);
        const int* yColumns = luma.columns();
        const int* cbColumns = blue.columns();
        const int* crColumns = red.columns();
        QRgb* line = reinterpret_cast<QRgb*>(pixels + y * bytesPerLine);
        for (int x = 0; x < outWidth; ++x) {
            const int l = ys[yColumns[x]];
            const int cb = cbs[cbColumns[x]];
            const int cr = crs[crColumns[x]];
            line[x] =
                qRgb(clamp(l + crToR[cr]), clamp(l + ((cbToG[cb] + crToG[cr]) >> 16)), clamp(l + cbToB[cb]));
        }
    }
}

} // namespace

QImage jpegEighthPicture(const Frame& frame, int mostThreads)
{
    const int outWidth = (frame.width + 7) / 8;
    const int outHeight = (frame.height + 7) / 8;
    QImage image(outWidth, outHeight, QImage::Format_RGB32);
    if (image.isNull())
        throw PictureError::outOfMemory();
    // The pixels are taken once here: QImage counts each writable look at them,
    // which threads must not do side by side.
    uchar* const pixels = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();

    // The rows are painted in bands, four to a thread so that the threads end
    // together, each band by whichever thread comes to it first: where the
    // other threads get no core, the calling thread paints them all rather than
    // wait. A band takes the block rows at its edges again, and fewer rows than
    // this would not pay for that.
    constexpr int leastRows = 8;
    const int threads = std::clamp(outHeight / leastRows, 1, std::max(mostThreads, 1));
    const int bands = std::clamp(outHeight / leastRows, 1, 4 * threads);
    std::atomic<int> nextBand = 0;
    std::atomic<bool> outOfMemory = false;
    const auto paint = [&](int from, int end) {
        try {
            paintRows(frame, from, end, pixels, bytesPerLine);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    };
    const auto paintBands = [&](int) {
        for (int band = nextBand++; band < bands; band = nextBand++)
            paint(int(qint64(outHeight) * band / bands), int(qint64(outHeight) * (band + 1) / bands));
    };
    // Where threads cannot be had, whatever the bands begun have painted is
    // painted again here, all of it.
    if (threads == 1 || !Cores::runSideBySide(threads, paintBands))
        paint(0, outHeight);
    if (outOfMemory)
        throw PictureError::outOfMemory();
    return image;
}
