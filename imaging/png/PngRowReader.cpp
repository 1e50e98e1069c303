#include "imaging/png/PngRowReader.h"

#include "imaging/BoxShrink.h"
#include "imaging/PictureLimits.h"
#include "imaging/png/PngFilters.h"

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <zlib.h>

namespace {

constexpr char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};

// A row longer than this is not read row by row: no camera or scanner makes
// one, and the reader keeps several rows of it at a time.
constexpr qsizetype maxRowBytes = qsizetype(1) << 26;

// How a PNG stores its pixels, from its header, and the colours its other
// chunks give them.
struct Layout
{
    QSize size;
    int depth = 0;          // bits a sample: 1, 2, 4, 8 or 16
    int colour = 0;         // PNG's colour type: 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    int filterBytes = 0;    // whole bytes a pixel, at least 1: how far PNG's filters reach left
    qsizetype rowBytes = 0; // without the filter's byte
    QList<QRgb> palette;    // a palette picture's colours, with their alpha
    std::optional<std::array<quint16, 3>> key; // grey or RGB samples shown transparent, as stored
    bool transparency = false;                 // a transparency chunk has been taken
    bool alpha = false; // whether the picture has transparent parts, as Qt's decode would
    bool grey = false;  // grey without a transparency chunk: Qt decodes 8 and 16 bits to its grey format

    bool rgbBytes() const { return colour == 2 && depth == 8 && !key; }
};

int channelsOf(int colour)
{
    switch (colour) {
    case 0:
    case 3:
        return 1;
    case 2:
        return 3;
    case 4:
        return 2;
    default:
        return 4;
    }
}

// The depths PNG allows for each colour type.
bool validDepth(int colour, int depth)
{
    switch (colour) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

// The header of a PNG, its size left unchecked; an empty size for any other
// bytes.
Layout headerOf(QByteArrayView file, bool& interlaced)
{
    interlaced = false;
    if (file.size() < 33 || std::memcmp(file.data(), signature, 8) != 0 ||
        qFromBigEndian<quint32>(file.data() + 8) != 13 || std::memcmp(file.data() + 12, "IHDR", 4) != 0)
        return {};
    const auto* header = reinterpret_cast<const uchar*>(file.data()) + 16;
    const quint32 width = qFromBigEndian<quint32>(header);
    const quint32 height = qFromBigEndian<quint32>(header + 4);
    const int depth = header[8];
    const int colour = header[9];
    // Sides kept to 24 bits multiply within 64.
    if (width == 0 || height == 0 || width > (1u << 24) || height > (1u << 24) ||
        !validDepth(colour, depth) || header[10] != 0 || header[11] != 0 || header[12] > 1)
        return {};
    interlaced = header[12] == 1;
    Layout layout;
    layout.size = QSize(int(width), int(height));
    layout.depth = depth;
    layout.colour = colour;
    const int bitsPerPixel = channelsOf(colour) * depth;
    layout.filterBytes = std::max(1, bitsPerPixel / 8);
    layout.alpha = colour == 4 || colour == 6;
    layout.rowBytes = (qsizetype(width) * bitsPerPixel + 7) / 8;
    return layout;
}

// The header of a PNG the row reader takes (any colour type and depth, not
// interlaced, rows of a sane length, no more pixels than any reader that
// shrinks as it reads opens); an empty size for any other file.
Layout layoutOf(QByteArrayView file)
{
    bool interlaced = false;
    const Layout layout = headerOf(file, interlaced);
    if (layout.size.isEmpty() || interlaced || layout.rowBytes > maxRowBytes ||
        PictureLimits::exceeds(layout.size, PictureLimits::maxDeclaredPixels))
        return {};
    return layout;
}

// The palette and transparency chunks, as libpng takes them: a palette longer
// than the depth indexes is cut to what it can index; transparency for more
// entries than the palette holds, of a length that does not fit the colour type,
// after the data, a second time, or in a picture with alpha of its own is passed
// over. False where the colours cannot be told: a palette picture's palette
// after its data, of a length no palette has, or twice, and its transparency
// before its palette.
bool takeColourChunk(QByteArrayView type, QByteArrayView data, bool seenData, Layout& layout)
{
    const auto* bytes = reinterpret_cast<const uchar*>(data.data());
    if (type == QByteArrayView("PLTE")) {
        if (layout.colour != 3)
            return true; // a suggestion for screens of few colours
        if (seenData || !layout.palette.isEmpty() || data.isEmpty() || data.size() % 3 != 0 ||
            data.size() > 3 * 256)
            return false;
        const qsizetype count = std::min<qsizetype>(data.size() / 3, qsizetype(1) << layout.depth);
        for (qsizetype i = 0; i < count; ++i)
            layout.palette.append(qRgb(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]));
        return true;
    }
    if (type != QByteArrayView("tRNS") || layout.colour == 4 || layout.colour == 6 || layout.transparency ||
        seenData)
        return true;
    if (layout.colour == 3) {
        if (layout.palette.isEmpty())
            return false;
        if (data.isEmpty() || data.size() > layout.palette.size())
            return true;
        layout.transparency = true;
        for (qsizetype i = 0; i < data.size(); ++i) {
            const QRgb entry = layout.palette[i];
            layout.palette[i] = qRgba(qRed(entry), qGreen(entry), qBlue(entry), bytes[i]);
            layout.alpha = layout.alpha || bytes[i] != 255;
        }
        return true;
    }
    const qsizetype samples = layout.colour == 0 ? 1 : 3;
    if (data.size() != 2 * samples)
        return true;
    std::array<quint16, 3> key{};
    for (qsizetype i = 0; i < samples; ++i)
        key[size_t(i)] = qFromBigEndian<quint16>(bytes + 2 * i);
    layout.key = key;
    layout.transparency = true;
    // Qt keeps a grey picture of up to 8 bits as a palette of greys, in which a
    // key past the depth makes no colour transparent; any other gains alpha.
    layout.alpha = layout.colour == 2 || layout.depth == 16 || key[0] < (1u << layout.depth);
    return true;
}

