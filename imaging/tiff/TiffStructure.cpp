/*
 * Reads a TIFF header's byte order, kind and first-directory offset. A file is judged cut short
 * when it is too small for its header or ends at or before that offset.
 */
#include "imaging/tiff/TiffStructure.h"

#include <QtEndian>

std::optional<TiffHeader> TiffHeader::read(QByteArrayView file)
{
    if (file.size() < 8)
        return std::nullopt;
    TiffHeader header;
    // Any file not starting with "MM" is read as little-endian.
    header.bigEndian = file.startsWith("MM");
    // Any version word other than 42 counts as BigTIFF.
    header.bigTiff = header.number(file, 2, 2) != 42;
    if (!header.bigTiff) {
        header.firstDirectory = header.number(file, 4, 4);
        return header;
    }
    // BigTIFF: the size of its offsets and a reserved word come first.
    if (file.size() < 16)
        return std::nullopt;
    // BigTIFF's offset is eight bytes wide and starts after the offset-size and reserved words.
    header.firstDirectory = header.number(file, 8, 8);
    return header;
}

quint64 TiffHeader::number(QByteArrayView file, quint64 at, int bytes) const
{
    const char* data = file.data() + at;
    switch (bytes) {
    case 2:
        return bigEndian ? qFromBigEndian<quint16>(data) : qFromLittleEndian<quint16>(data);
    case 4:
        return bigEndian ? qFromBigEndian<quint32>(data) : qFromLittleEndian<quint32>(data);
    default:
        return bigEndian ? qFromBigEndian<quint64>(data) : qFromLittleEndian<quint64>(data);
    }
}

bool tiffLooksTruncated(QByteArrayView file)
{
    const std::optional<TiffHeader> header = TiffHeader::read(file);
    // For example, a 1000-byte file whose directory offset is 1000 counts as truncated.
    return !header || header->firstDirectory >= quint64(file.size());
}
