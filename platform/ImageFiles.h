#pragma once

#include "ImageLimits.h"
#include "PictureError.h"

#include <QImage>
#include <QSize>
#include <QString>

// Reads a BMP, GIF (first frame), JPEG or PNG file as a picture the right way up
// (its EXIF orientation applied). When the caller will only show it at
// shownAtMost, a JPEG is decoded at the smallest reduced size that still covers
// it, which makes a camera photo open many times faster.
// Throws PictureError with a reason for anything that is not a readable picture,
// including files that declare dimensions too large to hold in memory.
QImage LoadPicture(const QString& fileName, QSize shownAtMost = {});

// Writes the image as an uncompressed 24-bit BMP under exactly this name, whatever
// its extension. The data goes to a temporary file beside it that then replaces
// the target, so a failed save leaves an existing file untouched.
// Throws PictureError with the reason on failure.
void SavePicture(const QImage& image, const QString& fileName);
