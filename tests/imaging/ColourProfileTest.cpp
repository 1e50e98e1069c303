/*
 * Checks how toSrgb turns decoded pictures into sRGB: it must follow an ICC profile or PNG colour
 * chunks, extract embedded profiles from BMP, WebP, TIFF and GIF files only when they are whole
 * and within PictureLimits, ignore profiles that cannot serve the pixels, and leave sRGB profiles
 * with no effect at all. The helpers in the anonymous namespace build fixtures in memory, pass
 * them through Qt's readers and writers, and compute reference colours, either from LittleCMS
 * itself or from the sRGB formula. Each _data slot fills rows, and its test slot fetches them and
 * compares channels within a small tolerance through PixelChecks::near.
 */
#include "tests/support/ColourFixtures.h"

#include "tests/support/PixelChecks.h"
#include "tests/support/TestImages.h"

#include "imaging/PictureLimits.h"
#include "imaging/colour/ColourProfile.h"
#include "imaging/colour/EmbeddedProfiles.h"
#include "imaging/gif/GifStructure.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QTest>
#include <QtEndian>

#include <lcms2.h>

#include <algorithm>
#include <cmath>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif
#include <zlib.h>

using PixelChecks::describe;
using PixelChecks::near;

namespace {

QByteArray bigEndian(quint32 value)
{
    // Writes the value most significant byte first, as PNG stores gAMA, cHRM and chunk fields.
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Decodes from memory; QImageReader picks the format from the bytes, and a failed read gives a
// null image, which the tests then catch.
QImage read(const QByteArray& file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.read();
}

QByteArray written(const QImage& image, const char* format)
{
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // An empty array means the writer failed, for example when the format's plugin is missing;
    // decoding it later gives a null image and fails the fixture check.
    return writer.write(image) ? file : QByteArray();
}

// Left half red, right half blue.
QImage redAndBlue(QImage::Format format = QImage::Format_RGB32)
{
    // With Format_ARGB32 only the red half gets alpha 128; the blue half stays opaque, which is
    // why the red-to-green test expects alpha 128 on the left and 255 on the right.
    QImage image(16, 8, format);
    image.fill(Qt::blue);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixelColor(x, y, QColor(255, 0, 0, format == QImage::Format_ARGB32 ? 128 : 255));
    return image;
}

DecodedPicture rgbPicture(const QImage& image, const QByteArray& profile)
{
    // Only the image and the profile are set; pixels keeps its default, so the picture counts as
    // RGB.
    DecodedPicture picture;
    picture.image = image;
    picture.iccProfile = profile;
    return picture;
}

DecodedPicture cmykPicture(QList<int> inks, const QByteArray& profile)
{
    DecodedPicture picture;
    picture.pixels = DecodedPicture::Pixels::Cmyk;
    // The four inks are stored raw in the four bytes of each RGBA8888 pixel, in the order C, M, Y,
    // K, so inks needs at least four entries; every one of the 2 by 2 pixels gets the same inks.
    picture.image = QImage(2, 2, QImage::Format_RGBA8888);
    for (int y = 0; y < 2; ++y) {
        uchar* line = picture.image.scanLine(y);
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 4; ++c)
                line[4 * x + c] = uchar(inks[c]);
    }
    picture.iccProfile = profile;
    return picture;
}

// What LittleCMS itself makes of one pixel, perceptually, from this profile to sRGB.
QRgb littleCms(const QByteArray& profile, cmsUInt32Number inputType, const void* pixel)
{
    cmsHPROFILE source = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // inputType tells LittleCMS how the pixel is laid out (TYPE_RGB_8, TYPE_RGB_16 or
    // TYPE_CMYK_8). The perceptual intent and 8-bit RGB output form the reference that toSrgb is
    // held to.
    cmsHTRANSFORM transform = cmsCreateTransform(source, inputType, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    uchar rgb[3] = {};
    cmsDoTransform(transform, pixel, rgb, 1);
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(source);
    return qRgb(rgb[0], rgb[1], rgb[2]);
}

// sRGB's encoding of a linear light level, written out from IEC 61966-2-1.
int srgbEncoded(double linear)
{
    // For 128/255 ≈ 0.502: 0.502^(1/2.4) ≈ 0.7505, times 1.055 minus 0.055 gives 0.7368, and times
    // 255 gives 187.9, so 188.
    const double encoded = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
    return int(std::lround(encoded * 255.0));
}

QByteArray chrm(double whiteX, double whiteY, double redX, double redY, double greenX, double greenY,
                double blueX, double blueY)
{
    QByteArray chunk;
    for (double value : {whiteX, whiteY, redX, redY, greenX, greenY, blueX, blueY})
        chunk += bigEndian(quint32(std::lround(value * 100000)));
    return chunk;
}

// A zlib stream of zeros that inflates to that many MiB: one fully flushed
// deflate block of a MiB repeated, so that a huge one costs nothing to make.
QByteArray zerosStream(int mebibytes)
{
    const QByteArray zeros(1024 * 1024, '\0');
    z_stream deflater{};
    deflateInit(&deflater, Z_BEST_COMPRESSION);
    // Every call feeds the same MiB of zeros. The output is sized from deflateBound plus some
    // slack, so that one call takes all of its input.
    const auto deflated = [&deflater, &zeros](int flush) {
        QByteArray out(qsizetype(deflateBound(&deflater, uLong(zeros.size()))) + 64, Qt::Uninitialized);
        deflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        deflater.avail_in = uInt(zeros.size());
        deflater.next_out = reinterpret_cast<Bytef*>(out.data());
        deflater.avail_out = uInt(out.size());
        deflate(&deflater, flush);
        out.truncate(out.size() - qsizetype(deflater.avail_out));
        return out;
    };
    // Only the first call carries the zlib header, so it cannot be repeated. Z_FULL_FLUSH ends
    // each block on a byte boundary and resets the dictionary, so the second call's output can be
    // appended again and again.
    QByteArray stream = deflated(Z_FULL_FLUSH); // the stream's header, then the first MiB
    const QByteArray mebibyte = deflated(Z_FULL_FLUSH);
    // The first and the last call each supply one MiB, so the loop adds mebibytes − 2 copies; this
    // needs mebibytes of at least 2.
    for (int i = 2; i < mebibytes; ++i)
        stream += mebibyte;
    stream += deflated(Z_FINISH);
    deflateEnd(&deflater);
    // The checksum of n zero bytes: its low half stays 1, its high half counts them.
    const quint64 length = quint64(mebibytes) * 1024 * 1024;
    // deflate's own trailer counted only the bytes it was fed, so it is overwritten. For n zeros
    // Adler-32 keeps its low sum at 1 and its high sum at n mod 65521: for 3 MiB, 3145728 mod
    // 65521 = 720, giving 720 << 16 | 1.
    qToBigEndian<quint32>(quint32((length % 65521) << 16 | 1), stream.data() + stream.size() - 4);
    return stream;
}

// The most memory the process has held so far, in KiB.
long peakMemoryKiB()
{
#ifdef Q_OS_LINUX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is a high-water mark in KiB on Linux, so it never falls, and a difference between
    // two readings shows only how far the peak rose.
    return usage.ru_maxrss;
#else
    return 0;
#endif
}

} // namespace

class ColourProfileTest : public QObject
{
    Q_OBJECT

private slots:
    void swappingProfileTurnsRedIntoGreen_data();
    void swappingProfileTurnsRedIntoGreen();
    void wideGamutColourLandsWhereLittleCmsSays_data();
    void wideGamutColourLandsWhereLittleCmsSays();
    void greyPicturesFollowTheirGreyProfile_data();
    void greyPicturesFollowTheirGreyProfile();
    void cmykComesOutAsItsProfileOrTheFormulaSays_data();
    void cmykComesOutAsItsProfileOrTheFormulaSays();
    void pngChunksGiveTheProfile_data();
    void pngChunksGiveTheProfile();
    void anIccpChunkIsNotInflatedPastAnyProfile();
    void embeddedProfileIsTakenOnlyWhenWhole_data();
    void embeddedProfileIsTakenOnlyWhenWhole();
    void unusableProfilesAreIgnored_data();
    void unusableProfilesAreIgnored();
    void srgbProfilesChangeNothing_data();
    void srgbProfilesChangeNothing();
};

void ColourProfileTest::swappingProfileTurnsRedIntoGreen_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QByteArray>(
        "embedded"); // LittleCMS dates its profiles: each fixture compares with its own
    // As the expectations below show, this profile makes red pixels come out green and leaves blue
    // as it is.
    const QByteArray swapped = ColourFixtures::swappedRedGreenProfile();
    const QImage picture = redAndBlue();
    // Qt writes the profile of a tagged image: WebP through libwebp's muxer,
    // TIFF through libtiff, so these files are as other programs write them.
    const auto writtenByQt = [&](const QImage& image, const char* format) {
        QImage tagged = image;
        tagged.setColorSpace(QColorSpace::fromIccProfile(swapped));
        return written(tagged, format);
    };
    const QByteArray webp = writtenByQt(picture, "webp");
    const QByteArray tiff = writtenByQt(picture, "tiff");

