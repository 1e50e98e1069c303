#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>

// Colour profiles and files that carry them, made here with LittleCMS and Qt so
// that the colour tests need no file from anywhere.
namespace ColourFixtures {

// sRGB with its red and green primaries swapped: pure red in it is pure green.
QByteArray swappedRedGreenProfile();

// ProPhoto RGB: very wide primaries, D50 white, a plain 1.8 power curve.
QByteArray proPhotoProfile();

// Grey with a plain power curve and a D50 white.
QByteArray greyProfile(double gamma);

// A CMYK printer profile built from a table: inks that reach only 80% of full
// strength, so that its colours differ visibly from the plain CMYK formula.
QByteArray cmykProfile();

// A PNG of the image with extra chunks (type, contents) right after its header.
QByteArray pngWithChunks(const QImage& image, const QList<QPair<QByteArray, QByteArray>>& chunks);

// The contents of a PNG iCCP chunk that embeds the profile.
QByteArray iccpChunk(const QByteArray& profile);

// A 24-bit BMP with a BITMAPV5HEADER whose colour space type is csType ("MBED" for
// an embedded profile, "LINK" for a profile file named by profileData) and
// whose profile data follows the pixels. profileOffset, when not negative,
// replaces the true offset in the header.
QByteArray bmpV5(const QImage& image, const QByteArray& csType, const QByteArray& profileData,
                 qint64 profileOffset = -1);

} // namespace ColourFixtures
