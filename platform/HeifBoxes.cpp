/*
 * Reads the box structure of a HEIF file to learn what one item's properties say: the turns and
 * mirrors its decoded image needs, and how its colour planes are subsampled. boxesIn splits bytes
 * into typed boxes and child picks one by type. itemProperties walks meta, iprp and ipco to gather
 * the property boxes, then reads each ipma entry to keep those linked to the item. The public
 * functions turn these boxes into values, and applyHeifTransforms replays the transforms on a
 * QImage in the order the file lists them.
 */
#include "HeifBoxes.h"

#include <QTransform>
#include <QtEndian>

#include <optional>

namespace {

// Both views point into the caller's bytes and are valid only while those bytes live.
struct Box
{
    // The four bytes that follow the size field.
    QByteArrayView type;
    QByteArrayView payload;
};

// The boxes laid one after another in data; stops at the first one whose size
// does not fit, which is all a damaged file can give.
QList<Box> boxesIn(QByteArrayView data)
{
    QList<Box> boxes;
    qsizetype pos = 0;
    while (data.size() - pos >= 8) {
        // A 32-bit size of 1 means a 64-bit size follows the type; a size of 0 means the box runs
        // to the end of data.
        quint64 size = qFromBigEndian<quint32>(data.data() + pos);
        qsizetype header = 8;
        if (size == 1) {
            if (data.size() - pos < 16)
                break;
            size = qFromBigEndian<quint64>(data.data() + pos + 8);
            header = 16;
        } else if (size == 0) {
            size = quint64(data.size() - pos);
        }
        // A size shorter than its own header or longer than what is left ends the walk, so no
        // slice ever reaches past data.
        if (size < quint64(header) || size > quint64(data.size() - pos))
            break;
        boxes.append({data.sliced(pos + 4, 4), data.sliced(pos + header, qsizetype(size) - header)});
        pos += qsizetype(size);
    }
    return boxes;
}

// Searches only the boxes at this level, without descending, and returns the payload of the first
// one of that type.
std::optional<QByteArrayView> child(QByteArrayView data, QByteArrayView type)
{
    for (const Box& box : boxesIn(data))
        if (box.type == type)
            return box.payload;
    return std::nullopt;
}

// Full boxes start with a version byte and three bytes of flags.
constexpr qsizetype fullBoxHeader = 4;

// The property boxes associated with one item, in the order its 'ipma' entry lists them.
QList<Box> itemProperties(QByteArrayView file, quint32 itemId, QList<Box>* allProperties = nullptr)
{
    // meta is a full box, so its children begin after the version and flags.
    const auto meta = child(file, "meta");
    if (!meta || meta->size() < fullBoxHeader)
        return {};
    const auto iprp = child(meta->sliced(fullBoxHeader), "iprp");
    if (!iprp)
        return {};
    const auto ipco = child(*iprp, "ipco");
    if (!ipco)
        return {};
    const QList<Box> properties = boxesIn(*ipco);
    if (allProperties)
        *allProperties = properties;

    QList<Box> found;
    for (const Box& ipma : boxesIn(*iprp)) {
        if (ipma.type != "ipma" || ipma.payload.size() < fullBoxHeader + 4)
            continue;
        const QByteArrayView data = ipma.payload;
        // Version 0 stores item IDs in 2 bytes and later versions in 4; flag bit 0 widens each
        // property index from 1 byte to 2.
        const int version = quint8(data[0]);
        const bool wideIndices = (quint8(data[3]) & 1) != 0;
        const qsizetype idSize = version < 1 ? 2 : 4;
        const qsizetype indexSize = wideIndices ? 2 : 1;
        const quint32 entries = qFromBigEndian<quint32>(data.data() + 4);
        qsizetype pos = fullBoxHeader + 4;
        for (quint32 entry = 0; entry < entries; ++entry) {
            if (data.size() - pos < idSize + 1)
                return found;
            const quint32 id = version < 1 ? qFromBigEndian<quint16>(data.data() + pos)
                                           : qFromBigEndian<quint32>(data.data() + pos);
            const int count = quint8(data[pos + idSize]);
            pos += idSize + 1;
            if (data.size() - pos < count * indexSize)
                return found;
            // Indices of other items are still stepped over, so that pos reaches the start of the
            // next entry.
            for (int i = 0; i < count; ++i, pos += indexSize) {
                if (id != itemId)
                    continue;
                // The top bit marks the property essential; the rest is its 1-based place in ipco.
                const int index = wideIndices ? (qFromBigEndian<quint16>(data.data() + pos) & 0x7FFF)
                                              : (quint8(data[pos]) & 0x7F);
                // Index 0 and indices past ipco are dropped. Example: the narrow byte 0x83 masks
                // to 3, the third box in ipco.
                if (index >= 1 && index <= properties.size())
                    found.append(properties[index - 1]);
            }
        }
    }
    return found;
}

// Takes subsampling from the decoder configuration as three HeifCoding values. For hvcC, 4:2:0
// gives 1, 1, false; 4:2:2 gives 1, 0, false; 4:4:4 gives 0, 0, false; and grey gives 0, 0, true.
// For av1C, bits 3, 2 and 4 of byte 2 are read in that order, and any other box gives nothing.
std::optional<HeifCoding> codingOf(const Box& property)
{
    const QByteArrayView data = property.payload;
    if (property.type == "hvcC" && data.size() > 16) {
        // chroma_format_idc: 0 grey, 1 4:2:0, 2 4:2:2, 3 4:4:4
        const int format = quint8(data[16]) & 3;
        return HeifCoding{format == 1 || format == 2 ? 1 : 0, format == 1 ? 1 : 0, format == 0};
    }
    if (property.type == "av1C" && data.size() > 2) {
        const int flags = quint8(data[2]);
        return HeifCoding{(flags >> 3) & 1, (flags >> 2) & 1, ((flags >> 4) & 1) != 0};
    }
    return std::nullopt;
}

} // namespace

