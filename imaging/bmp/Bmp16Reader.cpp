/*
 * Decodes an uncompressed 16-bit BMP, plain or with bit-field masks, into a Format_RGB32 image. It
 * returns a null image for any file it does not handle: another depth, another compression, a
 * damaged header or too little pixel data. Red, green and blue are each a Channel built from its
 * mask, which finds where the field sits and how wide it is, then widens every pixel's field to 8
 * bits. Only the three colour masks are read, so any alpha mask is left out.
 */
#include "imaging/bmp/Bmp16Reader.h"

#include <QtEndian>

#include <bit>

namespace {

constexpr quint32 rgb = 0, bitFields = 3, alphaBitFields = 6;

struct Channel
{
    quint32 mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(quint32 channelMask) : mask(channelMask)
    {
        if (mask == 0)
            return;
        // Mask 0x7C00 gives shift 10 and 5 bits.
        shift = std::countr_zero(mask);
        bits = std::popcount(mask >> shift);
    }

    // The channel's value, its bits repeated until they fill a byte: 5 bits
    // abcde become abcdeabc.
    int widened(quint32 pixel) const
    {
        if (bits == 0)
            return 0;
        const quint32 value = (pixel & mask) >> shift;
        if (bits >= 8)
            return int(value >> (bits - 8));
        // The bits are repeated until at least 8 are held, then the extra low ones are shifted
        // off: value 22 (10110) becomes 1011010110, and shifting that right by 2 gives 181
        // (10110101).
        quint32 filled = 0;
        int count = 0;
        while (count < 8) {
            filled = (filled << bits) | value;
            count += bits;
        }
        return int(filled >> (count - 8));
    }
};

} // namespace

QImage readBmp16(QByteArrayView file)
{
    const auto* data = reinterpret_cast<const uchar*>(file.data());
    if (file.size() < 54)
        return {};
    const quint32 headerSize = qFromLittleEndian<quint32>(data + 14);
    if (headerSize < 40 || headerSize > 124)
        return {};
    const qint32 width = qFromLittleEndian<qint32>(data + 18);
    const qint32 storedHeight = qFromLittleEndian<qint32>(data + 22);
    const quint16 bitsPerPixel = qFromLittleEndian<quint16>(data + 28);
    const quint32 compression = qFromLittleEndian<quint32>(data + 30);
    if (bitsPerPixel != 16 || width <= 0 || storedHeight == 0 || storedHeight == INT32_MIN)
        return {};
    const bool topDown = storedHeight < 0;
    const qint64 height = topDown ? -qint64(storedHeight) : storedHeight;

    // Masks follow a 40-byte header, or stand inside a longer one.
    quint32 masks[3] = {0x7C00, 0x03E0, 0x001F}; // 5-5-5 when none are given
    qint64 headersEnd = 14 + qint64(headerSize);
    // With a 40-byte header the masks follow it, taking 12 bytes, or 16 with an alpha mask, and
    // the pixels start after them. A longer header holds the masks inside itself at the same
    // offset, 54.
    if (compression == bitFields || compression == alphaBitFields) {
        const qint64 at = 14 + 40;
        if (headerSize == 40)
            headersEnd += compression == bitFields ? 12 : 16;
        if (at + 12 > file.size())
            return {};
        for (int i = 0; i < 3; ++i)
            masks[i] = qFromLittleEndian<quint32>(data + at + 4 * i);
    } else if (compression != rgb) {
        return {};
    }
    // The declared pixel offset is never allowed to point back into the headers or masks.
    const qint64 start = qMax<qint64>(headersEnd, qFromLittleEndian<quint32>(data + 10));
    // Rows are padded to 4 bytes: a width of 3 takes 6 bytes of pixels, stored in 8.
    const qint64 rowBytes = (qint64(width) * 16 + 31) / 32 * 4;
    // Dividing the remaining bytes by rowBytes, which is at least 4, compares row counts without
    // multiplying rowBytes by height.
    if (start > file.size() || (file.size() - start) / rowBytes < height)
        return {};

    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    QImage image(width, int(height), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (qint64 y = 0; y < height; ++y) {
        // A bottom-up file stores the last row first.
        const uchar* row = data + start + rowBytes * (topDown ? y : height - 1 - y);
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (qint32 x = 0; x < width; ++x) {
            const quint32 pixel = qFromLittleEndian<quint16>(row + 2 * x);
            line[x] = qRgb(red.widened(pixel), green.widened(pixel), blue.widened(pixel));
        }
    }
    return image;
}
