#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QtGlobal>

// The most memory either JPEG decoder may hold for coefficients: a progressive
// 64-megapixel 4:4:4 photo needs 384 MiB in libjpeg-turbo; a larger claim is a
// file the program refuses as too large rather than let it exhaust memory.
inline constexpr qint64 maxJpegCoefficientBytes = 512LL * 1024 * 1024;
// Scans beyond this many are refused as damage: real files have a few dozen at
// most, and each scan walks every block, so thousands of tiny scans would be a
// way to make a small file take minutes.
inline constexpr int maxJpegScans = 1000;

// Decodes a progressive JPEG at one eighth of its size (each side rounded up),
// reading only what that size needs: the DC scans of every component, and the AC
// scans only of the components that libjpeg-turbo decodes at two pixels a block
// (the chroma of a 4:2:0 photo). The AC scans of the others are passed over to
// their end marker unread. The result, Format_RGB32, is identical pixel for pixel
// to libjpeg-turbo's own 1/8 decode of the whole file into RGB with block
// smoothing off: a photo that needs a source box of at most 121 by 197 pixels
// opens without its full-size coefficients ever being held in memory.
//
// Returns a null image for a file of a kind it leaves to libjpeg-turbo: not
// progressive, arithmetic coding, not 8-bit, colour other than grey or YCbCr,
// samplings whose reduced decode needs larger blocks or fractional upsampling, a
// scan that relies on default Huffman tables, and a last scan it passes over that
// runs into the end of the data (only a full decode can tell whether it is whole).
// Throws PictureError for a file that is damaged or incomplete, including one that
// ends before every coefficient has arrived at full precision, and for a size
// above the limits of ImageLimits.h.
QImage decodeProgressiveJpegAtEighth(QByteArrayView data);
