#pragma once

#include "imaging/DecodedPicture.h"

class QIODevice;

// A large PNG of 8-bit RGB or RGBA pixels, not interlaced, shrunk by whole blocks
// as far as still covers atLeast (see coverFactor and BoxShrinker) as it is read: each row is inflated and
// unfiltered in turn and summed into its block, so neither the whole picture nor, from a file, the whole file
// is ever held. The same pixels as Qt's whole decode shrunk by shrinkByBoxes, in Format_RGB32 or
// Format_ARGB32, in a fraction of the time and memory. Reads the device from its start; the picture comes
// with its stored size, without its colour profile. The image is null for any other PNG (other depths and
// kinds, interlaced, colour-keyed transparency, too large to open, too small to shrink) and for any PNG it
// finds amiss: Qt then reads the file, and names what is wrong with it.
DecodedPicture readPngShrunk(QIODevice& device, QSize atLeast);