// The data of the IDAT chunks in their order, and the colours the chunks before
// them give. False for a file whose chunks run past its end or that has no end
// chunk, and for colours that cannot be told.
bool collectData(QByteArrayView file, Layout& layout, QList<QByteArrayView>& data)
{
    for (qsizetype at = 33;;) {
        if (file.size() - at < 12)
            return false;
        const quint32 length = qFromBigEndian<quint32>(file.data() + at);
        const QByteArrayView type = file.sliced(at + 4, 4);
        if (length > 0x7FFFFFFFu || qint64(length) + 12 > file.size() - at)
            return false;
        if (type == QByteArrayView("IEND"))
            break;
        const QByteArrayView body = file.sliced(at + 8, length);
        if (!takeColourChunk(type, body, !data.isEmpty(), layout))
            return false;
        if (type == QByteArrayView("IDAT") && length > 0)
            data.append(body);
        at += qsizetype(length) + 12;
    }
    if (layout.colour == 3 && layout.palette.isEmpty())
        return false;
    layout.grey = layout.colour == 0 && !layout.transparency && layout.depth >= 8;
    return true;
}

// A 16-bit sample as Qt brings it to 8 bits (QRgba64::toArgb32): to the nearest.
inline uint eightBits(uint sample)
{
    return (sample + 128) / 257;
}

// One unfiltered row as pixels of Format_ARGB32's order, as Qt's decode of the
// file gives them once converted to that format. False for a palette index past
// the palette.
bool pixelsOf(const uchar* row, const Layout& layout, QRgb* line)
{
    const int width = layout.size.width();
    const int depth = layout.depth;
    // Samples of a byte or less, first in the high bits, stretched to 0-255.
    const uint mask = (1u << std::min(depth, 8)) - 1;
    const auto small = [row, depth, mask](qsizetype index) {
        const qsizetype bit = index * depth;
        return (uint(row[bit / 8]) >> (8 - depth - bit % 8)) & mask;
    };
    const auto wide = [row](qsizetype index) { return uint(row[2 * index]) << 8 | row[2 * index + 1]; };
    const auto sample = [&](qsizetype index) { return depth == 16 ? wide(index) : small(index); };
    const auto level = [depth, mask](uint value) {
        return depth == 16 ? eightBits(value) : value * 255 / mask;
    };
    const std::array<quint16, 3> key = layout.key.value_or(std::array<quint16, 3>{});
    switch (layout.colour) {
    case 0:
        for (int x = 0; x < width; ++x) {
            const uint value = sample(x);
            const uint grey = level(value);
            line[x] = qRgba(int(grey), int(grey), int(grey), layout.key && value == key[0] ? 0 : 255);
        }
        return true;
    case 2:
        for (int x = 0; x < width; ++x) {
            const uint red = sample(3 * qsizetype(x)), green = sample(3 * qsizetype(x) + 1),
                       blue = sample(3 * qsizetype(x) + 2);
            const bool clear = layout.key && red == key[0] && green == key[1] && blue == key[2];
            line[x] = qRgba(int(level(red)), int(level(green)), int(level(blue)), clear ? 0 : 255);
        }
        return true;
    case 3:
        for (int x = 0; x < width; ++x) {
            const uint index = small(x);
            if (index >= uint(layout.palette.size()))
                return false;
            line[x] = layout.palette[index];
        }
        return true;
    case 4:
        for (int x = 0; x < width; ++x) {
            const int grey = int(level(sample(2 * qsizetype(x))));
            line[x] = qRgba(grey, grey, grey, int(level(sample(2 * qsizetype(x) + 1))));
        }
        return true;
    default:
        for (int x = 0; x < width; ++x) {
            const qsizetype at = 4 * qsizetype(x);
            line[x] = qRgba(int(level(sample(at))), int(level(sample(at + 1))), int(level(sample(at + 2))),
                            int(level(sample(at + 3))));
        }
        return true;
    }
}