    QTest::newRow("given directly") << picture << swapped << swapped;
    const QByteArray png =
        ColourFixtures::pngWithChunks(picture, {{"iCCP", ColourFixtures::iccpChunk(swapped)}});
    // The profile is read from the raw file by pngColourProfile and, in the next row, from Qt's
    // own colour space; both must give the swapped bytes exactly.
    QTest::newRow("PNG iCCP, found in the file") << read(png) << pngColourProfile(png) << swapped;
    QTest::newRow("PNG iCCP, as Qt's colour space holds it")
        << read(png) << read(png).colorSpace().iccProfile() << swapped;
    // RGBX64 pixels make the fixture's PNG 16-bit, so the conversion is also tried on deep pixels.
    const QImage deep = redAndBlue(QImage::Format_RGBX64);
    const QByteArray deepPng =
        ColourFixtures::pngWithChunks(deep, {{"iCCP", ColourFixtures::iccpChunk(swapped)}});
    QTest::newRow("16-bit PNG") << read(deepPng) << pngColourProfile(deepPng) << swapped;
    QTest::newRow("WebP written by Qt, found in the file")
        << read(webp) << webpColourProfile(webp) << swapped;
    QTest::newRow("TIFF written by Qt, found in the file")
        << read(tiff) << tiffColourProfile(tiff) << swapped;
    const QByteArray bmp = ColourFixtures::bmpV5(picture, "MBED", swapped);
    QTest::newRow("BMP v5 with the profile embedded") << read(bmp) << bmpColourProfile(bmp) << swapped;
    // No file is involved here: an ARGB32 image goes straight in, to show that alpha passes
    // through the conversion.
    QTest::newRow("with alpha, which is kept") << redAndBlue(QImage::Format_ARGB32) << swapped << swapped;
}

