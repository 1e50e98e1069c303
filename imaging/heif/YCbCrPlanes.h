#pragma once

#include <QImage>

// A picture as video codecs keep it: brightness (Y) at full size, the two colour
// differences (Cb, Cr) at full, half width or half size, and an optional alpha
// plane. Samples deeper than 8 bits are native 16-bit words.
struct YCbCrPlanes
{
    struct Plane
    {
        const uchar* data = nullptr; // null: the plane is absent
        qsizetype stride = 0;        // bytes from one row to the next
    };

    Plane y, cb, cr, alpha; // a grey picture has no cb and cr
    int width = 0;          // of the Y plane
    int height = 0;
    int chromaShiftX = 1; // 1 where Cb and Cr have half as many columns as Y
    int chromaShiftY = 1; // 1 where they have half as many rows
    int bits = 8;         // per Y, Cb and Cr sample
    int alphaBits = 8;
    int matrix = 6; // how Y, Cb and Cr were made from R, G and B: H.273 matrix coefficients
    bool fullRange = true;
    bool premultipliedAlpha = false;
};

// The picture in 8-bit RGB, each output pixel the average of a factor by factor
// block of input pixels (blocks at the right and bottom edges may be partial, so
// the result is width / factor rounded up by height / factor rounded up).
// Shrinking before the conversion is what makes a large photo cheap to show small:
// every sample is read once and only the small picture is converted.
// Returns Format_RGB32, or Format_ARGB32 when there is an alpha plane.
QImage shrinkToRgb(const YCbCrPlanes& planes, int factor);
