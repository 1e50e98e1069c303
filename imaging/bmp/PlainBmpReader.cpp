/*
 * Decodes BMPs with a 40-byte information header without going through Qt's image reader.
 * readPlainBmp validates the header and reads the palette. It then fills an RGB32 image either
 * through decodeRle8, which writes palette indices into a buffer, or straight from uncompressed
 * rows. Both paths flip the file's bottom-up rows into top-down scan lines.
 */
#include "imaging/bmp/PlainBmpReader.h"

#include <QtEndian>

#include <vector>

namespace {

// Compression codes as the information header stores them.
constexpr quint32 rgb = 0, rle8 = 1;

// Runs of one palette index, and absolute runs of indices, row by row from the
// bottom; an end-of-line code moves to the next row, end-of-bitmap stops.
bool decodeRle8(const uchar* data, qint64 size, std::vector<quint8>& indices, int width, int height)
{
    qint64 pos = 0;
    int x = 0;
    int row = 0; // counted from the bottom
    // Decoding stops at the end of the data or once the row counter passes the last row.
    while (pos + 2 <= size && row < height) {
        const int count = data[pos];
        const int code = data[pos + 1];
        pos += 2;
        if (count > 0) {
            // A run longer than the space left in the row is cut at the width; the rest is
            // dropped.
            for (int i = 0; i < count && x < width; ++i)
                indices[size_t(row) * width + x++] = quint8(code);
        } else if (code == 0) {
            x = 0;
            ++row;
        } else if (code == 1) {
            return true;
        } else if (code == 2) {
            // A delta needs two more bytes, its x and y steps; data ending inside it counts as
            // failure.
            if (pos + 2 > size)
                return false;
            x += data[pos];
            // A delta that moves past the last row ends the loop through its row check.
            row += data[pos + 1];
            pos += 2;
        } else {
            // An absolute run is followed by code indices, and all of them must lie inside the
            // data.
            if (pos + code > size)
                return false;
            for (int i = 0; i < code; ++i)
                if (x < width)
                    indices[size_t(row) * width + x++] = data[pos + i];
            // Absolute runs are padded to an even length, so a run of 3 moves on 4 bytes.
            pos += (code + 1) & ~1;
        }
    }
    // Reaching the last row is enough, so a stream without a final end-of-line still succeeds; for
    // height 10, row 9 passes.
    return row >= height - 1;
}

} // namespace

QImage readPlainBmp(QByteArrayView file)
{
    const auto* data = reinterpret_cast<const uchar*>(file.data());
    const qint64 size = file.size();
    // 54 is the 14-byte file header plus the 40-byte information header.
    if (size < 54 || data[0] != 'B' || data[1] != 'M' || qFromLittleEndian<quint32>(data + 14) != 40)
        return {};
    const qint32 width = qFromLittleEndian<qint32>(data + 18);
    const qint32 height = qFromLittleEndian<qint32>(data + 22);
    const int bits = qFromLittleEndian<quint16>(data + 28);
    const quint32 compression = qFromLittleEndian<quint32>(data + 30);
    const quint32 offset = qFromLittleEndian<quint32>(data + 10);
    const bool paletted = bits == 1 || bits == 4 || bits == 8;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || (!paletted && bits != 24) ||
        !(compression == rgb || (compression == rle8 && bits == 8)) || offset > size)
        return {};

    QList<QRgb> palette;
    if (paletted) {
        quint32 entries = qFromLittleEndian<quint32>(data + 46);
        // A count of zero or one above what the depth allows gives the full palette; for example,
        // 8 bits gives 256 entries.
        if (entries == 0 || entries > (1u << bits))
            entries = 1u << bits;
        // The palette must end before the pixels begin.
        if (54 + qint64(entries) * 4 > offset)
            return {};
        for (quint32 i = 0; i < entries; ++i) {
            const uchar* entry = data + 54 + 4 * i;
            // Palette entries are stored as blue, green, red, then an unused byte.
            palette << qRgb(entry[2], entry[1], entry[0]);
        }
    }

    QImage image(width, height, QImage::Format_RGB32);
    if (compression == rle8) {
        // Pixels an RLE stream skips keep index 0, which shows as the first palette colour.
        std::vector<quint8> indices(size_t(width) * height, 0);
        if (!decodeRle8(data + offset, size - offset, indices, width, height))
            return {};
        for (int y = 0; y < height; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(height - 1 - y));
            for (int x = 0; x < width; ++x)
                line[x] = palette.value(indices[size_t(y) * width + x], qRgb(0, 0, 0));
        }
        return image;
    }

    const qint64 rowBytes = (qint64(width) * bits + 31) / 32 * 4;
    // Every declared row must be present in the file.
    if (offset + rowBytes * height > size)
        return {};
    for (int y = 0; y < height; ++y) {
        const uchar* row = data + offset + rowBytes * (height - 1 - y);
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (bits == 24) {
                line[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            } else {
                const int bitOffset = x * bits;
                // Pixels are packed high bits first: with 4 bits and x = 3, bitOffset is 12, the
                // byte is 1 and the shift is 0, so the index is that byte's low nibble.
                const int index = (row[bitOffset / 8] >> (8 - bits - bitOffset % 8)) & ((1 << bits) - 1);
                line[x] = palette.value(index, qRgb(0, 0, 0));
            }
        }
    }
    return image;
}
