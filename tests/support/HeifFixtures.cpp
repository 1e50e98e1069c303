/*
 * Produces HEIF bytes for the image tests in two ways. encode drives libheif to write a whole
 * file, while write assembles a file box by box from pictures that libheif coded one at a time, so
 * that grids, shared data and auxiliary pictures can be laid out exactly. codePicture links the
 * two: it encodes a lone picture and uses codedPicture to read its decoder configuration, size and
 * coded bytes back out. The other functions edit finished files in place (declared sizes, the
 * primary item, property order) or build properties and filler units for tests to place.
 */
#include "tests/support/HeifFixtures.h"

#include <QList>
#include <QtEndian>

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace HeifFixtures {

namespace {

// Copies a Qt image into a libheif interleaved RGB image, or RGBA when the source has alpha, at
// bitDepth bits. The caller releases the result.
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
                // Eight-bit values are rescaled with rounding. At 10 bits, 255 becomes 1023 and
                // 128 becomes (128 × 1023 + 127) / 255 = 514.
                const int value = (values[c] * maxValue + 127) / 255;
                // Deeper samples take two little-endian bytes each, matching the _LE layouts
                // chosen above.
                if (deep)
                    qToLittleEndian<quint16>(quint16(value), plane + y * stride + (x * channels + c) * 2);
                else
                    plane[y * stride + x * channels + c] = uint8_t(value);
            }
        }
    }
    // The colour descriptions are attached to the image: an NCLX profile, a raw ICC profile, or
    // both.
    if (nclx)
        heif_image_set_nclx_color_profile(image, nclx);
    if (!iccProfile.isEmpty())
        heif_image_set_raw_color_profile(image, "prof", iccProfile.constData(), size_t(iccProfile.size()));
    return image;
}

