#pragma once

#include "imaging/DecodedPicture.h"

#include <QByteArrayView>
#include <QSize>

// The allocator zlib takes its memory from while a PNG is inflated; zlib's own
// where null. The tests hand in one that fails.
struct PngInflateMemory
{
    void* (*allocate)(void* opaque, unsigned items, unsigned size) = nullptr;
    void (*release)(void* opaque, void* address) = nullptr;
    void* opaque = nullptr; // handed to both
};

// What a PNG's header declares: its size, and whether the row reader takes such
// a picture (every colour type and depth PNG has, but not interlaced: the passes
// of an interlaced picture each cover all of it). An empty size for bytes that
// begin no PNG, or declare a size or kind PNG does not have.
struct PngHeader
{
    QSize size;
    bool streams = false;
};
PngHeader readPngHeader(QByteArrayView file);

// A large PNG, not interlaced, of any colour type and depth, shrunk by whole
// blocks as far as still covers atLeast (see coverFactor and BoxShrinker) as it
// is read: rows are unfiltered and summed into their blocks in turn, so the whole
// picture is never held as pixels. The same pixels as Qt's whole decode brought
// to 8 bits (16-bit samples rounded as QRgba64::toArgb32 does) in Format_RGB32
// or Format_ARGB32, as that decode has transparency or not, and shrunk by
// shrinkByBoxes; a grey picture of 8 or 16 bits without transparency comes in
// Format_Grayscale8, as Qt keeps such a picture, so that a grey colour profile
// applies to it. In a fraction of the time and memory. The picture comes with its
// stored size, without its colour profile. A picture too large to hold whole is
// shrunk as far as that needs, whatever atLeast asks. The image is null for any
// other PNG (interlaced, too large to open, too small to shrink) and for any PNG
// it finds amiss (a palette index past the palette, among others): Qt then reads
// the file, and names what is wrong with it.
DecodedPicture readPngShrunk(QByteArrayView file, QSize atLeast, PngInflateMemory memory = {});
