#pragma once

#include "imaging/DecodedPicture.h"

#include <QByteArray>
#include <QImage>

// The picture's colours in sRGB, made with LittleCMS from its embedded profile. A
// picture without a profile is taken as sRGB; a CMYK picture without one gets the
// plain CMYK formula. A profile that cannot be read, or does not fit the pixels,
// is ignored as if absent: never a crash or a refusal. Returns Format_RGB32
// (ARGB32 when the picture has alpha).
QImage toSrgb(const DecodedPicture& picture);

// CIE xy chromaticities of three primaries and their white.
struct Chromaticities
{
    double redX, redY, greenX, greenY, blueX, blueY, whiteX, whiteY;
};

// An ICC profile for a video-style colour description (H.273 colour primaries
// with their chromaticities, and transfer characteristics, as HEIF's 'nclx' and
// AV1 carry them). Empty when the description amounts to sRGB. Curves that no
// ICC profile can hold (PQ, HLG) and unknown codes are taken as sRGB's curve;
// unknown primaries as sRGB's.
QByteArray profileFromColourDescription(int primariesCode, const Chromaticities& primaries, int transferCode);

// An ICC profile for RGB with these primaries and a plain power curve: a stored
// value v stands for the light v^gamma. Empty when LittleCMS cannot make one.
QByteArray gammaProfile(const Chromaticities& primaries, double gamma);

// The chromaticities of sRGB's primaries and its D65 white.
Chromaticities srgbChromaticities();