void ColourProfileTest::swappingProfileTurnsRedIntoGreen()
{
    QFETCH(QImage, image);
    QFETCH(QByteArray, profile);
    QFETCH(QByteArray, embedded);
    QVERIFY2(!image.isNull(), "the fixture did not decode");
    // Extraction must give back exactly the bytes that were embedded, not just an equal colour
    // space.
    QCOMPARE(profile, embedded);

    const QImage converted = toSrgb(rgbPicture(image, profile));

    // The output is RGB32, or ARGB32 when the input has alpha, whatever the input's depth.
    QCOMPARE(converted.format(), image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int alpha = image.hasAlphaChannel() ? 128 : 255;
    // (2,2) lies in the red half and (12,2) in the blue half; each channel may be off by 3.
    const QRgb left = converted.pixel(2, 2);
    QVERIFY2(near(left, qRgba(0, 255, 0, alpha), 3), qPrintable("red became " + describe(left)));
    const QRgb right = converted.pixel(12, 2);
    QVERIFY2(near(right, qRgba(0, 0, 255, 255), 3), qPrintable("blue became " + describe(right)));
}

void ColourProfileTest::wideGamutColourLandsWhereLittleCmsSays_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("8 bits a channel") << QImage::Format_RGB32;
    QTest::newRow("16 bits a channel") << QImage::Format_RGBA64;
    QTest::newRow("8 bits with alpha") << QImage::Format_ARGB32;
}

void ColourProfileTest::wideGamutColourLandsWhereLittleCmsSays()
{
    QFETCH(QImage::Format, format);
    const QByteArray proPhoto = ColourFixtures::proPhotoProfile();
    const uchar stored[3] = {150, 60, 40}; // a saturated orange, well inside ProPhoto
    QImage image(4, 4, format);
    image.fill(QColor(stored[0], stored[1], stored[2]));

    const QRgb converted = toSrgb(rgbPicture(image, proPhoto)).pixel(1, 1);

    // LittleCMS rounds 8-bit transforms through tables of its own, so the
    // reference goes through the same depth as the picture.
    const quint16 deep[3] = {quint16(stored[0] * 257), quint16(stored[1] * 257), quint16(stored[2] * 257)};
    // RGB32 and ARGB32 both take the 8-bit reference; only RGBA64 takes the 16-bit one.
    const QRgb expected = format == QImage::Format_RGBA64 ? littleCms(proPhoto, TYPE_RGB_16, deep)
                                                          : littleCms(proPhoto, TYPE_RGB_8, stored);
    QVERIFY2(
        near(converted, expected, 1),
        qPrintable(QStringLiteral("got %1, LittleCMS says %2").arg(describe(converted), describe(expected))));
    // Left unconverted, the colour would be far duller.
    QVERIFY2(qRed(converted) - stored[0] > 40, qPrintable(describe(converted)));
}

