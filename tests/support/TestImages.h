#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>

// Small hand-built image files, so that every format and every kind of damage the
// loader must handle has a fixture of its own.
namespace TestImages {

// A BMP with a 40-byte information header. pixelData is stored exactly as given
// (rows bottom-up, or RLE codes); the palette follows the header.
QByteArray bmp(int width, int height, int bitsPerPixel, const QList<QRgb>& palette,
               const QByteArray& pixelData, int compression = 0);

// Palette indices, rows top-down, packed into uncompressed BMP rows of 1, 4 or 8
// bits a pixel, bottom-up and padded to four bytes.
QByteArray packIndexedRows(const QList<QList<int>>& rows, int bitsPerPixel);

// A GIF of whole-screen frames over a four-colour palette, each frame its palette
// indices row by row. The compressed data comes in sub-blocks of at most 255
// bytes, as in any GIF of some size.
QByteArray gif(QSize screen, const QList<QRgb>& palette, const QList<QList<int>>& frames);

// A two-frame GIF of 2 by 2 pixels over a four-colour palette.
QByteArray twoFrameGif(const QList<QRgb>& palette, const QList<int>& firstFrame,
                       const QList<int>& secondFrame);

// A complete greyscale baseline JPEG of this size whose every block is plain
// mid-grey: two bits a block, so even a picture of a billion pixels is a file of
// some megabytes.
QByteArray blankJpeg(int width, int height);

// A complete 8-bit RLE8 BMP of one colour: a few runs a row.
QByteArray blankRle8Bmp(int width, int height);

// A complete PNG of this size, all black: greyscale of one bit a pixel, or as
// deep and as coloured as asked; its rows in Adam7's seven passes when interlaced.
QByteArray blankPng(int width, int height, int bitDepth = 1, bool colour = false, bool interlaced = false);

// A JPEG of the image with an EXIF block giving the orientation tag.
QByteArray jpegWithOrientation(const QImage& image, int orientation);

// The image in a file of the format, as Qt writes it (quality -1: Qt's default).
QByteArray encoded(const QImage& image, const char* format, int quality = -1);

// The image of palette indices, rows top-down.
QImage indexedImage(const QList<QList<int>>& rows, const QList<QRgb>& palette);

} // namespace TestImages