QList<HeifTransform> heifItemTransforms(QByteArrayView file, quint32 itemId)
{
    QList<HeifTransform> transforms;
    for (const Box& property : itemProperties(file, itemId)) {
        if (property.payload.isEmpty())
            continue;
        // irot keeps the low two bits as a count of quarter turns; imir keeps the low bit as the
        // mirror axis.
        const int value = quint8(property.payload[0]);
        if (property.type == "irot")
            transforms.append({HeifTransform::Kind::Turn, value & 3});
        else if (property.type == "imir")
            transforms.append({HeifTransform::Kind::Mirror, value & 1});
    }
    return transforms;
}

std::optional<HeifCoding> heifItemCoding(QByteArrayView file, quint32 itemId)
{
    // all receives every property box in ipco, whichever item it belongs to.
    QList<Box> all;
    for (const Box& property : itemProperties(file, itemId, &all))
        if (const auto coding = codingOf(property))
            return coding;
    // A grid item has no configuration of its own; its tiles share one.
    for (const Box& property : all)
        if (const auto coding = codingOf(property))
            return coding;
    return std::nullopt;
}

QImage applyHeifTransforms(QImage image, const QList<HeifTransform>& transforms)
{
    for (const HeifTransform& transform : transforms) {
        // An amount of 1 rotates by -90 degrees and 3 by -270.
        if (transform.kind == HeifTransform::Kind::Turn) {
            // Qt's y axis points down, so a negative angle turns anticlockwise as shown.
            if (transform.amount != 0)
                image = image.transformed(QTransform().rotate(-90.0 * transform.amount));
        } else {
            // QImage::mirror takes (horizontal, vertical), so axis 1 flips left to right and axis
            // 0 flips top to bottom.
            image.mirror(transform.amount == 1, transform.amount == 0);
        }
    }
    return image;
}