void ColourProfileTest::greyPicturesFollowTheirGreyProfile_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("8-bit grey") << QImage::Format_Grayscale8;
    QTest::newRow("16-bit grey") << QImage::Format_Grayscale16;
}

void ColourProfileTest::greyPicturesFollowTheirGreyProfile()
{
    QFETCH(QImage::Format, format);
    QImage image(4, 4, format);
    // Grayscale16 stores this 128 as 128 × 257, so both depths mean the same light level.
    image.fill(QColor(128, 128, 128));

    // Stored linearly, half the light shows as sRGB's 188.
    const QImage converted = toSrgb(rgbPicture(image, ColourFixtures::greyProfile(1.0)));

    QCOMPARE(converted.format(), QImage::Format_RGB32);
    // The expected level comes from the sRGB formula, not from LittleCMS, with 2 of slack per
    // channel.
    const int level = srgbEncoded(128.0 / 255.0);
    QVERIFY2(near(converted.pixel(1, 1), qRgb(level, level, level), 2),
             qPrintable(describe(converted.pixel(1, 1))));
}

void ColourProfileTest::cmykComesOutAsItsProfileOrTheFormulaSays_data()
{
    QTest::addColumn<QList<int>>("inks");
    QTest::addColumn<bool>("withProfile");
    QTest::addColumn<QRgb>("expected"); // ignored with a profile: LittleCMS says
    QTest::newRow("formula: no ink is white") << QList<int>{0, 0, 0, 0} << false << qRgb(255, 255, 255);
    QTest::newRow("formula: full cyan") << QList<int>{255, 0, 0, 0} << false << qRgb(0, 255, 255);
    QTest::newRow("formula: full magenta") << QList<int>{0, 255, 0, 0} << false << qRgb(255, 0, 255);
    QTest::newRow("formula: full yellow") << QList<int>{0, 0, 255, 0} << false << qRgb(255, 255, 0);
    QTest::newRow("formula: full black") << QList<int>{0, 0, 0, 255} << false << qRgb(0, 0, 0);
    // The plain formula evidently multiplies the inverted ink by the inverted black: with C 255
    // and K 128, red is 0, and green and blue are 255 × 127 / 255 = 127.
    QTest::newRow("formula: half black over cyan")
        << QList<int>{255, 0, 0, 128} << false << qRgb(0, 127, 127);
    QTest::newRow("profile: no ink is white") << QList<int>{0, 0, 0, 0} << true << qRgb(255, 255, 255);
    QTest::newRow("profile: full cyan") << QList<int>{255, 0, 0, 0} << true << QRgb(0);
    QTest::newRow("profile: full magenta") << QList<int>{0, 255, 0, 0} << true << QRgb(0);
    QTest::newRow("profile: full black") << QList<int>{0, 0, 0, 255} << true << QRgb(0);
}

void ColourProfileTest::cmykComesOutAsItsProfileOrTheFormulaSays()
{
    QFETCH(QList<int>, inks);
    QFETCH(bool, withProfile);
    QFETCH(QRgb, expected);
    const QByteArray profile = withProfile ? ColourFixtures::cmykProfile() : QByteArray();
    if (withProfile) {
        const uchar pixel[4] = {uchar(inks[0]), uchar(inks[1]), uchar(inks[2]), uchar(inks[3])};
        const QRgb white = qRgb(255, 255, 255);
        // Only the no-ink row keeps its literal white; the placeholder 0 of every other profiled
        // row is replaced by what LittleCMS gives for those inks.
        if (expected != white)
            expected = littleCms(profile, TYPE_CMYK_8, pixel);
    }

    const QImage converted = toSrgb(cmykPicture(inks, profile));

    QCOMPARE(converted.format(), QImage::Format_RGB32);
    QVERIFY2(
        near(converted.pixel(1, 1), expected, withProfile ? 2 : 1),
        qPrintable(
            QStringLiteral("got %1, expected %2").arg(describe(converted.pixel(1, 1)), describe(expected))));
    // Rows with no ink are left out, because white would come out under either path.
    if (withProfile && inks != QList<int>{0, 0, 0, 0}) {
        // The profile's weak inks must show: the plain formula would give another colour.
        const QRgb plain = toSrgb(cmykPicture(inks, {})).pixel(1, 1);
        // The profiled colour must not lie within 20 of what the inks give with no profile.
        QVERIFY2(!near(converted.pixel(1, 1), plain, 20),
                 qPrintable(QStringLiteral("%1 is the plain formula's %2")
                                .arg(describe(converted.pixel(1, 1)), describe(plain))));
    }
}

