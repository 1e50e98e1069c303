#pragma once

#include <QSize>
#include <QtGlobal>

// How much the program agrees to decode, whatever the format: every limit a
// reader holds a file to, in one place. A file past one is refused with a
// reason, never decoded in part.
namespace PictureLimits {

// No picture larger than this is decoded whole: 4 bytes a pixel, 256 MiB. The
// formats decoded whole (BMP, GIF, TIFF, interlaced PNGs, HEIC) open
// pictures up to this size.
inline constexpr qint64 maxDecodedPixels = 64LL * 1024 * 1024;

// Declared sizes above this are refused before anything is decoded, even where a
// reduced-size decode would fit: no camera makes them, image bombs do. A reader
// that shrinks a picture as it reads it, never holding it whole (JPEG's reduced
// decodes, PNG's rows, WebP's scaler), opens pictures up to this size, shrunk as
// far as maxDecodedPixels needs.
inline constexpr qint64 maxDeclaredPixels = 1024LL * 1024 * 1024;

// The most memory either JPEG decoder may hold for coefficients: a progressive
// 64-megapixel 4:4:4 photo needs 384 MiB in libjpeg-turbo; a larger claim is a
// file the program refuses as too large rather than let it exhaust memory.
inline constexpr qint64 maxJpegCoefficientBytes = 512LL * 1024 * 1024;

// JPEG scans beyond this many are refused as damage: real files have a few
// dozen at most, and each scan walks every block, so thousands of tiny scans
// would be a way to make a small file take minutes.
inline constexpr int maxJpegScans = 1000;

// libheif refuses sides above this while it reads the boxes, before any of our
// own checks run. The real limit is the pixel count above; this one only keeps
// absurd sides from reaching libheif's allocations.
inline constexpr int maxHeifSide = 1 << 18;

// No camera or editor embeds a colour profile anywhere near this size; a larger
// one is damage or an attempt to make us allocate.
inline constexpr qsizetype maxProfileBytes = 16 * 1024 * 1024;

// No picture file within the limits above is larger than this: an uncompressed
// 64-megapixel picture of 16-bit RGBA takes 512 MiB. A larger file (a video
// handed over as a photo) is refused before it is read.
inline constexpr qint64 maxFileBytes = 1000LL * 1000 * 1000;

// Whether a picture of this size holds more pixels than the limit.
inline bool exceeds(QSize size, qint64 limit)
{
    return qint64(size.width()) * size.height() > limit;
}

// The least whole factor that shrinks a picture of this size, each block of
// factor by factor pixels becoming one, to no more than maxDecodedPixels.
inline int shrinkToFit(QSize size)
{
    int factor = 1;
    while (exceeds(QSize((size.width() + factor - 1) / factor, (size.height() + factor - 1) / factor),
                   maxDecodedPixels))
        ++factor;
    return factor;
}

} // namespace PictureLimits
