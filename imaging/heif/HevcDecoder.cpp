#include "imaging/heif/HevcDecoder.h"

#include "imaging/heif/RuntimeLibrary.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

// libde265's header comes with libheif's own (Debian's libheif-dev depends on
// libde265-dev); without it every HEVC picture is left to libheif.
#if __has_include(<libde265/de265.h>)
#include <libde265/de265.h>

namespace {

// The functions of libde265 used here, found in the library the first time.
#define EASELCRAFT_DE265_FUNCTIONS(F)                                                                        \
    F(de265_new_decoder)                                                                                     \
    F(de265_free_decoder)                                                                                    \
    F(de265_start_worker_threads)                                                                            \
    F(de265_push_NAL)                                                                                        \
    F(de265_flush_data)                                                                                      \
    F(de265_decode)                                                                                          \
    F(de265_get_next_picture)                                                                                \
    F(de265_get_image_width)                                                                                 \
    F(de265_get_image_height)                                                                                \
    F(de265_get_chroma_format)                                                                               \
    F(de265_get_bits_per_pixel)                                                                              \
    F(de265_get_image_plane)                                                                                 \
    F(de265_get_image_matrix_coefficients)                                                                   \
    F(de265_get_image_full_range_flag)

struct De265
{
    // libde265.so.0 on Linux, libde265.0.dylib on macOS, libde265.dll on
    // Windows, where QLibrary adds no "lib".
    De265() : library({{QStringLiteral("de265"), 0}, {QStringLiteral("libde265")}})
    {
        ready = library.isLoaded() && EASELCRAFT_FIND_RUNTIME_FUNCTIONS(EASELCRAFT_DE265_FUNCTIONS, library);
    }

    RuntimeLibrary library;
    bool ready = false;
    EASELCRAFT_RUNTIME_FUNCTIONS(EASELCRAFT_DE265_FUNCTIONS)
};

// Loaded once for the rest of the process, as libheif is.
const De265& de265()
{
    static const De265 library;
    return library;
}

class De265Picture : public HevcDecoder::Picture
{
public:
    De265Picture(const De265& library, de265_decoder_context* context, const de265_image* image, QSize size)
        : m_library(library), m_context(context), m_image(image), m_size(size)
    {}
    ~De265Picture() override { m_library.de265_free_decoder(m_context); }

    YCbCrPlanes planes() const override
    {
        YCbCrPlanes planes;
        const auto plane = [this](int channel) {
            YCbCrPlanes::Plane result;
            int stride = 0;
            result.data = m_library.de265_get_image_plane(m_image, channel, &stride);
            result.stride = stride;
            return result;
        };
        planes.width = m_size.width();
        planes.height = m_size.height();
        planes.y = plane(0);
        planes.bits = m_library.de265_get_bits_per_pixel(m_image, 0);
        planes.matrix = m_library.de265_get_image_matrix_coefficients(m_image);
        planes.fullRange = m_library.de265_get_image_full_range_flag(m_image) != 0;
        const de265_chroma chroma = m_library.de265_get_chroma_format(m_image);
        if (chroma != de265_chroma_mono) {
            planes.cb = plane(1);
            planes.cr = plane(2);
            planes.chromaShiftX = chroma == de265_chroma_444 ? 0 : 1;
            planes.chromaShiftY = chroma == de265_chroma_420 ? 1 : 0;
        }
        return planes;
    }

private:
    const De265& m_library;
    de265_decoder_context* m_context;
    const de265_image* m_image;
    QSize m_size;
};

// Planes of a grid's size, owned here, that its tiles are copied onto. Every
// sample is written by some tile, as the tiles cover the grid.
class TiledPicture : public HevcDecoder::Picture
{
public:
    explicit TiledPicture(const HevcGrid& grid)
        : m_columns(grid.columns), m_tileSize(grid.tileSize), m_size(grid.size)
    {}

    // Planes with the first tile's chroma, depth and colour description; false
    // when there is no memory for them.
    bool allocate(const YCbCrPlanes& first)
    {
        m_planes = first;
        m_planes.width = m_size.width();
        m_planes.height = m_size.height();
        m_sampleBytes = first.bits > 8 ? 2 : 1;
        m_planes.y = allocatePlane(m_y, m_planes.width, m_planes.height);
        if (first.cb.data) {
            m_planes.cb = allocatePlane(m_cb, chromaWidth(), chromaHeight());
            m_planes.cr = allocatePlane(m_cr, chromaWidth(), chromaHeight());
        }
        return m_planes.y.data && (m_planes.cb.data != nullptr) == (first.cb.data != nullptr) &&
               (m_planes.cr.data != nullptr) == (first.cr.data != nullptr);
    }

