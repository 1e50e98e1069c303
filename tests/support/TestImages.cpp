/*
 * Builds image files byte by byte for the loader tests. The BMP, GIF, JPEG and PNG writers each
 * assemble their headers with the little-endian helpers or local big-endian lambdas, then append
 * pixel data shaped so the file stays valid yet tiny. blankRle8Bmp passes its run codes through
 * bmp, twoFrameGif goes through gif, and blankPng closes each chunk with pngCrc.
 * jpegWithOrientation, indexedImage and encoded instead let Qt draw or write the picture, and
 * jpegWithOrientation then splices an EXIF segment into Qt's output. No function keeps state
 * between calls.
 */
#include "tests/support/TestImages.h"

#include <QBuffer>
#include <QtEndian>

namespace TestImages {

namespace {

// Writes the value low byte first, as BMP, GIF and the little-endian TIFF block of the EXIF
// segment expect.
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

// The CRC-32 that closes every PNG chunk, over its type and body.
quint32 pngCrc(const QByteArray& bytes)
{
    // Bitwise reflected form: 0u - (crc & 1u) is all ones when the low bit is set and zero
    // otherwise, so the constant is folded in only on those steps; the register starts inverted
    // and is inverted again at the end.
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

} // namespace

QByteArray bmp(int width, int height, int bitsPerPixel, const QList<QRgb>& palette,
               const QByteArray& pixelData, int compression)
{
    // A 14-byte file header and a 40-byte information header come first, then four bytes per
    // palette entry; with a two-colour palette the pixels start at 62.
    const quint32 offset = 14 + 40 + 4 * quint32(palette.size());
    QByteArray out;
    out.append("BM");
    appendU32(out, offset + quint32(pixelData.size()));
    appendU32(out, 0);
    appendU32(out, offset);
    appendU32(out, 40);
    appendU32(out, quint32(width));
    appendU32(out, quint32(height));
    appendU16(out, 1);
    appendU16(out, quint16(bitsPerPixel));
    appendU32(out, quint32(compression));
    appendU32(out, quint32(pixelData.size()));
    appendU32(out, 3780);
    appendU32(out, 3780);
    appendU32(out, quint32(palette.size()));
    appendU32(out, 0);
    // Each palette entry is stored as blue, green, red and a zero byte.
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
    // Rows run from last to first, so the top-down input lands bottom-up in the file.
    for (qsizetype r = rows.size() - 1; r >= 0; --r) {
        QByteArray row;
        int bitsUsed = 0;
        quint8 current = 0;
        for (int index : rows[r]) {
            // Pixels fill each byte from its high bits down. At 4 bits a pixel the first index
            // shifts by 4 and the second by 0, so indices 1 and 2 make 0x12. An index wider than
            // bitsPerPixel would overlap the next pixel's bits.
            current = quint8(current | (index << (8 - bitsPerPixel - bitsUsed)));
            bitsUsed += bitsPerPixel;
            if (bitsUsed == 8) {
                row.append(char(current));
                current = 0;
                bitsUsed = 0;
            }
        }
        // A part-filled last byte is still written, and then every row is padded to a multiple of
        // four bytes: three 1-bit pixels give one byte plus three bytes of padding.
        if (bitsUsed > 0)
            row.append(char(current));
        while (row.size() % 4 != 0)
            row.append('\0');
        out.append(row);
    }
    return out;
}

QByteArray gif(QSize screen, const QList<QRgb>& palette, const QList<QList<int>>& frames)
{
    QByteArray out("GIF89a");
    appendU16(out, quint16(screen.width()));
    appendU16(out, quint16(screen.height()));
    out.append(char(0x81)); // global colour table of 2^(1+1) entries
    out.append('\0');       // background colour
    out.append('\0');       // aspect ratio
    // Four entries are always written, and palette.value gives 0 for any index the palette lacks.
    for (int i = 0; i < 4; ++i) {
        const QRgb colour = palette.value(i);
        out.append(char(qRed(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qBlue(colour)));
    }
    for (const QList<int>& pixels : frames) {
        out.append("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8); // graphic control: 0.1 s delay
        // An image descriptor covering the whole screen from (0, 0), with no local colour table.
        out.append(',');
        appendU16(out, 0);
        appendU16(out, 0);
        appendU16(out, quint16(screen.width()));
        appendU16(out, quint16(screen.height()));
        out.append('\0');
        out.append(char(2)); // minimum code size: clear = 4, end = 5
        // Each pixel follows a clear code, so every code stays three bits wide.
        QByteArray data;
        quint32 bits = 0;
        int count = 0;
        // Packs 3-bit codes from the low bit upward and sends out each full byte; bits never holds
        // more than ten bits at once.
        const auto put = [&](int code) {
            bits |= quint32(code) << count;
            count += 3;
            while (count >= 8) {
                data.append(char(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        };
        // A 2 by 2 frame gives four clear-and-pixel pairs plus the end code: 27 bits, sent as four
        // bytes.
        for (int pixel : pixels) {
            put(4);
            put(pixel);
        }
        put(5);
        if (count > 0)
            data.append(char(bits & 0xFF));
        // The data is cut into sub-blocks, each led by its length byte, and a zero-length block
        // ends the frame.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append('\0');
    }
    out.append(';');
    return out;
}

QByteArray twoFrameGif(const QList<QRgb>& palette, const QList<int>& firstFrame,
                       const QList<int>& secondFrame)
{
    return gif(QSize(2, 2), palette, {firstFrame, secondFrame});
}

QByteArray blankJpeg(int width, int height)
{
    // Writes a marker segment whose two-byte big-endian length counts those two bytes as well as
    // the body.
    const auto segment = [](QByteArray& out, quint8 marker, const QByteArray& body) {
        out.append(char(0xFF));
        out.append(char(marker));
        out.append(char((body.size() + 2) >> 8));
        out.append(char((body.size() + 2) & 0xFF));
        out.append(body);
    };
    QByteArray out("\xFF\xD8", 2);
    segment(out, 0xDB, QByteArray(1, '\0') + QByteArray(64, '\x01')); // quantisation table 0
    QByteArray frame("\x08", 1);
    frame.append(char(height >> 8)).append(char(height & 0xFF));
    frame.append(char(width >> 8)).append(char(width & 0xFF));
    frame.append("\x01\x01\x11\x00", 4); // one component, no subsampling, table 0
    segment(out, 0xC0, frame);
    // Each table has one code, "0", one bit long: DC difference 0, and end of block.
    QByteArray oneCode(1 + 16 + 1, '\0');
    // The counts of codes by length say there is one code of length 1, and the byte after them is
    // its only symbol, 0.
    oneCode[1] = 1;
    segment(out, 0xC4, oneCode);                             // DC table 0
    segment(out, 0xC4, QByteArray("\x10") + oneCode.mid(1)); // AC table 0, symbol 0x00: end of block
    segment(out, 0xDA, QByteArray("\x01\x01\x00\x00\x3F\x00", 6));
    // Each 8 by 8 block needs a 1-bit DC code and a 1-bit end of block, both zero bits. A 10 by 10
    // picture has 4 blocks, so 8 bits, which is one zero byte.
    const qint64 blocks = qint64((width + 7) / 8) * ((height + 7) / 8);
    out.append(QByteArray((blocks * 2 + 7) / 8, '\0'));
    out.append("\xFF\xD9", 2);
    return out;
}

QByteArray blankRle8Bmp(int width, int height)
{
    QByteArray rows;
    for (int y = 0; y < height; ++y) {
        // Each row is runs of palette index 0, none longer than 255 pixels: a width of 600 gives
        // runs of 255, 255 and 90.
        for (int left = width; left > 0; left -= 255) {
            rows.append(char(qMin(left, 255)));
            rows.append('\0');
        }
        // Every row ends with end of line except the last, which ends the bitmap instead.
        rows.append(y + 1 < height ? QByteArray("\x00\x00", 2) : QByteArray("\x00\x01", 2));
    }
    // Compression 1 marks the data as RLE8 in the header, and the only palette entry is black.
    return bmp(width, height, 8, {qRgb(0, 0, 0)}, rows, 1);
}

QByteArray blankPng(int width, int height, int bitDepth, bool colour, bool interlaced)
{
    const auto chunk = [](QByteArray& out, const char* type, const QByteArray& body) {
        char length[4];
        qToBigEndian<quint32>(quint32(body.size()), length);
        out.append(length, 4);
        const QByteArray typed = QByteArray(type) + body;
        out.append(typed);
        char crc[4];
        qToBigEndian<quint32>(pngCrc(typed), crc);
        out.append(crc, 4);
    };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = char(bitDepth);
    header[9] = colour ? 2 : 0; // RGB or greyscale
    header[12] = char(interlaced ? 1 : 0);
    // Each pass of Adam7 takes every so many pixels across and down, from its
    // own start: its rows are as many bytes as its pixels take, after the filter.
    struct Pass
    {
        // Start column and row of the pass, and its step across and down.
        int left, top, across, down;
    };
    const QList<Pass> passes = interlaced
                                   ? QList<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                   : QList<Pass>{{0, 0, 1, 1}};
    qsizetype rawBytes = 0;
    for (const Pass& pass : passes) {
        // The pass's columns and rows, rounded up; a pass that starts past the image's edge has
        // none. Width 10, height 1, not interlaced, one-bit grey: 10 columns and 1 row, so 1
        // filter byte plus 2 data bytes.
        const qint64 columns = width > pass.left ? (width - pass.left + pass.across - 1) / pass.across : 0;
        const qint64 rows = height > pass.top ? (height - pass.top + pass.down - 1) / pass.down : 0;
        // A pass with no columns adds nothing, not even filter bytes for its rows.
        if (columns > 0)
            rawBytes += qsizetype(rows * (1 + (columns * (colour ? 3 : 1) * bitDepth + 7) / 8));
    }
    const QByteArray raw(rawBytes, '\0'); // filter 0, black
    QByteArray out("\x89PNG\r\n\x1A\n", 8);
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", qCompress(raw, 9).mid(4)); // Qt's zlib stream without its length prefix
    chunk(out, "IEND", {});
    return out;
}

QByteArray jpegWithOrientation(const QImage& image, int orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);

    // A little-endian TIFF block whose first and only directory starts at offset 8, right after
    // this header.
    QByteArray tiff("II*\0", 4);
    appendU32(tiff, 8); // first directory
    appendU16(tiff, 1); // one entry
    appendU16(tiff, 0x0112);
    appendU16(tiff, 3); // SHORT
    appendU32(tiff, 1);
    // The SHORT fits in the entry's four-byte value field, so it takes the first two bytes and a
    // zero pair follows.
    appendU16(tiff, quint16(orientation));
    appendU16(tiff, 0);
    appendU32(tiff, 0); // no next directory
    QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char((payload.size() + 2) >> 8));
    segment.append(char((payload.size() + 2) & 0xFF));
    segment.append(payload);
    // The APP1 segment goes right after the two-byte start-of-image marker, ahead of everything Qt
    // wrote.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QImage indexedImage(const QList<QList<int>>& rows, const QList<QRgb>& palette)
{
    // The width comes from the first row, so rows must not be empty, each row must be at least
    // that long, and every index must be a valid palette position; RGB32 keeps every pixel opaque.
    QImage image(int(rows.first().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, palette[rows[y][x]]);
    return image;
}

QByteArray encoded(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

} // namespace TestImages
