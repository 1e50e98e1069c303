#include "imaging/bmp/BmpStructure.h"

#include <QtEndian>
#include <QtGlobal>

#include <algorithm>
#include <climits>

namespace {

constexpr quint32 rgb = 0, rle8 = 1, rle4 = 2, bitFields = 3, alphaBitFields = 6;

// Where the reader really starts on the pixels: at the offset the file header
// gives, but never before the end of the headers, colour masks and palette,
// whatever the offset says (0 and 14 are seen in damaged files).
qint64 pixelStart(const uchar* data, quint32 headerSize, int bitsPerPixel, quint32 compression,
                  quint32 coloursUsed)
{
    qint64 start = 14 + qint64(headerSize);
    if (headerSize == 40 && compression == bitFields)
        start += 12;
    if (headerSize == 40 && compression == alphaBitFields)
        start += 16;
    if (bitsPerPixel <= 8) {
        const qint64 entries =
            coloursUsed ? qMin<qint64>(coloursUsed, qint64(1) << bitsPerPixel) : qint64(1) << bitsPerPixel;
        start += entries * (headerSize == 12 ? 3 : 4);
    }
    return qMax<qint64>(start, qFromLittleEndian<quint32>(data + 10));
}

} // namespace

bool bmpLooksTruncated(QByteArrayView file)
{
    const auto* data = reinterpret_cast<const uchar*>(file.data());
    const qint64 size = file.size();
    if (size < 26)
        return true;
    const quint32 headerSize = qFromLittleEndian<quint32>(data + 14);
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
    quint32 compression = rgb;
    quint32 coloursUsed = 0;
    if (headerSize == 12) {
        width = qFromLittleEndian<quint16>(data + 18);
        height = qFromLittleEndian<quint16>(data + 20);
        bitsPerPixel = qFromLittleEndian<quint16>(data + 24);
    } else if (headerSize >= 40 && size >= 50) {
        width = qFromLittleEndian<qint32>(data + 18);
        height = qAbs(qint64(qFromLittleEndian<qint32>(data + 22)));
        bitsPerPixel = qFromLittleEndian<quint16>(data + 28);
        compression = qFromLittleEndian<quint32>(data + 30);
        coloursUsed = qFromLittleEndian<quint32>(data + 46);
    } else {
        return false;
    }
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0 || bitsPerPixel > 32)
        return false;
    const qint64 start = pixelStart(data, headerSize, bitsPerPixel, compression, coloursUsed);
    if (start > size)
        return true;

    if (compression == rgb || compression == bitFields || compression == alphaBitFields) {
        // Divided rather than multiplied: a header may declare sides whose
        // product no number holds.
        const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
        return (size - start) / rowBytes < height;
    }
    if (compression != rle8 && compression != rle4)
        return false;

    qint64 pos = start;
    qint64 rowsDone = 0;
    while (pos + 2 <= size) {
        const uchar count = data[pos];
        const uchar code = data[pos + 1];
        pos += 2;
        if (count > 0)
            continue; // an encoded run
        if (code == 0) {
            ++rowsDone; // end of line
        } else if (code == 1) {
            return false; // end of bitmap
        } else if (code == 2) {
            if (pos + 2 > size)
                return true;
            rowsDone += data[pos + 1];
            pos += 2;
        } else {
            const qint64 bytes = compression == rle8 ? code : (code + 1) / 2;
            pos += (bytes + 1) & ~qint64(1); // absolute runs are padded to whole words
        }
    }
    // A writer may leave out the last end-of-line before the file ends.
    return pos > size || rowsDone < height - 1;
}

QSize bmpDeclaredSize(QByteArrayView file)
{
    const auto* data = reinterpret_cast<const uchar*>(file.data());
    if (file.size() < 26)
        return {};
    const quint32 headerSize = qFromLittleEndian<quint32>(data + 14);
    if (headerSize == 12)
        return QSize(qFromLittleEndian<quint16>(data + 18), qFromLittleEndian<quint16>(data + 20));
    if (headerSize < 40)
        return {};
    const qint64 width = qFromLittleEndian<qint32>(data + 18);
    const qint64 height = qAbs(qint64(qFromLittleEndian<qint32>(data + 22)));
    return QSize(int(std::clamp<qint64>(width, 0, INT_MAX)), int(std::min<qint64>(height, INT_MAX)));
}