void ColourProfileTest::pngChunksGiveTheProfile_data()
{
    QTest::addColumn<QList<QPair<QByteArray, QByteArray>>>("chunks");
    QTest::addColumn<QRgb>("stored");
    QTest::addColumn<QRgb>("expected");
    // gAMA holds the encoding gamma times 100000: 100000 is 1.0, so linear, and 45455 is 1/2.2.
    // Further down, 55556 is 1/1.8 and 46364 is 45455 × 1.02.
    const QByteArray linear = bigEndian(100000);
    const QByteArray usual = bigEndian(45455);
    const QByteArray swappedPrimaries = chrm(0.3127, 0.3290, 0.30, 0.60, 0.64, 0.33, 0.15, 0.06);
    // These two differ only in that the red and green points trade places.
    const QByteArray srgbPrimaries = chrm(0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06);
    const int halfLight = srgbEncoded(128.0 / 255.0);
    const QRgb grey = qRgb(128, 128, 128);
    const QRgb red = qRgb(255, 0, 0);
    using Chunks = QList<QPair<QByteArray, QByteArray>>;

    QTest::newRow("no colour chunks: sRGB") << Chunks{} << grey << grey;
    QTest::newRow("gAMA alone, linear")
        << Chunks{{"gAMA", linear}} << grey << qRgb(halfLight, halfLight, halfLight);
    // sRGB's curve is no plain power; 1/2.2 is the nearest, and what writers that
    // mark sRGB without an sRGB chunk (ImageMagick among them) declare. Taken for a
    // real 2.2 power, it would darken the shadows: dark channels show it most.
    const QRgb darkRed = qRgb(200, 20, 20);
    QTest::newRow("gAMA alone, the usual 1/2.2: sRGB") << Chunks{{"gAMA", usual}} << darkRed << darkRed;
    QTest::newRow("ImageMagick's sRGB: gAMA 1/2.2 with sRGB's own cHRM")
        << Chunks{{"gAMA", usual}, {"cHRM", srgbPrimaries}} << darkRed << darkRed;
    // Values close to sRGB's but rounded differently must still be recognised as sRGB and leave
    // darkRed as it is.
    QTest::newRow("gAMA and cHRM of sRGB, each rounded otherwise")
        << Chunks{{"gAMA", bigEndian(45200)},
                  {"cHRM", chrm(0.3137, 0.3280, 0.6415, 0.3285, 0.2985, 0.6015, 0.1510, 0.0590)}}
        << darkRed << darkRed;
    // Stored under a plain power curve: each channel as sRGB encodes that light.
    const auto underPower = [](QRgb stored, double gamma) {
        // gamma here is the decoding exponent, stored^gamma being the linear light: 1.8 for 55556,
        // and 1/0.46364 ≈ 2.157 for 46364.
        const auto channel = [gamma](int value) { return srgbEncoded(std::pow(value / 255.0, gamma)); };
        return qRgb(channel(qRed(stored)), channel(qGreen(stored)), channel(qBlue(stored)));
    };
    QTest::newRow("a real 1.8 gamma, as older Macs wrote, with sRGB's cHRM")
        << Chunks{{"gAMA", bigEndian(55556)}, {"cHRM", srgbPrimaries}} << darkRed << underPower(darkRed, 1.8);
    QTest::newRow("a gamma 2 % off 1/2.2")
        << Chunks{{"gAMA", bigEndian(46364)}} << darkRed << underPower(darkRed, 1 / 0.46364);
    const QByteArray adobeRgb = ColourFixtures::adobeRgbProfile();
    QTest::newRow("Adobe RGB's wide primaries with gAMA 1/2.2")
        << Chunks{{"gAMA", usual}, {"cHRM", chrm(0.3127, 0.3290, 0.64, 0.33, 0.21, 0.71, 0.15, 0.06)}}
        << ColourFixtures::storedIn(adobeRgb, darkRed) << darkRed;
    // The sRGB chunk's single zero byte is its rendering intent; its presence has to outweigh the
    // linear gAMA.
    QTest::newRow("sRGB beats gAMA") << Chunks{{"sRGB", QByteArray(1, '\0')}, {"gAMA", linear}} << grey
                                     << grey;
    QTest::newRow("cHRM and gAMA: swapped primaries")
        << Chunks{{"gAMA", usual}, {"cHRM", swappedPrimaries}} << red << qRgb(0, 255, 0);
    QTest::newRow("cHRM with sRGB's primaries and a linear gAMA")
        << Chunks{{"cHRM", srgbPrimaries}, {"gAMA", linear}} << grey << qRgb(halfLight, halfLight, halfLight);
    QTest::newRow("cHRM alone: its primaries with sRGB's curve")
        << Chunks{{"cHRM", swappedPrimaries}} << red << qRgb(0, 255, 0);
    QTest::newRow("iCCP beats cHRM and gAMA")
        << Chunks{{"iCCP", ColourFixtures::iccpChunk(ColourFixtures::swappedRedGreenProfile())},
                  {"gAMA", linear},
                  {"cHRM", srgbPrimaries}}
        << red << qRgb(0, 255, 0);
    // A profile name, its terminator and compression method 0 followed by bytes that do not
    // inflate: 16 bytes, counting the embedded NULs.
    QTest::newRow("a broken iCCP falls back to gAMA")
        << Chunks{{"iCCP", QByteArray("profile\0\0garbage", 16)}, {"gAMA", linear}} << grey
        << qRgb(halfLight, halfLight, halfLight);
}

