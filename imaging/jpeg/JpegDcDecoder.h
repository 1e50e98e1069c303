#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QtGlobal>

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
