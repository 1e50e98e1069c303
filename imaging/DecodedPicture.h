#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// What a decoder hands back before the picture is shown: the pixels as the file
// stores them, the colour profile they are in, and the turn still to be applied.
// The loader then converts the colours to sRGB and applies the orientation, the
// same way for every format.
struct DecodedPicture
{
    enum class Pixels
    {
        Rgb, // image holds RGB, RGBA, grey or 16-bit RGB pixels in a QImage format
        Cmyk // image is Format_RGBA8888 whose four bytes are C, M, Y, K; 0 is no ink
    };

    QImage image;
    Pixels pixels = Pixels::Rgb;
    QByteArray iccProfile; // the file's embedded colour profile as stored; empty for none
    int orientation = 1;   // EXIF orientation, 1 (as stored) to 8, still to be applied
    QSize storedSize;      // the picture's full size as the file declares it
};
