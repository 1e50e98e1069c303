#include "imaging/png/PngRowReader.h"

#include "imaging/BoxShrink.h"
#include "imaging/ImageLimits.h"
#include "imaging/png/PngFilters.h"

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <cstring>
#include <zlib.h>


namespace {

struct Layout
{
    QSize size;
    int bytesPerPixel = 0; // 3: RGB, 4: RGBA
    qsizetype rowBytes = 0;
};

// The header of an 8-bit RGB or RGBA PNG that is not interlaced; an empty size
// for any other file.
Layout layoutOf(QByteArrayView file)
{
    static constexpr char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
    if (file.size() < 33 || std::memcmp(file.data(), signature, 8) != 0 ||
        qFromBigEndian<quint32>(file.data() + 8) != 13 || std::memcmp(file.data() + 12, "IHDR", 4) != 0)
        return {};
    const auto* header = reinterpret_cast<const uchar*>(file.data()) + 16;
    const quint32 width = qFromBigEndian<quint32>(header);
    const quint32 height = qFromBigEndian<quint32>(header + 4);
    const int depth = header[8];
    const int colour = header[9]; // 2: RGB, 6: RGBA
    // Sides kept to 24 bits multiply within 64.
    if (width == 0 || height == 0 || width > (1u << 24) || height > (1u << 24) ||
        qint64(width) * height > ImageLimits::maxDecodedPixels || depth != 8 || (colour != 2 && colour != 6) ||
        header[10] != 0 || header[11] != 0 || header[12] != 0)
        return {};
    Layout layout;
    layout.size = QSize(int(width), int(height));
    layout.bytesPerPixel = colour == 6 ? 4 : 3;
    layout.rowBytes = qsizetype(width) * layout.bytesPerPixel;
    return layout;
}

// The data of the IDAT chunks in their order. False for a file whose chunks run
// past its end or that has no end chunk, and for colour-keyed transparency,
// which is Qt's to apply.
bool collectData(QByteArrayView file, QList<QByteArrayView>& data)
{
    for (qsizetype at = 33;;) {
        if (file.size() - at < 12)
            return false;
        const quint32 length = qFromBigEndian<quint32>(file.data() + at);
        const QByteArrayView type = file.sliced(at + 4, 4);
        if (length > 0x7FFFFFFFu || qint64(length) + 12 > file.size() - at)
            return false;
        if (type == QByteArrayView("IEND"))
            return true;
        if (type == QByteArrayView("tRNS"))
            return false;
        if (type == QByteArrayView("IDAT") && length > 0)
            data.append(file.sliced(at + 8, length));
        at += qsizetype(length) + 12;
    }
}

// Each row in turn, filtered as stored: unfiltered against the row above and
// summed into its block.
class RowSink
{
public:
    RowSink(const Layout& layout, int factor)
        : m_layout(layout), m_zeros(layout.rowBytes, '\0'),
          m_shrinker(layout.size, factor, layout.bytesPerPixel == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32),
          m_line(layout.bytesPerPixel == 4 ? layout.size.width() : 0)
    {
        m_previous = reinterpret_cast<const uchar*>(m_zeros.constData());
    }

    bool ready() const { return !m_shrinker.result().isNull(); }
    bool complete() const { return m_rows == m_layout.size.height(); }
    QImage result() const { return m_shrinker.result(); }

    // A row with its filter's byte first, unfiltered in place; it must stay where
    // it is until the next row has been taken, or be handed to keepPrevious.
    bool take(uchar* stored)
    {
        uchar* row = stored + 1;
        if (complete() || !unfilterPngRow(stored[0], row, m_previous, m_layout.rowBytes, m_layout.bytesPerPixel))
            return false;
        if (m_layout.bytesPerPixel == 3) {
            m_shrinker.addRgbRow(row);
        } else {
            for (int x = 0; x < m_layout.size.width(); ++x) {
                const uchar* pixel = row + qsizetype(x) * 4;
                m_line[x] = qRgba(pixel[0], pixel[1], pixel[2], pixel[3]);
            }
            m_shrinker.addRow(m_line.constData());
        }
        m_previous = row;
        ++m_rows;
        return true;
    }

    // The last row taken, copied out of a buffer about to be reused.
    void keepPrevious()
    {
        if (m_previous == reinterpret_cast<const uchar*>(m_zeros.constData()))
            return;
        m_kept.resize(m_layout.rowBytes);
        std::memcpy(m_kept.data(), m_previous, size_t(m_layout.rowBytes));
        m_previous = reinterpret_cast<const uchar*>(m_kept.constData());
    }

private:
    Layout m_layout;
    QByteArray m_zeros;
    QByteArray m_kept;
    BoxShrinker m_shrinker;
    QList<QRgb> m_line;
    const uchar* m_previous = nullptr;
    int m_rows = 0;
};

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

// The rows inflated a megabyte of them at a time: the whole picture is never
// held, and a few large calls to zlib cost less than one a row.
bool inflateRows(const QList<QByteArrayView>& data, RowSink& sink, const Layout& layout)
{
    const qsizetype stride = layout.rowBytes + 1;
    const qsizetype windowRows = std::max<qsizetype>(1, (1 << 20) / stride);
    QByteArray window(stride * windowRows, '\0');
    auto* start = reinterpret_cast<uchar*>(window.data());
    Inflater inflater;
    if (!inflater.ready())
        return false;
    z_stream& zs = inflater.stream();
    qsizetype filled = 0;
    bool ended = false;
    for (const QByteArrayView part : data) {
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.data()));
        zs.avail_in = uInt(part.size());
        while (zs.avail_in > 0 && !ended) {
            zs.next_out = start + filled;
            zs.avail_out = uInt(window.size() - filled);
            const int status = inflate(&zs, Z_NO_FLUSH);
            if (status == Z_STREAM_END)
                ended = true;
            else if (status != Z_OK)
                return false;
            filled = window.size() - zs.avail_out;
            const qsizetype whole = filled / stride * stride;
            for (qsizetype at = 0; at < whole; at += stride) {
                if (!sink.take(start + at))
                    return false;
            }
            if (whole > 0) {
                sink.keepPrevious();
                std::memmove(start, start + whole, size_t(filled - whole));
                filled -= whole;
            }
        }
    }
    return ended && filled == 0;
}

} // namespace

DecodedPicture readPngShrunk(QByteArrayView file, QSize atLeast)
{
    const Layout layout = layoutOf(file);
    if (layout.size.isEmpty())
        return {};
    const int factor = coverFactor(layout.size, atLeast);
    if (factor < 2)
        return {};
    QList<QByteArrayView> data;
    if (!collectData(file, data))
        return {};
    RowSink sink(layout, factor);
    if (!sink.ready() || !inflateRows(data, sink, layout) || !sink.complete())
        return {};
    DecodedPicture picture;
    picture.image = sink.result();
    picture.storedSize = layout.size;
    return picture;
}
