#pragma once

#include "imaging/DecodedPicture.h"

#include <QByteArrayView>
#include <QSize>

// WebP decoded by libwebp itself. A still picture is decoded straight to the
// smallest size that still covers atLeast, a whole-number fraction of its own
// (libwebp averages the pixels each output pixel stands for, as it decodes, so
// the full picture is never held); an animation gives its first frame, composed
// on its canvas, at full size. Sizes are checked before anything is decoded.
namespace WebpReader {

// Throws PictureError for a picture past the limits, or one libwebp cannot decode.
DecodedPicture read(QByteArrayView file, QSize atLeast);

} // namespace WebpReader
