#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QRgb>
#include <QSize>

// Colour profiles and files that carry them, made here with LittleCMS and Qt so
// that the colour tests need no file from anywhere.
namespace ColourFixtures {

// sRGB with its red and green primaries swapped: pure red in it is pure green.
QByteArray swappedRedGreenProfile();

// ProPhoto RGB: very wide primaries, D50 white, a plain 1.8 power curve.
QByteArray proPhotoProfile();

// Adobe RGB (1998): greens well beyond sRGB's, D65 white, a plain power of 563/256.
QByteArray adobeRgbProfile();

// The profile with another device class in its header: "scnr" (input), as
// scanners' and cameras' own profiles are made, or "spac" (colour space), as ICC
// publishes working spaces such as ROMM RGB (ProPhoto). LittleCMS reads an RGB
// profile of any class alike; Qt 6.4's QColorSpace refuses all but "mntr".
QByteArray inClass(QByteArray profile, const char* deviceClass);

// What a picture in this RGB profile stores to show the sRGB colour, as LittleCMS
// works it out (8 bits a channel, perceptual intent as the program converts).
QRgb storedIn(const QByteArray& profile, QRgb srgb);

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

// The WebP file, as Qt writes one (a lone 'VP8 ' or 'VP8L' chunk) of a picture of
// this size, rewritten in the extended format: a 'VP8X' header that announces a
// profile, then the profile in an 'ICCP' chunk, then the picture's chunk.
QByteArray webpWithProfile(const QByteArray& webp, QSize size, const QByteArray& profile);

// How a hand-made TIFF writes its numbers and offsets.
enum class TiffLayout
{
    LittleEndian, // "II", 32-bit offsets
    BigEndian,    // "MM", 32-bit offsets
    BigTiff       // "II", 64-bit offsets (BigTIFF)
};

// An uncompressed 8-bit RGB TIFF of the image in one strip, with the profile in its
// InterColorProfile tag (34675).
QByteArray tiffWithProfile(const QImage& image, const QByteArray& profile,
                           TiffLayout layout = TiffLayout::LittleEndian);

// The GIF with the profile in an ICC application extension ("ICCRGBG1012") right
// after its global colour table, as ImageMagick writes one.
QByteArray gifWithProfile(QByteArray gif, const QByteArray& profile);

} // namespace ColourFixtures
