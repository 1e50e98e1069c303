#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The colour profile a PNG file describes, as PNG readers weigh its chunks: an
// embedded ICC profile (iCCP) first, then an sRGB chunk, then primaries (cHRM)
// with a gamma (gAMA), then a gamma alone; profiles for the last two are built
// with LittleCMS. Empty when the file says sRGB or nothing, or is not a PNG. A
// gamma within 1 % of 1/2.2, alone or with sRGB's chromaticities (each within
// 0.002), is how many writers declare sRGB and is taken as sRGB too.
QByteArray pngColourProfile(QByteArrayView file);

// The ICC profile embedded in a BMP with a BITMAPV5HEADER. Empty for any other
// BMP, and for one that links a profile file by name: a picture must never make
// the program open a path it names.
QByteArray bmpColourProfile(QByteArrayView file);

// The ICC profile of a WebP file in the extended format: its 'ICCP' chunk, when
// the 'VP8X' header announces one. Empty for a simple WebP, one without a
// profile, and one whose chunks run past the file or past its RIFF size.
QByteArray webpColourProfile(QByteArrayView file);

// The ICC profile of a TIFF file's first page: its InterColorProfile tag (34675),
// in classic TIFF or BigTIFF of either byte order. Empty when the tag is absent,
// or its bytes lie outside the file or exceed PictureLimits::maxProfileBytes.
QByteArray tiffColourProfile(QByteArrayView file);
