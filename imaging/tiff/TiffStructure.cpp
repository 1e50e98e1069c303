#include "imaging/tiff/TiffStructure.h"

#include <QtEndian>

bool tiffLooksTruncated(QByteArrayView file)
{
    if (file.size() < 8)
        return true;
    const bool bigEndian = file.startsWith("MM");
    const quint16 version =
        bigEndian ? qFromBigEndian<quint16>(file.data() + 2) : qFromLittleEndian<quint16>(file.data() + 2);
    quint64 directory = 0;
    if (version == 42) {
        directory = bigEndian ? qFromBigEndian<quint32>(file.data() + 4)
                              : qFromLittleEndian<quint32>(file.data() + 4);
    } else {
        // BigTIFF: the size of its offsets and a reserved word come first.
        if (file.size() < 16)
            return true;
        directory = bigEndian ? qFromBigEndian<quint64>(file.data() + 8)
                              : qFromLittleEndian<quint64>(file.data() + 8);
    }
    return directory >= quint64(file.size());
}
