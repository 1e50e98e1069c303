/*
 * Builds small image files byte by byte so tests can feed exact BMP, GIF and Exif-tagged JPEG data
 * to image readers, and renders the same index grids as a QImage to compare with what is decoded.
 * The bmp function writes the headers and palette; packIndexedRows supplies its pixel bytes in the
 * bottom-up, padded row order that bmp expects. twoFrameGif and jpegWithOrientation each write a
 * whole file in one call. indexedImage reads its rows top-down, the opposite of packIndexedRows,
 * so the same grid can be passed to both.
 */
#include "TestImages.h"

#include <QBuffer>
#include <QtEndian>

namespace TestImages {

namespace {

// Multi-byte fields in both BMP and GIF are little-endian, so every header field goes through
// these two helpers.
void appendU16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

QByteArray bmp(int width, int height, int bitsPerPixel, const QList<QRgb>& palette,
               const QByteArray& pixelData, int compression)
{
    // The pixel offset is 14 bytes of file header plus 40 of info header plus 4 bytes per palette
    // entry; a 2-colour palette puts the pixels at byte 62.
    const quint32 offset = 14 + 40 + 4 * quint32(palette.size());
    QByteArray out;
    out.append("BM");
    // The file size field is the pixel offset plus the pixel bytes, so it is right only if the
    // caller passes the complete pixel data.
    appendU32(out, offset + quint32(pixelData.size()));
    appendU32(out, 0);
    appendU32(out, offset);
    appendU32(out, 40);
    appendU32(out, quint32(width));
    // The height is written as a positive number, which makes the rows bottom-up; packIndexedRows
    // emits them in that order.
    appendU32(out, quint32(height));
    appendU16(out, 1);
    appendU16(out, quint16(bitsPerPixel));
    // The compression value is written exactly as given, so the caller's pixel data must already
    // be in that encoding.
    appendU32(out, quint32(compression));
    appendU32(out, quint32(pixelData.size()));
    appendU32(out, 3780);
    appendU32(out, 3780);
    appendU32(out, quint32(palette.size()));
    appendU32(out, 0);
    // Each palette entry is stored blue, green, red, then a zero byte, so alpha in the QRgb is
    // dropped.
    for (QRgb colour : palette) {
        out.append(char(qBlue(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qRed(colour)));
        out.append('\0');
    }
    out.append(pixelData);
    return out;
}

QByteArray packIndexedRows(const QList<QList<int>>& rows, int bitsPerPixel)
{
    QByteArray out;
    // Rows are emitted last first to match the bottom-up layout of the height written by bmp.
    for (qsizetype r = rows.size() - 1; r >= 0; --r) {
        QByteArray row;
        int bitsUsed = 0;
        quint8 current = 0;
        for (int index : rows[r]) {
            // Indices fill each byte from the high bits down. At 4 bits per pixel, indices 1 and 2
            // become 0x12. The flush test below only fires when bitsPerPixel divides 8, and each
            // index must fit in bitsPerPixel bits.
            current = quint8(current | (index << (8 - bitsPerPixel - bitsUsed)));
            bitsUsed += bitsPerPixel;
            if (bitsUsed == 8) {
                row.append(char(current));
                current = 0;
                bitsUsed = 0;
            }
        }
        // A partly filled last byte is kept. Three pixels at 1 bit per pixel make one byte, which
        // is then padded to 4.
        if (bitsUsed > 0)
            row.append(char(current));
        while (row.size() % 4 != 0)
            row.append('\0');
        out.append(row);
    }
    return out;
}

QByteArray twoFrameGif(const QList<QRgb>& palette, const QList<int>& firstFrame,
                       const QList<int>& secondFrame)
{
    QByteArray out("GIF89a");
    appendU16(out, 2);
    appendU16(out, 2);
    out.append(char(0x81)); // global colour table of 2^(1+1) entries
    out.append('\0');       // background colour
    out.append('\0');       // aspect ratio
    // A palette with fewer than four colours yields zero bytes for the missing entries, because
    // value() returns a default QRgb.
    for (int i = 0; i < 4; ++i) {
        const QRgb colour = palette.value(i);
        out.append(char(qRed(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qBlue(colour)));
    }
    // Each pixel follows a clear code, so every code stays three bits wide.
    const auto frame = [&out](const QList<int>& pixels) {
        out.append("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8); // graphic control: 0.1 s delay
        out.append(',');
        appendU16(out, 0);
        appendU16(out, 0);
        appendU16(out, 2);
        appendU16(out, 2);
        out.append('\0');
        // With a minimum code size of 2, codes start 3 bits wide and widen only as the code table
        // grows. A clear code before each pixel keeps the table empty, so values 0 to 3 and codes
        // 4 and 5 all fit in 3 bits.
        out.append(char(2)); // minimum code size: clear = 4, end = 5
        QList<int> codes;
        for (int pixel : pixels)
            codes << 4 << pixel;
        codes << 5;
        QByteArray data;
        quint32 bits = 0;
        int count = 0;
        // Codes are packed least significant bit first. Four pixels give nine codes, or 27 bits,
        // which makes 4 data bytes with the last one partly filled.
        for (int code : codes) {
            bits |= quint32(code) << count;
            count += 3;
            while (count >= 8) {
                data.append(char(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        }
        if (count > 0)
            data.append(char(bits & 0xFF));
        // The data goes out as a single sub-block, so its length byte must stay below 256; a 2 by
        // 2 frame needs only a few bytes. The zero byte after it ends the image data.
        out.append(char(data.size()));
        out.append(data);
        out.append('\0');
    };
    frame(firstFrame);
    frame(secondFrame);
    out.append(';');
    return out;
}

QByteArray jpegWithOrientation(const QImage& image, int orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);

    // The TIFF block is little-endian ("II") and holds one directory at offset 8 with a single
    // SHORT entry: the orientation tag, whose value sits in the first two bytes of the four-byte
    // value field.
    QByteArray tiff("II*\0", 4);
    appendU32(tiff, 8); // first directory
    appendU16(tiff, 1); // one entry
    appendU16(tiff, 0x0112);
    appendU16(tiff, 3); // SHORT
    appendU32(tiff, 1);
    appendU16(tiff, quint16(orientation));
    appendU16(tiff, 0);
    appendU32(tiff, 0); // no next directory
    QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    // The big-endian segment length counts its own two bytes but not the marker. The TIFF block is
    // 26 bytes and the payload 32, so the length is 34.
    segment.append(char((payload.size() + 2) >> 8));
    segment.append(char((payload.size() + 2) & 0xFF));
    segment.append(payload);
    // The segment is placed right after the JPEG's two-byte start-of-image marker, ahead of
    // everything the encoder wrote.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QImage indexedImage(const QList<QList<int>>& rows, const QList<QRgb>& palette)
{
    // The width is taken from the first row, so rows must be non-empty, of equal length, and hold
    // only valid palette indices.
    QImage image(int(rows.first().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, palette[rows[y][x]]);
    return image;
}

} // namespace TestImages