void ColourProfileTest::pngChunksGiveTheProfile()
{
    using Chunks = QList<QPair<QByteArray, QByteArray>>;
    QFETCH(Chunks, chunks);
    QFETCH(QRgb, stored);
    QFETCH(QRgb, expected);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(stored);
    const QByteArray png = ColourFixtures::pngWithChunks(image, chunks);
    const QImage decoded = read(png);
    // The decoder must not apply the chunks itself; only toSrgb changes the colours.
    QCOMPARE(decoded.pixel(1, 1), stored);

    const QImage converted = toSrgb(rgbPicture(decoded, pngColourProfile(png)));

    QVERIFY2(
        near(converted.pixel(1, 1), expected, 2),
        qPrintable(
            QStringLiteral("got %1, expected %2").arg(describe(converted.pixel(1, 1)), describe(expected))));
}

// A profile compressed a thousand to one is no profile; a PNG of a few hundred
// KiB must not make the program hold half a GiB to find that out.
void ColourProfileTest::anIccpChunkIsNotInflatedPastAnyProfile()
{
#ifndef Q_OS_LINUX
    QSKIP("the peak memory of the process is read on Linux only");
#endif
    // Checks on 3 MiB that zerosStream gives a stream qUncompress accepts, checksum included, and
    // that it inflates to exactly that many zeros.
    QCOMPARE(qUncompress(bigEndian(0) + zerosStream(3)), QByteArray(3 * 1024 * 1024, '\0'));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(qRgb(128, 128, 128));
    const QByteArray png =
        ColourFixtures::pngWithChunks(image, {{"iCCP", QByteArray("profile\0\0", 9) + zerosStream(512)}});

    const long before = peakMemoryKiB();
    const QByteArray profile = pngColourProfile(png);
    // Because the peak only ever rises, this is how far reading the PNG lifted it; the limit is
    // 128 MiB.
    const long grown = peakMemoryKiB() - before;
    QVERIFY2(profile.isEmpty(), "512 MiB of zeros were taken for a profile");
    QVERIFY2(grown < 128 * 1024, qPrintable(QStringLiteral("reading a PNG of %1 KiB took %2 MiB more")
                                                .arg(png.size() / 1024)
                                                .arg(grown / 1024)));
}

