#include "imaging/colour/EmbeddedProfiles.h"

#include "imaging/PictureLimits.h"
#include "imaging/tiff/TiffStructure.h"

QByteArray tiffColourProfile(QByteArrayView file)
{
    const std::optional<TiffHeader> header = TiffHeader::read(file);
    if (!header)
        return {};
    // Classic TIFF counts a directory's entries in 2 bytes and gives each a 4-byte
    // count and value; BigTIFF uses 8 bytes for all three.
    const int countBytes = header->bigTiff ? 8 : 2;
    const int wordBytes = header->bigTiff ? 8 : 4;
    const quint64 entryBytes = 4 + 2 * quint64(wordBytes);
    const quint64 size = quint64(file.size());
    quint64 at = header->firstDirectory;
    if (at > size || size - at < quint64(countBytes))
        return {};
    const quint64 entries = header->number(file, at, countBytes);
    at += quint64(countBytes);
    // The first directory is the picture Qt shows. Entries the file does not hold
    // whole are not read.
    constexpr quint64 interColourProfile = 34675;
    for (quint64 entry = 0; entry < entries && size - at >= entryBytes; ++entry, at += entryBytes) {
        if (header->number(file, at, 2) != interColourProfile)
            continue;
        const quint64 type = header->number(file, at + 2, 2);
        const quint64 length = header->number(file, at + 4, wordBytes);
        const quint64 offset = header->number(file, at + 4 + quint64(wordBytes), wordBytes);
        // Bytes, of type UNDEFINED as libtiff writes them or BYTE as some others do.
        // No profile is short enough to sit inside the entry itself.
        constexpr quint64 byteType = 1, undefinedType = 7;
        if ((type != byteType && type != undefinedType) || length <= quint64(wordBytes) ||
            length > quint64(PictureLimits::maxProfileBytes) || offset > size || length > size - offset)
            return {};
        return file.sliced(qsizetype(offset), qsizetype(length)).toByteArray();
    }
    return {};
}
