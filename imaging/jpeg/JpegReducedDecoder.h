#pragma once

#include "imaging/jpeg/JpegSequentialScan.h"

#include <QByteArrayView>
#include <QImage>
#include <QtGlobal>

// Decodes a JPEG at one eighth of its size (each side rounded up), reading only
// what that size needs. Of a progressive file: the DC scans of every component,
// and the AC scans only of the components that libjpeg-turbo decodes at two
// pixels a block (the chroma of a 4:2:0 photo); the AC scans of the others are
// passed over to their end marker unread. Of a sequential file of one scan:
// every code, as the scan holds them all, but on every core (JpegSequentialScan.h),
// and keeping only the coefficients the reduced inverse DCT reads. The result,
// Format_RGB32, is identical pixel for pixel to libjpeg-turbo's own 1/8 decode of
// the whole file into RGB with block smoothing off: a photo that needs a source
// box of at most 121 by 197 pixels opens without its full-size coefficients ever
// being held in memory. split says how a sequential scan is shared out.
//
// Returns a null image for a file of a kind it leaves to libjpeg-turbo: neither
// progressive nor sequential with one scan, arithmetic coding, not 8-bit, colour
// other than grey or YCbCr, samplings whose reduced decode needs larger blocks or
// fractional upsampling, a scan that relies on default Huffman tables, a
// progressive file whose last scan, passed over, runs into the end of the data
// (only a full decode can tell whether it is whole), and a sequential one with
// anything but its end after the scan. A sequential scan that is damaged, cut
// short or has its restart markers amiss is left to libjpeg-turbo too, which
// says what is wrong.
// Throws PictureError for a progressive file that is damaged or incomplete,
// including one that ends before every coefficient has arrived at full
// precision, and for a size above the limits of PictureLimits.h.
QImage decodeJpegAtEighth(QByteArrayView data, const JpegScanSplit& split = {});
