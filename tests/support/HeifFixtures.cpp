#include "tests/support/HeifFixtures.h"

#include <QtEndian>

#include <libheif/heif.h>

#include <cstring>
#include <functional>

namespace HeifFixtures {

namespace {

heif_image* heifImage(const QImage& source, int bitDepth, const heif_color_profile_nclx* nclx,
                      const QByteArray& iccProfile)
{
    const bool alpha = source.hasAlphaChannel();
    const bool deep = bitDepth > 8;
    const heif_chroma layout =
        deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
             : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    heif_image* image = nullptr;
    heif_image_create(source.width(), source.height(), heif_colorspace_RGB, layout, &image);
    heif_image_add_plane(image, heif_channel_interleaved, source.width(), source.height(), bitDepth);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    const int channels = alpha ? 4 : 3;
    const int maxValue = (1 << bitDepth) - 1;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            const int values[4] = {qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel)};
            for (int c = 0; c < channels; ++c) {
                const int value = (values[c] * maxValue + 127) / 255;
                if (deep)
                    qToLittleEndian<quint16>(quint16(value), plane + y * stride + (x * channels + c) * 2);
                else
                    plane[y * stride + x * channels + c] = uint8_t(value);
            }
        }
    }
    if (nclx)
        heif_image_set_nclx_color_profile(image, nclx);
    if (!iccProfile.isEmpty())
        heif_image_set_raw_color_profile(image, "prof", iccProfile.constData(), size_t(iccProfile.size()));
    return image;
}

heif_error appendTo(heif_context*, const void* data, size_t size, void* userdata)
{
    static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
    return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

void patchBoxes(QByteArray& file, QByteArrayView type, const std::function<void(char* payload)>& patch)
{
    for (qsizetype at = file.indexOf(type); at >= 4; at = file.indexOf(type, at + 4))
        patch(file.data() + at + 4);
}

// One box of the file: where it starts and ends, and its type.
struct BoxSpan
{
    qsizetype start;
    qsizetype end;
    QByteArray type;
};

// The boxes laid one after another between from and to; libheif writes 32-bit sizes only.
QList<BoxSpan> boxesBetween(const QByteArray& file, qsizetype from, qsizetype to)
{
    QList<BoxSpan> boxes;
    for (qsizetype at = from; at + 8 <= to;) {
        const qsizetype size = qFromBigEndian<quint32>(file.constData() + at);
        if (size < 8 || at + size > to)
            break;
        boxes.append({at, at + size, file.mid(at + 4, 4)});
        at += size;
    }
    return boxes;
}

BoxSpan boxOfType(const QByteArray& file, qsizetype from, qsizetype to, const QByteArray& type)
{
    for (const BoxSpan& box : boxesBetween(file, from, to))
        if (box.type == type)
            return box;
    return {to, to, type};
}

// The item properties ('ipco') in the reverse order, and each item's list of its
// properties ('ipma') renumbered to match, in its own order still.
QByteArray withPropertiesReversed(QByteArray file)
{
    const BoxSpan meta = boxOfType(file, 0, file.size(), "meta");
    const BoxSpan iprp = boxOfType(file, meta.start + 12, meta.end, "iprp"); // after version and flags
    const BoxSpan ipco = boxOfType(file, iprp.start + 8, iprp.end, "ipco");
    const BoxSpan ipma = boxOfType(file, iprp.start + 8, iprp.end, "ipma");
    const QList<BoxSpan> properties = boxesBetween(file, ipco.start + 8, ipco.end);
    QByteArray reversed;
    for (auto property = properties.crbegin(); property != properties.crend(); ++property)
        reversed += file.mid(property->start, property->end - property->start);
    file.replace(ipco.start + 8, reversed.size(), reversed);

    const auto renumbered = [count = int(properties.size())](int index) {
        return index == 0 ? 0 : count + 1 - index;
    };
    qsizetype at = ipma.start + 8;
    const int version = quint8(file[at]);
    const bool wide = (quint8(file[at + 3]) & 1) != 0;
    at += 4;
    const quint32 entries = qFromBigEndian<quint32>(file.constData() + at);
    at += 4;
    for (quint32 entry = 0; entry < entries; ++entry) {
        at += version < 1 ? 2 : 4; // the item's number
        const int associations = quint8(file[at++]);
        for (int association = 0; association < associations; ++association) {
            // The top bit marks the property essential; the rest is its place, from 1.
            if (wide) {
                const quint16 value = qFromBigEndian<quint16>(file.constData() + at);
                qToBigEndian<quint16>(quint16((value & 0x8000) | renumbered(value & 0x7FFF)),
                                      file.data() + at);
                at += 2;
            } else {
                const quint8 value = quint8(file[at]);
                file[at] = char((value & 0x80) | renumbered(value & 0x7F));
                at += 1;
            }
        }
    }
    return file;
}

} // namespace

