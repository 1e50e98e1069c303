#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>

// The file formats of the built-in images, written byte by byte.
namespace BitmapFiles {

// An 8-bit BMP with a 256-entry palette, rows bottom-up: 1078 bytes of headers
// and palette, then the pixels, uncompressed (136 bytes a row for a sprite) or
// RLE8. An RLE8 stream always has an even length; when pixelBytes is given, runs
// are split until the stream has exactly that length.
QByteArray indexed8(const QImage& indices, const QList<QRgb>& palette, bool rle8, int pixelBytes = 0);

// RLE8 codes for the rows of palette indices (top row first): encoded runs,
// absolute runs padded to an even length, end-of-line after every row but the
// last, end-of-bitmap at the end, no delta codes.
QByteArray rle8(const QList<QByteArray>& rowsTopDown, int targetBytes = 0);

// An icon file of 4-bit images over the standard 16-colour palette. Each image
// is given as rows of palette indices (0 to 15) or -1 for transparent; it may be
// up to 256 pixels square, the size its directory entry writes as 0.
QByteArray icon(const QList<QList<QList<int>>>& images);

// The 16 colours of the standard palette, in order.
const QList<QRgb>& standardPalette();

} // namespace BitmapFiles
