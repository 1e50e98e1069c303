#pragma once

#include "imaging/DecodedPicture.h"

#include <QByteArrayView>

// The allocator zlib takes its memory from while a PNG is inflated; zlib's own
// where null. The tests hand in one that fails.
struct PngInflateMemory
{
    void* (*allocate)(void* opaque, unsigned items, unsigned size) = nullptr;
    void (*release)(void* opaque, void* address) = nullptr;
    void* opaque = nullptr; // handed to both
};

// A large PNG of 8-bit RGB or RGBA pixels, not interlaced, shrunk by whole blocks
// as far as still covers atLeast (see coverFactor and BoxShrinker) as it is
// read: rows are unfiltered and summed into their blocks in turn, so the whole
// picture is never held as pixels. The same pixels as Qt's whole decode shrunk
// by shrinkByBoxes, in Format_RGB32 or Format_ARGB32, in a fraction of the time
// and memory. The picture comes with its stored size, without its colour
// profile. A picture too large to hold whole is shrunk as far as that needs,
// whatever atLeast asks. The image is null for any other PNG (other depths and
// kinds, interlaced, colour-keyed transparency, too large to open, too small to
// shrink)
// and for any PNG it finds amiss: Qt then reads the file, and names what is
// wrong with it.
DecodedPicture readPngShrunk(QByteArrayView file, QSize atLeast, PngInflateMemory memory = {});
