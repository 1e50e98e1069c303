/*
 * Encodes any QImage as an in-memory 24-bit BMP. The image is first converted to RGB32 so that
 * each pixel can be read as one QRgb. The whole buffer is sized up front, and the headers and rows
 * are written through one cursor that putU16 and putU32 move forward.
 */
#include "imaging/bmp/BmpWriter.h"

#include <QtEndian>

namespace {

void putU16(char*& out, quint16 value)
{
    qToLittleEndian(value, out);
    out += 2;
}

void putU32(char*& out, quint32 value)
{
    qToLittleEndian(value, out);
    out += 4;
}

} // namespace

QByteArray encodeBmp24(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width();
    const int height = rgb.height();
    // Each row is rounded up to a multiple of four bytes; for example, width 5 gives 15 bytes of
    // colour, which pads to 16.
    const qsizetype rowBytes = (qsizetype(width) * 3 + 3) & ~qsizetype(3);
    const qsizetype pixelBytes = rowBytes * height;
    constexpr int headerBytes = 14 + 40;

    // The buffer starts zero-filled, so the padding bytes at each row's end never need writing.
    QByteArray bmp(headerBytes + pixelBytes, '\0');
    char* out = bmp.data();
    *out++ = 'B';
    *out++ = 'M';
    putU32(out, quint32(bmp.size()));
    putU32(out, 0); // reserved
    putU32(out, headerBytes);
    putU32(out, 40);
    putU32(out, quint32(width));
    putU32(out, quint32(height)); // positive: rows stored bottom-up
    putU16(out, 1);               // planes
    putU16(out, 24);              // bits per pixel
    putU32(out, 0);               // no compression
    putU32(out, quint32(pixelBytes));
    putU32(out, 3780); // 96 dots per inch, in pixels per metre
    putU32(out, 3780);
    putU32(out, 0); // colours used
    putU32(out, 0); // colours important

    // The image's last row is written first, which matches the positive height in the header.
    for (int y = height - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        char* row = out;
        for (int x = 0; x < width; ++x) {
            *row++ = char(qBlue(line[x]));
            *row++ = char(qGreen(line[x]));
            *row++ = char(qRed(line[x]));
        }
        // The cursor moves by the padded row length, not by the 3 × width bytes just written, so
        // the padding is skipped.
        out += rowBytes;
    }
    return bmp;
}