    // Whether a tile is coded as the first one was: a tile that is not cannot be
    // copied, and whether its colours would mean the same is unknown. A tile
    // whose colour samples would not start on a whole sample of the grid's
    // planes (an odd size with halved colour) cannot be either.
    bool fits(const YCbCrPlanes& tile) const
    {
        return tile.bits == m_planes.bits && (tile.cb.data != nullptr) == (m_planes.cb.data != nullptr) &&
               (tile.cr.data != nullptr) == (m_planes.cr.data != nullptr) &&
               tile.chromaShiftX == m_planes.chromaShiftX && tile.chromaShiftY == m_planes.chromaShiftY &&
               (!tile.cb.data ||
                ((m_tileSize.width() >> tile.chromaShiftX) << tile.chromaShiftX == m_tileSize.width() &&
                 (m_tileSize.height() >> tile.chromaShiftY) << tile.chromaShiftY == m_tileSize.height()));
    }

    // Copies a tile to a place (counted row after row), its last column and row
    // cut by the grid's edges. Tiles may be pasted from several threads at once:
    // each writes its own part of the planes.
    void paste(qsizetype place, const YCbCrPlanes& tile)
    {
        const qint64 left = place % m_columns * m_tileSize.width();
        const qint64 top = place / m_columns * m_tileSize.height();
        copy(tile.y, m_planes.y, left, top, m_tileSize.width(), m_tileSize.height(), m_planes.width,
             m_planes.height);
        if (!m_planes.cb.data)
            return;
        const int shiftX = m_planes.chromaShiftX, shiftY = m_planes.chromaShiftY;
        const int width = ((m_tileSize.width() - 1) >> shiftX) + 1;
        const int height = ((m_tileSize.height() - 1) >> shiftY) + 1;
        copy(tile.cb, m_planes.cb, left >> shiftX, top >> shiftY, width, height, chromaWidth(),
             chromaHeight());
        copy(tile.cr, m_planes.cr, left >> shiftX, top >> shiftY, width, height, chromaWidth(),
             chromaHeight());
    }

    YCbCrPlanes planes() const override { return m_planes; }

private:
    int chromaWidth() const { return ((m_planes.width - 1) >> m_planes.chromaShiftX) + 1; }
    int chromaHeight() const { return ((m_planes.height - 1) >> m_planes.chromaShiftY) + 1; }

    YCbCrPlanes::Plane allocatePlane(std::unique_ptr<uchar[]>& storage, int width, int height) const
    {
        const qsizetype stride = qsizetype(width) * m_sampleBytes;
        storage.reset(new (std::nothrow) uchar[size_t(stride) * size_t(height)]);
        return {storage.get(), stride};
    }

    // The part of a width by height block at (left, top) that lies on the
    // plane, which may be none of it.
    void copy(const YCbCrPlanes::Plane& from, const YCbCrPlanes::Plane& to, qint64 left, qint64 top,
              int width, int height, int planeWidth, int planeHeight) const
    {
        const qint64 rows = std::min<qint64>(height, planeHeight - top);
        const qint64 columns = std::min<qint64>(width, planeWidth - left);
        if (left < 0 || top < 0 || rows <= 0 || columns <= 0)
            return;
        const size_t bytes = size_t(columns) * size_t(m_sampleBytes);
        auto* target = const_cast<uchar*>(to.data) + top * to.stride + left * m_sampleBytes;
        for (qint64 row = 0; row < rows; ++row)
            std::memcpy(target + row * to.stride, from.data + row * from.stride, bytes);
    }

    int m_columns;
    QSize m_tileSize;
    QSize m_size;
    std::unique_ptr<uchar[]> m_y, m_cb, m_cr;
    YCbCrPlanes m_planes;
    int m_sampleBytes = 1;
};

} // namespace