void ColourProfileTest::embeddedProfileIsTakenOnlyWhenWhole_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("expectProfile");
    QTest::addColumn<QByteArray>("profile");
    const QImage picture = redAndBlue();
    const QByteArray profile = ColourFixtures::swappedRedGreenProfile();
    // One byte above the limit, so only that limit, and not any structural fault, can reject it.
    const QByteArray tooLarge(PictureLimits::maxProfileBytes + 1, 'x');
    QTest::newRow("BMP: embedded") << ColourFixtures::bmpV5(picture, "MBED", profile) << true << profile;
    QTest::newRow("BMP: linked by file name, never opened")
        << ColourFixtures::bmpV5(picture, "LINK", QByteArray("/etc/passwd") + '\0') << false << profile;
    QTest::newRow("BMP: sRGB") << ColourFixtures::bmpV5(picture, "sRGB", {}) << false << profile;
    QTest::newRow("BMP: embedded, file cut inside the profile")
        << ColourFixtures::bmpV5(picture, "MBED", profile).chopped(10) << false << profile;
    // The fourth argument sets the profile's offset to a value far past the end of any fixture.
    QTest::newRow("BMP: embedded, offset past the end")
        << ColourFixtures::bmpV5(picture, "MBED", profile, 0xFFFFFF00) << false << profile;
    QTest::newRow("BMP: a plain 40-byte header")
        << ColourFixtures::bmpV5(picture, "MBED", profile).first(54) << false << profile;

    // Patches a 32-bit little-endian value into a copy, leaving the fixture itself untouched.
    const auto littleEndian = [](QByteArray file, qsizetype at, quint32 value) {
        qToLittleEndian(value, file.data() + at);
        return file;
    };

    const QByteArray webp =
        ColourFixtures::webpWithProfile(written(picture, "webp"), picture.size(), profile);
    const qsizetype iccp = webp.indexOf("ICCP");
    QTest::newRow("WebP: announced and whole") << webp << true << profile;
    QByteArray unannounced = webp;
    // 12 bytes of RIFF header and 8 of VP8X chunk header put the first byte of VP8X's payload at
    // offset 20.
    unannounced[20] = '\0'; // the VP8X flags
    QTest::newRow("WebP: an ICCP chunk its header does not announce") << unannounced << false << profile;
    QTest::newRow("WebP: the simple format, no VP8X") << written(picture, "webp") << false << profile;
    QTest::newRow("WebP: the ICCP chunk claims more than the file holds")
        << littleEndian(webp, iccp + 4, quint32(webp.size())) << false << profile;
    QTest::newRow("WebP: the ICCP chunk lies past the RIFF's own size")
        << littleEndian(webp, 4, quint32(iccp - 8)) << false << profile;
    QTest::newRow("WebP: cut inside the profile") << webp.first(iccp + 100) << false << profile;
    QTest::newRow("WebP: a profile larger than any real one")
        << ColourFixtures::webpWithProfile(written(picture, "webp"), picture.size(), tooLarge) << false
        << profile;

    const QByteArray tiff = ColourFixtures::tiffWithProfile(picture, profile);
    // A classic TIFF directory entry is 2 bytes of tag, 2 of type, 4 of count and 4 of value or
    // offset, so entry + 4 is the profile's length and entry + 8 its offset.
    const qsizetype entry = tiff.indexOf(QByteArray("\x73\x87\x07\x00", 4)); // tag 34675, UNDEFINED
    QTest::newRow("TIFF, little-endian") << tiff << true << profile;
    QTest::newRow("TIFF, big-endian")
        << ColourFixtures::tiffWithProfile(picture, profile, ColourFixtures::TiffLayout::BigEndian) << true
        << profile;
    QTest::newRow("BigTIFF") << ColourFixtures::tiffWithProfile(picture, profile,
                                                                ColourFixtures::TiffLayout::BigTiff)
                             << true << profile;
    QTest::newRow("TIFF: the profile's offset past the end")
        << littleEndian(tiff, entry + 8, 0xFFFFFF00) << false << profile;
    QTest::newRow("TIFF: the profile's length past the end")
        << littleEndian(tiff, entry + 4, quint32(tiff.size())) << false << profile;
    // Bytes 4 to 7 of a classic TIFF header hold the offset of the first directory.
    QTest::newRow("TIFF: the first directory past the end")
        << littleEndian(tiff, 4, quint32(tiff.size() + 8)) << false << profile;
    // The cut falls inside the count field of the profile's entry.
    QTest::newRow("TIFF: cut inside the directory") << tiff.first(entry + 6) << false << profile;
    QTest::newRow("TIFF: a profile larger than any real one")
        << ColourFixtures::tiffWithProfile(picture, tooLarge) << false << profile;

    const QByteArray gif = TestImages::gif(QSize(2, 2), {qRgb(255, 0, 0)}, {{0, 0, 0, 0}});
    const QByteArray gifWithIcc = ColourFixtures::gifWithProfile(gif, profile);
    QTest::newRow("GIF: an ICC application extension") << gifWithIcc << true << profile;
    QTest::newRow("GIF: cut inside the profile") << gifWithIcc.first(100) << false << profile;
    QByteArray otherApplication = gifWithIcc;
    // Both identifiers are 11 bytes long, so the block layout stays intact and only the
    // application's name differs.
    otherApplication.replace("ICCRGBG1012", "NETSCAPE2.0");
    QTest::newRow("GIF: another application's extension") << otherApplication << false << profile;
    QTest::newRow("GIF: a profile larger than any real one")
        << ColourFixtures::gifWithProfile(gif, tooLarge) << false << profile;
}

