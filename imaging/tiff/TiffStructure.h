#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

// What a TIFF file's header says: how its numbers are written and where its first
// directory (the first page's tags) starts.
struct TiffHeader
{
    bool bigEndian = false; // "MM"; "II" is little-endian
    bool bigTiff = false;   // BigTIFF: counts and offsets of 8 bytes instead of 4
    quint64 firstDirectory = 0;

    // Null when the file is too short to hold the header its signature begins.
    static std::optional<TiffHeader> read(QByteArrayView file);

    // The unsigned number of 2, 4 or 8 bytes at that place, in the file's byte
    // order. The caller has made sure they lie within the file.
    quint64 number(QByteArrayView file, quint64 at, int bytes) const;
};

// Whether a TIFF file ends before its first directory begins. Writers put the
// directory after the pixels, so a file cut short has lost it, and Qt then calls
// the header damaged. A picture whose directory is there but whose pixels stop
// short is refused by libtiff itself.
bool tiffLooksTruncated(QByteArrayView file);