// libheif's writer callback. userdata is the QByteArray given to heif_context_write, which
// collects the file, and every call reports success.
heif_error appendTo(heif_context*, const void* data, size_t size, void* userdata)
{
    static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
    return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// Patches every place the four type bytes occur, wherever they fall, and passes the callback a
// pointer to the byte after the type. Requiring at >= 4 leaves room for a size field in front of
// the type.
void patchBoxes(QByteArray& file, QByteArrayView type, const std::function<void(char* payload)>& patch)
{
    for (qsizetype at = file.indexOf(type); at >= 4; at = file.indexOf(type, at + 4))
        patch(file.data() + at + 4);
}

// One box of the file: where it starts and ends, and its type.
struct BoxSpan
{
    // start is the offset of the box's size field; end is one past its last byte.
    qsizetype start;
    qsizetype end;
    QByteArray type;
};

// The boxes laid one after another between from and to; libheif writes 32-bit sizes only.
QList<BoxSpan> boxesBetween(const QByteArray& file, qsizetype from, qsizetype to)
{
    QList<BoxSpan> boxes;
    // A size under 8, or one that runs past `to`, ends the walk, so the list holds only the boxes
    // read before it.
    for (qsizetype at = from; at + 8 <= to;) {
        const qsizetype size = qFromBigEndian<quint32>(file.constData() + at);
        if (size < 8 || at + size > to)
            break;
        boxes.append({at, at + size, file.mid(at + 4, 4)});
        at += size;
    }
    return boxes;
}

// When no box matches, it returns an empty span at `to`, so any search made inside that span finds
// nothing.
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
    // +8 steps over the size and type, because iprp is a plain box with no version or flags.
    const BoxSpan ipco = boxOfType(file, iprp.start + 8, iprp.end, "ipco");
    const BoxSpan ipma = boxOfType(file, iprp.start + 8, iprp.end, "ipma");
    const QList<BoxSpan> properties = boxesBetween(file, ipco.start + 8, ipco.end);
    QByteArray reversed;
    for (auto property = properties.crbegin(); property != properties.crend(); ++property)
        reversed += file.mid(property->start, property->end - property->start);
    // The reversed boxes have the same total length, so replacing them in place keeps every later
    // offset valid.
    file.replace(ipco.start + 8, reversed.size(), reversed);

    // Index 0 means no property and stays 0. With five properties, 1 becomes 5, 2 becomes 4 and 5
    // becomes 1.
    const auto renumbered = [count = int(properties.size())](int index) {
        return index == 0 ? 0 : count + 1 - index;
    };
    qsizetype at = ipma.start + 8;
    const int version = quint8(file[at]);
    // Flag bit 1 of ipma selects 15-bit property indices in two bytes instead of 7-bit indices in
    // one.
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

// Encodes with libheif's AV1 or HEVC encoder, as options.codec chooses, and releases everything it
// allocated once the file is written. When propertiesReversed is set, the bytes then pass through
// withPropertiesReversed.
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
    // A negative matrix means no NCLX profile. Otherwise all four NCLX fields come from options,
    // and the same profile is both the encoder's output profile and the one attached to each
    // picture.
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
        // When thumbnailTurns is false, the orientation is reset before the thumbnail is encoded.
        // The primary picture has already been encoded with options.orientation.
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
    // appendTo fills file as libheif writes, so the handles are released only after this call.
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

// Overwrites every ispe's width and height, so the declared size can differ from what the coded
// picture holds.
QByteArray withDeclaredSize(QByteArray file, QSize size)
{
    // ispe: version and flags, then width and height.
    patchBoxes(file, "ispe", [size](char* payload) {
        // payload + 4 steps over the version and flags.
        qToBigEndian<quint32>(quint32(size.width()), payload + 4);
        qToBigEndian<quint32>(quint32(size.height()), payload + 8);
    });
    return file;
}

QByteArray withoutPrimary(QByteArray file)
{
    // payload - 4 is the type field. Renaming pitm to free leaves a box of the same length that no
    // longer names a primary item.
    patchBoxes(file, "pitm", [](char* payload) { std::memcpy(payload - 4, "free", 4); });
    return file;
}

namespace {

// Writes the low `bytes` bytes of value, most significant first, and drops higher bits: 0x12345 in
// two bytes is 0x23, 0x45.
QByteArray bigEndianBytes(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

QByteArray box(QByteArrayView type, const QByteArray& payload)
{
    // The size counts the 8-byte header as well as the payload.
    return bigEndianBytes(quint32(8 + payload.size()), 4) + type.toByteArray() + payload;
}

QByteArray fullBox(QByteArrayView type, int version, quint32 flags, const QByteArray& payload)
{
    // The version goes in the top byte and the flags in the low 24 bits, ahead of the payload.
    return box(type, bigEndianBytes((quint32(version) << 24) | flags, 4) + payload);
}

// The payload of the first box of the type among the boxes in data; meta's
// version and flags are stepped over.
QByteArrayView childBox(QByteArrayView data, QByteArrayView type)
{
    // A size under 8, a box running past the data's end or a missing type all give an empty view.
    for (qsizetype at = 0; at + 8 <= data.size();) {
        const quint32 size = qFromBigEndian<quint32>(data.data() + at);
        if (size < 8 || qint64(at) + size > data.size())
            return {};
        if (data.sliced(at + 4, 4) == type) {
            // meta is a full box, so its children start 12 bytes in. Other boxes skip only 8,
            // which leaves a full box's version and flags at the start of the view, as the +4
            // reads of pitm and ispe below expect.
            const qsizetype skip = type == QByteArrayView("meta") ? 12 : 8;
            return data.sliced(at + skip, size - skip);
        }
        at += size;
    }
    return {};
}

// The decoder configuration ('hvcC' box, whole) and the coded picture of a
// single-picture HEIC as encode() writes it: iloc version 0 or 1, extents in
// the file, no extent index.
CodedPicture codedPicture(const QByteArray& file)
{
    const QByteArrayView meta = childBox(file, "meta");
    const quint16 primary = qFromBigEndian<quint16>(childBox(meta, "pitm").data() + 4);
    CodedPicture coded;
    const QByteArrayView properties = childBox(childBox(meta, "iprp"), "ipco");
    // childBox returns only the payload, so hvcC is wrapped back into a whole box that write can
    // put into ipco unchanged.
    coded.configuration = box("hvcC", childBox(properties, "hvcC").toByteArray());
    const QByteArrayView size = childBox(properties, "ispe");
    coded.size =
        QSize(int(qFromBigEndian<quint32>(size.data() + 4)), int(qFromBigEndian<quint32>(size.data() + 8)));
    const QByteArrayView locations = childBox(meta, "iloc");
    const int version = uchar(locations[0]);
    // Byte 4 holds the offset and length sizes in its two nibbles, and the high nibble of byte 5
    // holds the base-offset size. The item count starts at byte 6, in two bytes for versions 0 and
    // 1.
    const int offsetSize = uchar(locations[4]) >> 4, lengthSize = uchar(locations[4]) & 15;
    const int baseSize = uchar(locations[5]) >> 4;
    const char* at = locations.data() + 6;
    const auto number = [&at](int bytes) {
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | uchar(*at++);
        return value;
    };
    const quint64 count = number(2);
    for (quint64 item = 0; item < count; ++item) {
        const quint64 id = number(2);
        number(version == 0 ? 2 : 4); // construction method, data reference
        const quint64 base = number(baseSize);
        const quint64 extents = number(2);
        for (quint64 extent = 0; extent < extents; ++extent) {
            // Every extent of the primary item is appended in order, with base + offset taken as a
            // position in the file.
            const quint64 offset = number(offsetSize), length = number(lengthSize);
            if (id == primary)
                coded.data += QByteArrayView(file).sliced(qsizetype(base + offset), qsizetype(length));
        }
    }
    return coded;
}

// A property box's 1-based place among the properties, added when new.
int propertyIndex(QList<QByteArray>& properties, const QByteArray& property)
{
    // Identical property boxes, compared byte for byte, share one place, so a second tile with the
    // same hvcC and size gets the first tile's index.
    qsizetype index = properties.indexOf(property);
    if (index < 0) {
        properties.append(property);
        index = properties.size() - 1;
    }
    return int(index) + 1;
}

QByteArray sizeProperty(QSize size)
{
    // Version 0 and no flags, then the width and height in four bytes each.
    return fullBox("ispe", 0, 0,
                   bigEndianBytes(quint32(size.width()), 4) + bigEndianBytes(quint32(size.height()), 4));
}

} // namespace

CodedPicture codePicture(const QImage& image, const Options& options)
{
    // Only the bit depth, chroma and quality are passed through, so the lone picture carries no
    // NCLX, ICC profile, orientation or thumbnail; every other field keeps Options' defaults.
    Options coding;
    coding.bitDepth = options.bitDepth;
    coding.chroma = options.chroma;
    coding.quality = options.quality;
    return codedPicture(encode(image, coding));
}

Layout gridLayout(const QImage& image, int tileSide, const Options& options)
{
    Layout layout;
    layout.size = image.size();
    // Tiles cover the image rounded up. A 300 by 200 image with 256-pixel tiles gives 2 columns
    // and 1 row, on a 512 by 256 canvas that is grey beyond the image.
    layout.columns = (image.width() + tileSide - 1) / tileSide;
    layout.rows = (image.height() + tileSide - 1) / tileSide;
    QImage padded(layout.columns * tileSide, layout.rows * tileSide, QImage::Format_RGB32);
    padded.fill(Qt::gray);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(padded.scanLine(y), rgb.constScanLine(y), size_t(image.width()) * 4);
    for (int row = 0; row < layout.rows; ++row)
        for (int column = 0; column < layout.columns; ++column) {
            // places starts as 0, 1, 2 and so on, each grid cell showing its own tile. write reads
            // this list to build dimg, so changing it reorders or repeats tiles.
            layout.places.append(int(layout.tiles.size()));
            layout.tiles.append(
                codePicture(padded.copy(column * tileSide, row * tileSide, tileSide, tileSide), options));
        }
    return layout;
}

// Assembles ftyp, meta and mdat by hand. meta is built twice by the same lambda, once to learn its
// size and once with the real mdat offsets.
QByteArray write(const Layout& layout)
{
    // Item 1 is the primary picture: the grid, or the first tile. The tiles of a
    // grid, hidden, are 2 and on; the auxiliary picture comes after them.
    const QList<CodedPicture> coded = layout.grid ? layout.tiles : layout.tiles.first(1);
    const quint32 firstTile = layout.grid ? 2 : 1;
    const quint32 auxiliaryId = firstTile + quint32(coded.size());
    const bool auxiliary = !layout.auxiliaryKind.isEmpty();

    QList<QByteArray> properties;
    QByteArray infos;
    QByteArray associations;
    int items = 0;
    // Items must be added in id order, because iinf and ipma list them in the order of these calls
    // and items counts them for both.
    const auto addItem = [&](quint32 id, QByteArrayView type, bool hidden,
                             const QList<QByteArray>& itemProperties) {
        // infe version 2 holds the item number, a protection index of 0, the four-character type
        // and an empty name; flag 1 hides the item.
        infos += fullBox("infe", 2, hidden ? 1 : 0,
                         bigEndianBytes(id, 2) + bigEndianBytes(0, 2) + type.toByteArray() + '\0');
        // ipma version 0 takes a 2-byte item number, a 1-byte count, and then one byte per
        // association holding a 7-bit index.
        associations += bigEndianBytes(id, 2) + char(itemProperties.size());
        for (const QByteArray& property : itemProperties) {
            // The decoder configuration is essential: a reader must know it.
            const bool essential = property.mid(4, 4) == "hvcC";
            associations += char((essential ? 0x80 : 0) | propertyIndex(properties, property));
        }
        ++items;
    };
    const auto codedProperties = [](const CodedPicture& picture) {
        return QList<QByteArray>{picture.configuration, sizeProperty(picture.size)};
    };
    if (layout.grid)
        addItem(1, "grid", false, QList<QByteArray>{sizeProperty(layout.size)} + layout.primaryProperties);
    for (int i = 0; i < coded.size(); ++i)
        addItem(firstTile + quint32(i), "hvc1", layout.grid,
                codedProperties(coded[i]) + (layout.grid ? QList<QByteArray>() : layout.primaryProperties));
    if (auxiliary)
        addItem(auxiliaryId, "hvc1", true,
                codedProperties(layout.auxiliary) +
                    QList<QByteArray>{fullBox("auxC", 0, 0, layout.auxiliaryKind + '\0')});

    QByteArray references;
    if (layout.grid) {
        // dimg goes from item 1 to one tile per place, row by row across the grid.
        QByteArray sources = bigEndianBytes(1, 2) + bigEndianBytes(quint32(layout.places.size()), 2);
        for (const int place : layout.places)
            sources += bigEndianBytes(firstTile + quint32(place), 2);
        references += box("dimg", sources);
    }
    if (auxiliary)
        references +=
            box("auxl", bigEndianBytes(auxiliaryId, 2) + bigEndianBytes(1, 2) + bigEndianBytes(1, 2));

    // A side above 65535 needs the grid's flag for 32-bit output sizes.
    const bool wide = layout.size.width() > 0xFFFF || layout.size.height() > 0xFFFF;
    // ImageGrid holds version 0, the flags, rows less one, columns less one, and then the width
    // and height. With 2 columns by 1 row it begins 0, 0, 0, 1.
    const QByteArray gridData = layout.grid ? QByteArray(1, '\0') + char(wide ? 1 : 0) +
                                                  char(layout.rows - 1) + char(layout.columns - 1) +
                                                  bigEndianBytes(quint32(layout.size.width()), wide ? 4 : 2) +
                                                  bigEndianBytes(quint32(layout.size.height()), wide ? 4 : 2)
                                            : QByteArray();
    QList<CodedPicture> inMediaData = coded;
    if (auxiliary)
        inMediaData.append(layout.auxiliary);
    const auto meta = [&](quint32 mdatStart) {
        // Version 1: offsets and lengths of 4 bytes, no base offset, no index.
        QByteArray locations = QByteArray(1, char(0x44)) + '\0' + bigEndianBytes(quint32(items), 2);
        // The grid's single extent uses construction method 1, at offset 0 into idat.
        if (layout.grid) // in 'idat'
            locations += bigEndianBytes(1, 2) + bigEndianBytes(1, 2) + bigEndianBytes(0, 2) +
                         bigEndianBytes(1, 2) + bigEndianBytes(0, 4) +
                         bigEndianBytes(quint32(gridData.size()), 4);
        quint32 at = mdatStart;
        QList<quint32> stored; // where each item's data starts
        for (int i = 0; i < inMediaData.size(); ++i) {
            const QByteArray& data = inMediaData[i].data;
            qsizetype same = -1;
            // With equalDataOnce, data equal to an earlier item's points at that earlier offset
            // and does not advance at. The mdat loop below skips the same items, so the two loops
            // must agree.
            for (qsizetype earlier = 0; layout.equalDataOnce && earlier < i && same < 0; ++earlier)
                same = inMediaData[earlier].data == data ? earlier : -1;
            stored.append(same >= 0 ? stored[same] : at);
            locations += bigEndianBytes(firstTile + quint32(i), 2) + bigEndianBytes(0, 2) +
                         bigEndianBytes(0, 2) + bigEndianBytes(1, 2) + bigEndianBytes(stored.last(), 4) +
                         bigEndianBytes(quint32(data.size()), 4);
            if (same < 0)
                at += quint32(data.size());
        }
        // hdlr holds pre_defined, "pict", twelve reserved zero bytes and the terminator of an
        // empty name.
        return fullBox(
            "meta", 0, 0,
            fullBox("hdlr", 0, 0, QByteArray(4, '\0') + "pict" + QByteArray(13, '\0')) +
                fullBox("pitm", 0, 0, bigEndianBytes(1, 2)) + fullBox("iloc", 1, 0, locations) +
                fullBox("iinf", 0, 0, bigEndianBytes(quint32(items), 2) + infos) +
                (references.isEmpty() ? QByteArray() : fullBox("iref", 0, 0, references)) +
                box("iprp", box("ipco", properties.join()) +
                                fullBox("ipma", 0, 0, bigEndianBytes(quint32(items), 4) + associations)) +
                (layout.grid ? box("idat", gridData) : QByteArray()));
    };
    // The major brand is heic with minor version 0, and the compatible brands are mif1 and heic.
    const QByteArray type = box("ftyp", QByteArray("heic\0\0\0\0mif1heic", 16));
    // Every iloc offset takes four bytes whatever its value, so meta(0) is already the final
    // meta's size. Adding 8 steps over mdat's own header.
    const quint32 mdatStart = quint32(type.size() + meta(0).size() + 8);
    QByteArray mediaData;
    for (int i = 0; i < inMediaData.size(); ++i) {
        const bool repeated =
            layout.equalDataOnce &&
            std::any_of(inMediaData.cbegin(), inMediaData.cbegin() + i,
                        [&](const CodedPicture& earlier) { return earlier.data == inMediaData[i].data; });
        if (!repeated)
            mediaData += inMediaData[i].data;
    }
    return type + meta(mdatStart) + box("mdat", mediaData);
}

QByteArray encodeGrid(const QImage& image, int tileSide, const Options& options)
{
    return write(gridLayout(image, tileSide, options));
}

QByteArray rotation(int quarterTurns)
{
    // & 3 wraps any count into 0 to 3, so -1 becomes 3.
    return box("irot", QByteArray(1, char(quarterTurns & 3)));
}

QByteArray mirror(int axis)
{
    // Only the low bit is kept as the mirror axis.
    return box("imir", QByteArray(1, char(axis & 1)));
}

QByteArray fillerUnit(int bytes)
{
    // nal_unit_type 38 in the first header byte, then the payload of 0xFF bytes
    // that filler data is, ended by the stop bit.
    const int payload = qMax(bytes, 3);
    QByteArray unit =
        QByteArray(1, char(38 << 1)) + char(1) + QByteArray(payload - 3, char(0xFF)) + char(0x80);
    return bigEndianBytes(quint32(unit.size()), 4) + unit;
}

} // namespace HeifFixtures