void ColourProfileTest::embeddedProfileIsTakenOnlyWhenWhole()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, expectProfile);
    QFETCH(QByteArray, profile);
    // The file is chosen by its leading magic; anything without a BMP, RIFF or GIF signature is
    // handed to the TIFF reader.
    const QByteArray found = file.startsWith("BM")     ? bmpColourProfile(file)
                             : file.startsWith("RIFF") ? webpColourProfile(file)
                             : file.startsWith("GIF")  ? GifStructure::read(file).iccProfile
                                                       : tiffColourProfile(file);
    QCOMPARE(found, expectProfile ? profile : QByteArray());
}

void ColourProfileTest::unusableProfilesAreIgnored_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<bool>("cmykPixels");
    const QByteArray swapped = ColourFixtures::swappedRedGreenProfile();
    QByteArray garbage;
    for (int i = 0; i < 600; ++i)
        garbage.append(char(i * 37));
    QTest::newRow("truncated") << swapped.first(100) << false;
    QTest::newRow("garbage") << garbage << false;
    QTest::newRow("a CMYK profile on RGB pixels") << ColourFixtures::cmykProfile() << false;
    QTest::newRow("a grey profile on RGB pixels") << ColourFixtures::greyProfile(1.0) << false;
    QTest::newRow("an RGB profile on CMYK pixels") << swapped << true;
    QTest::newRow("garbage on CMYK pixels") << garbage << true;
}

void ColourProfileTest::unusableProfilesAreIgnored()
{
    QFETCH(QByteArray, profile);
    QFETCH(bool, cmykPixels);
    const DecodedPicture picture =
        cmykPixels ? cmykPicture({255, 0, 0, 0}, profile) : rgbPicture(redAndBlue(), profile);
    DecodedPicture without = picture;
    without.iccProfile.clear();

    // "Ignored" means exactly this: the output equals the output with no profile, pixel for pixel.
    QCOMPARE(toSrgb(picture), toSrgb(without));
}

void ColourProfileTest::srgbProfilesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<bool>("changes");
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    // The first call with a null buffer only reports the size; the second fills a buffer of that
    // size.
    cmsSaveProfileToMem(srgb, nullptr, &size);
    QByteArray littleCmsSrgb(qsizetype(size), '\0');
    cmsSaveProfileToMem(srgb, littleCmsSrgb.data(), &size);
    cmsCloseProfile(srgb);
    QImage tagged(1, 1, QImage::Format_RGB32);
    tagged.setColorSpace(QColorSpace::SRgb);
    // A round trip through PNG yields the bytes Qt itself embeds for sRGB.
    const QByteArray qtSrgb = read(written(tagged, "png")).colorSpace().iccProfile();

    QTest::newRow("LittleCMS's sRGB") << littleCmsSrgb << false;
    QTest::newRow("Qt's sRGB") << qtSrgb << false;
    // Close to sRGB, but not it: darks differ, so the shortcut must not take it.
    QTest::newRow("sRGB primaries with a plain 2.2 power") << gammaProfile(srgbChromaticities(), 2.2) << true;
}

void ColourProfileTest::srgbProfilesChangeNothing()
{
    QFETCH(QByteArray, profile);
    QFETCH(bool, changes);
    QVERIFY(!profile.isEmpty());
    // A ramp that takes red up, green down and blue at half speed, so every level of each channel
    // is tried.
    QImage image(256, 1, QImage::Format_RGB32);
    for (int x = 0; x < 256; ++x)
        image.setPixel(x, 0, qRgb(x, 255 - x, x / 2));

    const QImage converted = toSrgb(rgbPicture(image, profile));

    // The largest change in any channel across the ramp. sRGB profiles must give exactly 0, not
    // merely something close, while the 2.2 power must move some channel by 3 or more.
    int largest = 0;
    for (int x = 0; x < 256; ++x) {
        const QRgb a = converted.pixel(x, 0), b = image.pixel(x, 0);
        largest = std::max(
            {largest, qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))});
    }
    if (changes)
        QVERIFY2(largest >= 3, qPrintable(QStringLiteral("largest change %1").arg(largest)));
    else
        QCOMPARE(largest, 0);
}

QTEST_GUILESS_MAIN(ColourProfileTest)
#include "ColourProfileTest.moc"