std::unique_ptr<HevcDecoder::Picture> HevcDecoder::decode(const HevcStream& stream, QSize size, int threads)
{
    const De265& library = de265();
    if (!library.ready || size.isEmpty())
        return nullptr;
    de265_decoder_context* context = library.de265_new_decoder();
    if (!context)
        return nullptr;
    const auto giveUp = [&] {
        library.de265_free_decoder(context);
        return nullptr;
    };
    if (threads > 0)
        library.de265_start_worker_threads(context, threads);
    const bool pushed = stream.forEachUnit([&](QByteArrayView unit) {
        return library.de265_push_NAL(context, unit.data(), int(unit.size()), 0, nullptr) == DE265_OK;
    });
    if (!pushed || library.de265_flush_data(context) != DE265_OK)
        return giveUp();
    const de265_image* image = nullptr;
    for (int more = 1; more && !image;) {
        const de265_error status = library.de265_decode(context, &more);
        if (status != DE265_OK && status != DE265_ERROR_WAITING_FOR_INPUT_DATA)
            return giveUp();
        image = library.de265_get_next_picture(context);
        if (status == DE265_ERROR_WAITING_FOR_INPUT_DATA && !image)
            break;
    }
    if (!image)
        return giveUp();
    // The planes the YCbCr conversion reads must be there, at the picture's size
    // and at one depth.
    const de265_chroma chroma = library.de265_get_chroma_format(image);
    const int bits = library.de265_get_bits_per_pixel(image, 0);
    bool fits = library.de265_get_image_width(image, 0) >= size.width() &&
                library.de265_get_image_height(image, 0) >= size.height() && bits >= 8 && bits <= 16;
    if (chroma != de265_chroma_mono) {
        const int shiftX = chroma == de265_chroma_444 ? 0 : 1, shiftY = chroma == de265_chroma_420 ? 1 : 0;
        for (int channel : {1, 2})
            fits = fits && library.de265_get_bits_per_pixel(image, channel) == bits &&
                   library.de265_get_image_width(image, channel) >= ((size.width() - 1) >> shiftX) + 1 &&
                   library.de265_get_image_height(image, channel) >= ((size.height() - 1) >> shiftY) + 1;
    }
    if (!fits)
        return giveUp();
    return std::make_unique<De265Picture>(library, context, image, size);
}

std::unique_ptr<HevcDecoder::Picture> HevcDecoder::decodeGrid(const HevcGrid& grid)
{
    if (!grid.isLaidOutWhole())
        return nullptr;
    // Where each tile goes: a tile may be shown in several places.
    QList<QList<qsizetype>> placesOf(grid.streams.size());
    for (qsizetype place = 0; place < grid.places.size(); ++place)
        placesOf[grid.places[place]].append(place);
    auto canvas = std::make_unique<TiledPicture>(grid);
    const auto pasteEverywhere = [&](qsizetype stream, const YCbCrPlanes& tile) {
        for (const qsizetype place : placesOf[stream])
            canvas->paste(place, tile);
    };
    // The first place's tile tells how every other must be coded.
    const qsizetype first = grid.places.first();
    {
        const std::unique_ptr<Picture> picture = decode(grid.streams[first], grid.tileSize, 0);
        if (!picture || !canvas->allocate(picture->planes()) || !canvas->fits(picture->planes()))
            return nullptr;
        pasteEverywhere(first, picture->planes());
    }
    std::atomic<qsizetype> next = 0;
    std::atomic<bool> failed = false;
    const auto decodeTiles = [&] {
        try {
            for (qsizetype stream = next++; stream < grid.streams.size() && !failed; stream = next++) {
                if (stream == first || placesOf[stream].isEmpty())
                    continue;
                const std::unique_ptr<Picture> picture = decode(grid.streams[stream], grid.tileSize, 0);
                if (!picture || !canvas->fits(picture->planes())) {
                    failed = true;
                    return;
                }
                pasteEverywhere(stream, picture->planes());
            }
        } catch (const std::bad_alloc&) {
            failed = true; // libheif then tries, and says what is wrong
        }
    };
    const int threads = int(std::min<qsizetype>(Cores::count(), grid.streams.size() - 1));
    if (threads > 0 && !Cores::runSideBySide(threads, [&decodeTiles](int) { decodeTiles(); }))
        return nullptr;
    if (failed)
        return nullptr;
    return canvas;
}

#else

std::unique_ptr<HevcDecoder::Picture> HevcDecoder::decode(const HevcStream&, QSize, int)
{
    return nullptr;
}

std::unique_ptr<HevcDecoder::Picture> HevcDecoder::decodeGrid(const HevcGrid&)
{
    return nullptr;
}

#endif