// Each row in turn, filtered as stored: unfiltered against the row above and
// summed into its block.
class RowSink
{
public:
    RowSink(const Layout& layout, int factor)
        : m_layout(layout), m_zeros(layout.rowBytes, '\0'),
          m_shrinker(layout.size, factor, layout.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32),
          m_line(layout.rgbBytes() ? 0 : layout.size.width())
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
        if (complete() ||
            !unfilterPngRow(stored[0], row, m_previous, m_layout.rowBytes, m_layout.filterBytes))
            return false;
        if (m_layout.rgbBytes()) {
            m_shrinker.addRgbRow(row);
        } else {
            if (!pixelsOf(row, m_layout, m_line.data()))
                return false;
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
    const Layout& m_layout;
    QByteArray m_zeros;
    QByteArray m_kept;
    BoxShrinker m_shrinker;
    QList<QRgb> m_line;
    const uchar* m_previous = nullptr;
    int m_rows = 0;
};

// The shrunk picture of a grey PNG in Qt's grey format, as Qt decodes it whole,
// so that a grey colour profile applies to it as to a grey picture Qt decodes.
QImage inGrey(const QImage& shrunk)
{
    QImage grey(shrunk.size(), QImage::Format_Grayscale8);
    if (grey.isNull())
        return {};
    for (int y = 0; y < shrunk.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(shrunk.constScanLine(y));
        uchar* to = grey.scanLine(y);
        for (int x = 0; x < shrunk.width(); ++x)
            to[x] = uchar(qRed(from[x])); // the three are one
    }
    return grey;
}

class Inflater
{
public:
    explicit Inflater(const PngInflateMemory& memory)
    {
        m_stream.zalloc = memory.allocate;
        m_stream.zfree = memory.release;
        m_stream.opaque = memory.opaque;
        m_ready = inflateInit(&m_stream) == Z_OK;
    }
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

// Windows of rows passed from the thread that inflates them to the one that
// unfilters and sums them: while one window is worked on, zlib fills the other.
class RowWindows
{
public:
    explicit RowWindows(qsizetype capacity)
        : m_windows{QByteArray(capacity, '\0'), QByteArray(capacity, '\0')}
    {}

    uchar* bytes(int window) { return reinterpret_cast<uchar*>(m_windows[window].data()); }
    qsizetype capacity() const { return m_windows[0].size(); }

    // The inflating side: waits until the window is free to fill again. False
    // once the other side has given up.
    bool waitFree(int window)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_full[window] || m_abandoned; });
        return !m_abandoned;
    }
    // Hands a window of whole rows over; last: nothing follows it, or
    // failed: the data was found amiss.
    void handOver(int window, qsizetype bytes, bool last, bool failed)
    {
        std::lock_guard lock(m_mutex);
        m_bytes[window] = bytes;
        m_last[window] = last;
        m_failed = m_failed || failed;
        m_full[window] = true;
        m_changed.notify_all();
    }

    // The working side: waits for the window's rows; -1 when the data was amiss.
    qsizetype waitFull(int window, bool& last)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_full[window]; });
        last = m_last[window];
        return m_failed ? -1 : m_bytes[window];
    }
    void release(int window)
    {
        std::lock_guard lock(m_mutex);
        m_full[window] = false;
        m_changed.notify_all();
    }
    void abandon()
    {
        std::lock_guard lock(m_mutex);
        m_abandoned = true;
        m_changed.notify_all();
    }

