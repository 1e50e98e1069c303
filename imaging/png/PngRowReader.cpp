#include "imaging/png/PngRowReader.h"

#include "imaging/BoxShrink.h"
#include "imaging/PictureLimits.h"
#include "imaging/png/PngFilters.h"

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <algorithm>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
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
        qint64(width) * height > PictureLimits::maxDeclaredPixels || depth != 8 ||
        (colour != 2 && colour != 6) || header[10] != 0 || header[11] != 0 || header[12] != 0)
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
          m_shrinker(layout.size, factor,
                     layout.bytesPerPixel == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32),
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
        if (complete() ||
            !unfilterPngRow(stored[0], row, m_previous, m_layout.rowBytes, m_layout.bytesPerPixel))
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

DecodedPicture readPngShrunk(QByteArrayView file, QSize atLeast, PngInflateMemory memory)
{
    const Layout layout = layoutOf(file);
    if (layout.size.isEmpty())
        return {};
    // Shrunk as far as the box needs, and as far as a picture too large to hold
    // whole must be.
    const int factor = std::max(coverFactor(layout.size, atLeast), PictureLimits::shrinkToFit(layout.size));
    if (factor < 2)
        return {};
    QList<QByteArrayView> data;
    if (!collectData(file, data))
        return {};
    RowSink sink(layout, factor);
    if (!sink.ready() || !inflateRows(data, sink, layout, memory) || !sink.complete())
        return {};
    DecodedPicture picture;
    picture.image = sink.result();
    picture.storedSize = layout.size;
    return picture;
}
