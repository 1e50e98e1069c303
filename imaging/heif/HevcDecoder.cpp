#include "imaging/heif/HevcDecoder.h"

#include <QLibrary>
#include <QtEndian>

#include <algorithm>
#include <thread>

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
    De265()
    {
        // libde265.so.0 on Linux, libde265.0.dylib on macOS, libde265.dll on
        // Windows, where QLibrary adds no "lib".
        library.setFileNameAndVersion(QStringLiteral("de265"), 0);
        if (!library.load()) {
            library.setFileName(QStringLiteral("libde265"));
            if (!library.load())
                return;
        }
        bool complete = true;
#define EASELCRAFT_DE265_RESOLVE(name)                                                                       \
    name = reinterpret_cast<decltype(name)>(library.resolve(#name));                                         \
    complete = complete && name;
        EASELCRAFT_DE265_FUNCTIONS(EASELCRAFT_DE265_RESOLVE)
#undef EASELCRAFT_DE265_RESOLVE
        ready = complete;
    }

    QLibrary library;
    bool ready = false;
#define EASELCRAFT_DE265_POINTER(name) decltype(&::name) name = nullptr;
    EASELCRAFT_DE265_FUNCTIONS(EASELCRAFT_DE265_POINTER)
#undef EASELCRAFT_DE265_POINTER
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

} // namespace

std::unique_ptr<HevcDecoder::Picture> HevcDecoder::decode(const QByteArray& stream, QSize size)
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
    library.de265_start_worker_threads(context, int(std::max(1u, std::thread::hardware_concurrency())));
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const auto length = qsizetype(qFromBigEndian<quint32>(stream.constData() + at));
        if (library.de265_push_NAL(context, stream.constData() + at + 4, int(length), 0, nullptr) != DE265_OK)
            return giveUp();
        at += 4 + length;
    }
    if (library.de265_flush_data(context) != DE265_OK)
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

#else

std::unique_ptr<HevcDecoder::Picture> HevcDecoder::decode(const QByteArray&, QSize)
{
    return nullptr;
}

#endif
