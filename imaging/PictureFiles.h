#pragma once

#include "imaging/PictureError.h"
#include "imaging/PictureLimits.h"

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

// Reads a BMP, GIF (first frame), JPEG, PNG, WebP, TIFF (first page), HEIC/HEIF
// or AVIF file, told apart by its content, as a picture the right way up (its
// orientation applied) in sRGB (its colour profile applied). When the caller
// needs only atLeast pixels in each direction, a JPEG is decoded at the smallest
// reduced size that still covers that, and a HEIC from its thumbnail when that is
// large enough: a camera photo then opens many times faster. Other formats are
// decoded whole, then shrunk by whole blocks of pixels as far as still covers
// atLeast. Every picture comes as Format_RGB32, or ARGB32 where it has alpha.
// Throws PictureError with a reason for anything that is not a readable picture,
// including files cut short and files that declare dimensions too large to hold.
QImage LoadPicture(const QString& fileName, QSize atLeast = {});

// A picture as it is shown, with the size it has whole (turned as shown): a
// reduced decode is smaller than that.
struct ShownPicture
{
    QImage image;
    QSize fullSize;
};

// What LoadPicture does once it holds the file's bytes: the same picture, or the
// same PictureError, for bytes that come from anywhere. The bytes must stay
// unchanged until it returns.
QImage decodePicture(QByteArrayView bytes, QSize atLeast = {});
ShownPicture decodeShownPicture(QByteArrayView bytes, QSize atLeast = {});

// A smaller picture of the photo, shown the same way, to show at once while
// decodeShownPicture works: a HEIC's thumbnail where it is smaller than atLeast
// (a thumbnail that covers atLeast is what decodeShownPicture decodes, as
// quickly). A null image where the file keeps no such picture. Throws
// PictureError as decodeShownPicture does.
ShownPicture decodeShownPreview(QByteArrayView bytes, QSize atLeast);

// Decodes bytes whose format is already known ("bmp", "png", ...) with Qt's reader
// for that format alone. Left to guess, Qt loads and asks every image plugin it
// has, which costs more than decoding a small picture. A null image when the
// bytes cannot be read.
QImage decodeKnownFormat(const QByteArray& bytes, const char* format);

// Writes the image as an uncompressed 24-bit BMP under exactly this name, whatever
// its extension. The data goes to a temporary file beside it that then replaces
// the target, so a failed save leaves an existing file untouched (PictureSaves.h
// saves several so). Throws PictureError with the reason on failure.
void SavePicture(const QImage& image, const QString& fileName);
