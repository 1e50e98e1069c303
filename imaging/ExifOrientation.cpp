/*
 * Walks the first image directory of a TIFF block, bounds-checking each offset against the size
 * before reading it, and returns the first orientation entry's value or 1.
 */
#include "imaging/ExifOrientation.h"

#include <QtEndian>

int exifOrientation(QByteArrayView tiff)
{
    const auto* bytes = reinterpret_cast<const uchar*>(tiff.data());
    const qint64 size = tiff.size();
    // Eight bytes hold the byte-order mark, the 42 and the directory offset.
    if (size < 8)
        return 1;
    bool bigEndian = false;
    if (bytes[0] == 'M' && bytes[1] == 'M')
        bigEndian = true;
    else if (bytes[0] != 'I' || bytes[1] != 'I')
        return 1;
    const auto u16 = [&](qint64 at) {
        return bigEndian ? qFromBigEndian<quint16>(bytes + at) : qFromLittleEndian<quint16>(bytes + at);
    };
    const auto u32 = [&](qint64 at) {
        return bigEndian ? qFromBigEndian<quint32>(bytes + at) : qFromLittleEndian<quint32>(bytes + at);
    };
    if (u16(2) != 42)
        return 1;

    const qint64 directory = u32(4);
    if (directory < 8 || directory + 2 > size)
        return 1;
    const int entries = u16(directory);
    for (int i = 0; i < entries; ++i) {
        // Entries are 12 bytes after a 2-byte count: with the directory at 8, entry 3 starts at 8
        // + 2 + 36 = 46.
        const qint64 entry = directory + 2 + 12 * qint64(i);
        if (entry + 12 > size)
            return 1;
        if (u16(entry) != 0x0112)
            continue;
        const int type = u16(entry + 2);
        // SHORT as the standard has it; a LONG now and then from odd writers.
        int value = 0;
        if (type == 3 && u32(entry + 4) >= 1)
            value = u16(entry + 8);
        else if (type == 4 && u32(entry + 4) >= 1)
            value = int(qMin<quint32>(u32(entry + 8), 9));
        // The first orientation entry decides, even when its value is invalid.
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}