private:
    QByteArray m_windows[2];
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_full[2] = {false, false};
    bool m_last[2] = {false, false};
    qsizetype m_bytes[2] = {0, 0};
    bool m_failed = false;
    bool m_abandoned = false;
};

// Inflates the data into the windows in turn. A window holds whole rows, so a
// full one ends on a row's end; inflated data that ends inside a row is more
// than the picture has. Every road out of here hands a last window over, or
// finds the other side gone: the rows' side waits for nothing else.
void inflateInto(const QList<QByteArrayView>& data, RowWindows& windows, qsizetype stride,
                 const PngInflateMemory& memory)
{
    Inflater inflater(memory);
    int window = 0;
    qsizetype filled = 0;
    bool ended = false, failed = !inflater.ready();
    z_stream& zs = inflater.stream();
    for (qsizetype part = 0; part < data.size() && !ended && !failed;) {
        if (zs.avail_in == 0) {
            zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data[part].data()));
            zs.avail_in = uInt(data[part].size());
        }
        zs.next_out = windows.bytes(window) + filled;
        zs.avail_out = uInt(windows.capacity() - filled);
        const int status = inflate(&zs, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
            ended = true;
        else if (status != Z_OK)
            failed = true;
        filled = windows.capacity() - zs.avail_out;
        if (zs.avail_in == 0)
            ++part;
        if (filled < windows.capacity() || ended || failed)
            continue;
        // A full window, more to come.
        if (!windows.waitFree(1 - window))
            return;
        windows.handOver(window, filled, false, false);
        window = 1 - window;
        filled = 0;
    }
    // The stream's end, a failure, or data that ran out before the stream's
    // end: the file was cut short.
    if (windows.waitFree(window))
        windows.handOver(window, filled / stride * stride, true, failed || !ended || filled % stride != 0);
}

// The rows inflated on a thread of their own, a megabyte at a time, and
// unfiltered and summed here as they come: the whole picture is never held, and
// the two halves of the work take about as long as the larger of them.
bool inflateRows(const QList<QByteArrayView>& data, RowSink& sink, const Layout& layout,
                 const PngInflateMemory& memory)
{
    const qsizetype stride = layout.rowBytes + 1;
    RowWindows windows(stride * std::max<qsizetype>(1, (1 << 20) / stride));
    std::thread inflating([&] { inflateInto(data, windows, stride, memory); });
    bool good = true;
    for (int window = 0;; window = 1 - window) {
        bool last = false;
        const qsizetype bytes = windows.waitFull(window, last);
        good = bytes >= 0;
        for (qsizetype at = 0; good && at < bytes; at += stride)
            good = sink.take(windows.bytes(window) + at);
        if (!good || last)
            break;
        sink.keepPrevious();
        windows.release(window);
    }
    windows.abandon();
    inflating.join();
    return good;
}

} // namespace

PngHeader readPngHeader(QByteArrayView file)
{
    bool interlaced = false;
    const Layout layout = headerOf(file, interlaced);
    PngHeader header;
    header.size = layout.size;
    header.streams = !layout.size.isEmpty() && !interlaced && layout.rowBytes <= maxRowBytes;
    return header;
}

DecodedPicture readPngShrunk(QByteArrayView file, QSize atLeast, PngInflateMemory memory)
{
    Layout layout = layoutOf(file);
    if (layout.size.isEmpty())
        return {};
    // Shrunk as far as the box needs, and as far as a picture too large to hold
    // whole must be.
    const int factor = std::max(coverFactor(layout.size, atLeast), PictureLimits::shrinkToFit(layout.size));
    if (factor < 2)
        return {};
    QList<QByteArrayView> data;
    if (!collectData(file, layout, data))
        return {};
    RowSink sink(layout, factor);
    if (!sink.ready() || !inflateRows(data, sink, layout, memory) || !sink.complete())
        return {};
    DecodedPicture picture;
    picture.image = layout.grey ? inGrey(sink.result()) : sink.result();
    if (picture.image.isNull())
        return {};
    picture.storedSize = layout.size;
    return picture;
}
