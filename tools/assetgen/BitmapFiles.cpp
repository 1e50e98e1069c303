/*
 * Writes BMP and ICO files byte by byte. Small helpers append little-endian integers, the 40-byte
 * info header and four-byte palette entries, and the public functions stack these after the file
 * or directory header. Sprite pixels pass through encodeRow, which turns one row of indices into
 * RLE8 codes, and then rle8, which gathers the rows bottom-up, may split runs until the stream
 * reaches a requested length, and serialises the codes. Each icon image holds 4-bit colour rows
 * followed by 1-bit mask rows, over the 16-colour standard palette.
 */
#include "tools/assetgen/BitmapFiles.h"

#include <QtEndian>

#include <stdexcept>

namespace BitmapFiles {

namespace {

// Both file formats store multi-byte integers little-endian, whatever the host's byte order.
void u16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void u32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void infoHeader(QByteArray& out, int width, int height, int bits, int compression, int imageBytes,
                int colours)
{
    // The 40-byte BITMAPINFOHEADER holds, in order: its own size, width, height (positive, so rows
    // run bottom-up), one plane, bits per pixel, compression (0 none, 1 RLE8), pixel data size,
    // two resolutions, then colours used and colours important, both set to the palette length
    // given.
    u32(out, 40);
    u32(out, quint32(width));
    u32(out, quint32(height));
    u16(out, 1);
    u16(out, quint16(bits));
    u32(out, quint32(compression));
    u32(out, quint32(imageBytes));
    u32(out, 0); // no resolution recorded, as the outside tool writes them
    u32(out, 0);
    u32(out, quint32(colours));
    u32(out, quint32(colours));
}

void paletteEntries(QByteArray& out, const QList<QRgb>& palette)
{
    // Each entry is blue, green, red, then a zero byte, as BMP and ICO colour tables store them;
    // the QRgb's alpha is dropped.
    for (QRgb colour : palette) {
        out.append(char(qBlue(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qRed(colour)));
        out.append('\0');
    }
}

// One code of a row: an encoded run (count, value) or an absolute run.
struct Code
{
    // The number of pixels the code covers: the repeat count of an encoded run, or the length of
    // an absolute run.
    int count;
    uchar value;     // encoded runs
    QByteArray data; // absolute runs
    // An encoded run takes two bytes. An absolute run takes its 0 and count pair plus its data
    // padded to an even length, so 5 data bytes take 2 + 5 + 1 = 8.
    int bytes() const { return data.isEmpty() ? 2 : 2 + int(data.size()) + int(data.size() % 2); }
};

// Splits one row greedily from the left. A run of 3 or more equal bytes, capped at 255 to fit the
// count byte, always becomes an encoded run. A run of 2 does too, unless a literal is already
// open; then it joins the literal rather than break it. The row 7 7 7 3 4 4 5 gives an encoded run
// of three 7s, then one absolute run of 3 4 4 5.
QList<Code> encodeRow(const QByteArray& row)
{
    QList<Code> codes;
    QByteArray literal;
    const auto flushLiteral = [&] {
        // In RLE8, a zero byte followed by a count of 0 to 2 is an escape code, so an absolute run
        // needs at least three bytes. Shorter literals go out as encoded runs of one pixel each.
        if (literal.size() >= 3) {
            codes.append({int(literal.size()), 0, literal});
        } else {
            for (char value : literal)
                codes.append({1, uchar(value), {}});
        }
        literal.clear();
    };
    qsizetype i = 0;
    while (i < row.size()) {
        qsizetype run = 1;
        while (i + run < row.size() && row[i + run] == row[i] && run < 255)
            ++run;
        if (run >= 3 || (run == 2 && literal.isEmpty())) {
            flushLiteral();
            codes.append({int(run), uchar(row[i]), {}});
        } else {
            literal.append(row.mid(i, run));
            // Each append adds at most two bytes, so flushing at 254 keeps a literal at 255 or
            // less and its count within one byte.
            if (literal.size() >= 254)
                flushLiteral();
        }
        i += run;
    }
    flushLiteral();
    return codes;
}

} // namespace

QByteArray rle8(const QList<QByteArray>& rowsTopDown, int targetBytes)
{
    QList<QList<Code>> rows;
    int total = 0;
    // Rows are taken last to first because BMP pixel data starts with the bottom row. The total
    // counts every code's bytes plus the two-byte end code that each row gets.
    for (qsizetype r = rowsTopDown.size() - 1; r >= 0; --r) {
        rows.append(encodeRow(rowsTopDown[r]));
        for (const Code& code : rows.last())
            total += code.bytes();
        total += 2; // end of line, or end of bitmap after the last row
    }
    if (targetBytes > 0) {
        // A split only ever adds two bytes, so the target must be at least the natural length and
        // differ from it by an even amount. A natural 6470 against an asked 6474 means two splits.
        if (total > targetBytes || (targetBytes - total) % 2 != 0)
            throw std::runtime_error("the RLE8 stream cannot be brought to the asked length");
        // Each split of an encoded run into two costs one more code of two bytes;
        // the longest runs, the background's, are halved first.
        while (total < targetBytes) {
            Code* longest = nullptr;
            qsizetype at = 0;
            QList<Code>* in = nullptr;
            for (QList<Code>& row : rows)
                for (qsizetype i = 0; i < row.size(); ++i)
                    if (row[i].data.isEmpty() && row[i].count >= 2 &&
                        (!longest || row[i].count > longest->count)) {
                        longest = &row[i];
                        at = i;
                        in = &row;
                    }
            if (!longest)
                throw std::runtime_error("no run is left to split");
            // The longest encoded run of two or more pixels is found across all rows, the earliest
            // one winning ties. A count of 9 becomes 5 followed by 4 of the same value, so the
            // pixels decode unchanged.
            const int second = longest->count / 2;
            longest->count -= second;
            in->insert(at + 1, {second, longest->value, {}});
            total += 2;
        }
    }
    QByteArray out;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (const Code& code : rows[r]) {
            if (code.data.isEmpty()) {
                out.append(char(code.count));
                out.append(char(code.value));
            } else {
                out.append('\0');
                out.append(char(code.count));
                out.append(code.data);
                if (code.data.size() % 2)
                    out.append('\0');
            }
        }
        // These are the two bytes per row that the total above counted, so the stream's length
        // equals total exactly.
        out.append('\0');
        out.append(r + 1 < rows.size() ? '\0' : '\1');
    }
    return out;
}

QByteArray indexed8(const QImage& indices, const QList<QRgb>& palette, bool compressed, int pixelBytes)
{
    const int width = indices.width();
    const int height = indices.height();
    QList<QByteArray> rowsTopDown;
    for (int y = 0; y < height; ++y)
        rowsTopDown.append(QByteArray(reinterpret_cast<const char*>(indices.constScanLine(y)), width));

    QByteArray pixels;
    if (compressed) {
        pixels = rle8(rowsTopDown, pixelBytes);
    } else {
        // Uncompressed rows are padded with zeros to a multiple of four bytes: width 55 gives 56,
        // and width 136 stays 136.
        const int rowBytes = (width + 3) & ~3;
        for (int y = height - 1; y >= 0; --y)
            pixels.append(rowsTopDown[y].leftJustified(rowBytes, '\0'));
    }
    // Pixel data starts after the 14-byte file header, the 40-byte info header and room for 256
    // four-byte palette entries.
    constexpr int offset = 14 + 40 + 256 * 4;
    QByteArray out("BM");
    // The file header holds the total file size, four reserved zero bytes, then the offset of the
    // pixel data.
    u32(out, quint32(offset + pixels.size()));
    u32(out, 0);
    u32(out, offset);
    infoHeader(out, width, height, 8, compressed ? 1 : 0, int(pixels.size()), 256);
    paletteEntries(out, palette);
    out.append(pixels);
    return out;
}

const QList<QRgb>& standardPalette()
{
    // The order matters: icon pixel values are indices into this list, and icon colour tables are
    // written in this order.
    static const QList<QRgb> colours = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    return colours;
}

QByteArray icon(const QList<QList<QList<int>>>& images)
{
    QList<QByteArray> bodies;
    for (const QList<QList<int>>& rows : images) {
        // An image's size is its row count, and the image is taken as square. Each colour row
        // holds two pixels per byte, rounded up to four bytes (16 pixels take 8, 48 take 24). Each
        // mask row holds one bit per pixel, rounded up to four bytes (16 or 32 pixels take 4, 48
        // take 8).
        const int size = int(rows.size());
        const int xorRow = (size * 4 / 8 + 3) & ~3;
        const int andRow = ((size + 31) / 32) * 4;
        QByteArray body;
        // The header gives twice the height because an icon image stores its colour rows and then
        // its mask rows under one header.
        infoHeader(body, size, size * 2, 4, 0, (xorRow + andRow) * size, 16);
        paletteEntries(body, standardPalette());
        for (int y = size - 1; y >= 0; --y) {
            QByteArray row(xorRow, '\0');
            for (int x = 0; x < size; ++x) {
                // Transparent cells write colour 0. Even columns take the high nibble and odd
                // columns the low one, so pixels 0 and 1 share byte 0.
                const int index = rows[y][x] < 0 ? 0 : rows[y][x];
                row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
            }
            body.append(row);
        }
        // A set mask bit marks a transparent pixel, and the leftmost pixel of each byte is its top
        // bit.
        for (int y = size - 1; y >= 0; --y) {
            QByteArray row(andRow, '\0');
            for (int x = 0; x < size; ++x)
                if (rows[y][x] < 0)
                    row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
            body.append(row);
        }
        bodies.append(body);
    }
    QByteArray out;
    u16(out, 0);
    u16(out, 1); // icon
    u16(out, quint16(images.size()));
    // Image data starts after the 6-byte icon header and one 16-byte directory entry per image,
    // and each image follows the one before it.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int size = int(images[i].size());
        // Each directory entry holds width and height bytes, 16 colours, a reserved zero, one
        // plane, 4 bits per pixel, then the image's byte size and offset.
        out.append(char(size == 256 ? 0 : size));
        out.append(char(size == 256 ? 0 : size));
        out.append(char(16));
        out.append('\0');
        u16(out, 1);
        u16(out, 4);
        u32(out, quint32(bodies[i].size()));
        u32(out, offset);
        offset += quint32(bodies[i].size());
    }
    for (const QByteArray& body : bodies)
        out.append(body);
    return out;
}

} // namespace BitmapFiles