QByteArray encode(const QImage& image, const Options& options)
{
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(
        context, options.codec == Codec::Av1 ? heif_compression_AV1 : heif_compression_HEVC, &encoder);
    heif_encoder_set_lossy_quality(encoder, options.quality);
    heif_encoder_set_parameter(encoder, "chroma", options.chroma);
    if (options.codec == Codec::Av1)
        heif_encoder_set_parameter(encoder, "speed", "8");

    heif_color_profile_nclx* nclx = nullptr;
    heif_encoding_options* encoding = heif_encoding_options_alloc();
    if (options.matrix >= 0) {
        nclx = heif_nclx_color_profile_alloc();
        heif_nclx_color_profile_set_matrix_coefficients(nclx, uint16_t(options.matrix));
        heif_nclx_color_profile_set_color_primaries(nclx, uint16_t(options.primaries));
        heif_nclx_color_profile_set_transfer_characteristics(nclx, uint16_t(options.transfer));
        nclx->full_range_flag = options.fullRange ? 1 : 0;
        encoding->output_nclx_profile = nclx;
        encoding->macOS_compatibility_workaround_no_nclx_profile = 0;
    }
    encoding->image_orientation = heif_orientation(options.orientation);

    heif_image* primary = heifImage(image, options.bitDepth, nclx, options.iccProfile);
    heif_image_handle* primaryHandle = nullptr;
    heif_context_encode_image(context, primary, encoder, encoding, &primaryHandle);
    if (!options.thumbnail.isNull()) {
        // libheif 1.15's heif_context_assign_thumbnail mixes up its two pictures, so
        // the thumbnail is made the way heif-enc makes one: libheif halves a picture
        // twice the thumbnail's size into the box.
        const QImage doubled = options.thumbnail.scaled(options.thumbnail.size() * 2);
        heif_image* thumbnail = heifImage(doubled, options.bitDepth, nclx, options.iccProfile);
        if (!options.thumbnailTurns)
            encoding->image_orientation = heif_orientation_normal;
        heif_context_encode_thumbnail(context, thumbnail, primaryHandle, encoder, encoding,
                                      qMax(options.thumbnail.width(), options.thumbnail.height()), nullptr);
        heif_image_release(thumbnail);
    }

    QByteArray file;
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = appendTo;
    heif_context_write(context, &writer, &file);

    heif_image_handle_release(primaryHandle);
    heif_image_release(primary);
    heif_encoding_options_free(encoding);
    if (nclx)
        heif_nclx_color_profile_free(nclx);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return options.propertiesReversed ? withPropertiesReversed(file) : file;
}

QByteArray withDeclaredSize(QByteArray file, QSize size)
{
    // ispe: version and flags, then width and height.
    patchBoxes(file, "ispe", [size](char* payload) {
        qToBigEndian<quint32>(quint32(size.width()), payload + 4);
        qToBigEndian<quint32>(quint32(size.height()), payload + 8);
    });
    return file;
}

QByteArray withoutPrimary(QByteArray file)
{
    patchBoxes(file, "pitm", [](char* payload) { std::memcpy(payload - 4, "free", 4); });
    return file;
}

} // namespace HeifFixtures
