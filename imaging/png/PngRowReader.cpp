#include "imaging/png/PngRowReader.h"

#include "imaging/BoxShrink.h"
#include "imaging/ImageLimits.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QtEndian>

#include <cstring>
#include <zlib.h>

namespace {

bool readExactly(QIODevice& device, void* into, qint64 count)
{
    auto* bytes = static_cast<char*>(into);
    for (qint64 got = 0; got < count;) {
        const qint64 more = device.read(bytes + got, count - got);
        if (more <= 0)
            return false;
        got += more;
    }
    return true;
}

bool skip(QIODevice& device, qint64 count)
{
    char buffer[4096];
    while (count > 0) {
        const qint64 piece = std::min<qint64>(count, sizeof buffer);
        if (!readExactly(device, buffer, piece))
            return false;
        count -= piece;
    }
    return true;
}

int paeth(int left, int up, int upLeft)
{
    const int estimate = left + up - upLeft;
    const int toLeft = qAbs(estimate - left);
    const int toUp = qAbs(estimate - up);
    const int toUpLeft = qAbs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return left;
    return toUp <= toUpLeft ? up : upLeft;
}

// Undoes a row's filter in place; previous is the row above, unfiltered (zeros
// above the first row). False for a filter PNG does not have.
bool unfilter(int filter, uchar* row, const uchar* previous, qsizetype length, int bytesPerPixel)
{
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (qsizetype i = bytesPerPixel; i < length; ++i)
            row[i] = uchar(row[i] + row[i - bytesPerPixel]);
        return true;
    case 2:
        for (qsizetype i = 0; i < length; ++i)
            row[i] = uchar(row[i] + previous[i]);
        return true;
    case 3:
        for (qsizetype i = 0; i < length; ++i) {
            const int left = i >= bytesPerPixel ? row[i - bytesPerPixel] : 0;
            row[i] = uchar(row[i] + (left + previous[i]) / 2);
        }
        return true;
    case 4:
        for (qsizetype i = 0; i < length; ++i) {
            const int left = i >= bytesPerPixel ? row[i - bytesPerPixel] : 0;
            const int upLeft = i >= bytesPerPixel ? previous[i - bytesPerPixel] : 0;
            row[i] = uchar(row[i] + paeth(left, previous[i], upLeft));
        }
        return true;
    default:
        return false;
    }
}

class Inflater
{
public:
    Inflater() { m_ready = inflateInit(&m_stream) == Z_OK; }
    ~Inflater()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool ready() const { return m_ready; }
    z_stream& stream() { return m_stream; }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

} // namespace

DecodedPicture readPngShrunk(QIODevice& device, QSize atLeast)
{
    if (!device.seek(0))
        return {};
    static constexpr uchar signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uchar start[8 + 8 + 13 + 4];
    if (!readExactly(device, start, sizeof start) || std::memcmp(start, signature, 8) != 0 ||
        qFromBigEndian<quint32>(start + 8) != 13 || std::memcmp(start + 12, "IHDR", 4) != 0)
        return {};
    const uchar* header = start + 16;
    const quint32 width = qFromBigEndian<quint32>(header);
    const quint32 height = qFromBigEndian<quint32>(header + 4);
    const int depth = header[8];
    const int colour = header[9]; // 2: RGB, 6: RGBA
    // Sides kept to 24 bits multiply within 64.
    if (width == 0 || height == 0 || width > (1u << 24) || height > (1u << 24) ||
        qint64(width) * height > ImageLimits::maxDecodedPixels || depth != 8 ||
        (colour != 2 && colour != 6) || header[10] != 0 || header[11] != 0 || header[12] != 0)
        return {};
    const QSize stored{int(width), int(height)};
    const int factor = coverFactor(stored, atLeast);
    if (factor < 2)
        return {};

    const int bytesPerPixel = colour == 6 ? 4 : 3;
    const qsizetype rowBytes = qsizetype(width) * bytesPerPixel;
    QByteArray previous(rowBytes, '\0');
    QByteArray current(rowBytes + 1, '\0'); // the filter's byte, then the row
    QList<QRgb> line(width);
    BoxShrinker shrinker(stored, factor, colour == 6 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    Inflater inflater;
    if (!inflater.ready() || shrinker.result().isNull())
        return {};
    z_stream& stream = inflater.stream();

    quint32 rows = 0;
    qsizetype filled = 0;
    bool ended = false;
    QByteArray input;
    const auto takeRow = [&] {
        auto* row = reinterpret_cast<uchar*>(current.data()) + 1;
        if (rows >= height ||
            !unfilter(uchar(current[0]), row, reinterpret_cast<const uchar*>(previous.constData()), rowBytes,
                      bytesPerPixel))
            return false;
        for (quint32 x = 0; x < width; ++x) {
            const uchar* pixel = row + qsizetype(x) * bytesPerPixel;
            line[x] = qRgba(pixel[0], pixel[1], pixel[2], bytesPerPixel == 4 ? pixel[3] : 255);
        }
        shrinker.addRow(line.constData());
        std::memcpy(previous.data(), row, size_t(rowBytes));
        ++rows;
        return true;
    };

    for (;;) {
        uchar chunk[8];
        if (!readExactly(device, chunk, sizeof chunk))
            return {};
        const quint32 length = qFromBigEndian<quint32>(chunk);
        if (length > 0x7FFFFFFFu)
            return {};
        const char* type = reinterpret_cast<const char*>(chunk + 4);
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        // Colour-keyed transparency is Qt's to apply.
        if (std::memcmp(type, "tRNS", 4) == 0)
            return {};
        if (std::memcmp(type, "IDAT", 4) != 0) {
            if (!skip(device, qint64(length) + 4))
                return {};
            continue;
        }
        for (quint32 left = length; left > 0;) {
            const quint32 piece = std::min<quint32>(left, 64 * 1024);
            input.resize(piece);
            if (!readExactly(device, input.data(), piece))
                return {};
            left -= piece;
            stream.next_in = reinterpret_cast<Bytef*>(input.data());
            stream.avail_in = piece;
            while (stream.avail_in > 0 && !ended) {
                stream.next_out = reinterpret_cast<Bytef*>(current.data()) + filled;
                stream.avail_out = uInt(current.size() - filled);
                const int status = inflate(&stream, Z_NO_FLUSH);
                if (status == Z_STREAM_END)
                    ended = true;
                else if (status != Z_OK)
                    return {};
                filled = current.size() - stream.avail_out;
                if (filled == current.size()) {
                    if (!takeRow())
                        return {};
                    filled = 0;
                }
            }
        }
        if (!skip(device, 4)) // the chunk's check sum: the zlib stream carries its own
            return {};
    }
    if (!ended || rows != height || filled != 0)
        return {};
    DecodedPicture picture;
    picture.image = shrinker.result();
    picture.storedSize = stored;
    return picture;
}
