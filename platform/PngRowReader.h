#pragma once

#include <QImage>

class QIODevice;

// A large PNG of 8-bit RGB or RGBA pixels, not interlaced, shrunk by the factor
// (see BoxShrinker) as it is read: each row is inflated and unfiltered in turn
// and summed into its block, so neither the whole picture nor, from a file, the
// whole file is ever held. The same pixels as Qt's whole decode shrunk by
// shrinkByBoxes, in Format_RGB32 or Format_ARGB32, in a fraction of the time and
// memory. Reads the device from its start. Returns a null image for any other PNG
// (other depths and kinds, interlaced, colour-keyed transparency) and for any PNG
// it finds amiss: Qt then reads the file, and names what is wrong with it.
// The caller has checked the declared size against the decoding limit.
QImage readPngShrunk(QIODevice& device, int factor);
