/*
 * Checks the shared picture loader, LoadPicture, against files of many formats. Each _data slot
 * builds file bytes in memory with the support encoders and fixtures, and the matching test slot
 * writes them under a chosen name in a temporary directory and loads them. One test shrinks a 96
 * by 64 picture of four coloured quarters into a 55 by 59 box and samples one point per quarter,
 * so a wrong turn, mirror or colour fails. Another feeds cut, noisy and oversized files and
 * expects a PictureError whose reason reads as a sentence. The third compares the centre pixel
 * with the colour that the embedded profile, ink layout or bit masks should give. HEIC and AVIF
 * rows exist only when EASELCRAFT_HEIF_FIXTURES is defined.
 */
#include "tests/support/ColourFixtures.h"
#ifdef EASELCRAFT_HEIF_FIXTURES
#include "tests/support/HeifFixtures.h"
#endif
#include "tests/support/JpegWriter.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/TestImages.h"
#include "tests/support/TestSupport.h"

#include "imaging/PictureFiles.h"
#include "imaging/PictureLimits.h"

#include <QBuffer>
#include <QColorSpace>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <lcms2.h>

using PixelChecks::describe;
using PixelChecks::near;

namespace {

// Every pair of these colours differs by at least 170 in some channel, so even the largest
// tolerance used here, 16, cannot mistake one quarter for another.
const QRgb red = qRgb(220, 30, 30), green = qRgb(30, 200, 30), blue = qRgb(30, 30, 220),
           white = qRgb(240, 240, 240);

// Four coloured quarters: any turn or mirror shows.
QImage quadrants(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, width / 2, height / 2, red);
    // The right and bottom quarters take whatever the halving leaves, so odd sizes are still fully
    // covered: a width of 95 gives 47 columns on the left and 48 on the right.
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, green);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, blue);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, white);
    return picture;
}

// What is stored so that the picture shows as `shown` once turned as the
// orientation says: the opposite turn.
QImage storedFor(const QImage& shown, int orientation)
{
    switch (orientation) {
    case 2:
        // Orientation 2 is a left-right mirror, which is its own inverse, so the stored picture is
        // simply the shown one mirrored.
        return shown.mirrored(true, false);
    case 6:
        // Orientation 6 shows the stored picture turned a quarter clockwise, so the stored one is
        // the shown picture turned a quarter anticlockwise. Qt's positive angles turn clockwise on
        // screen, because y points down.
        return shown.transformed(QTransform().rotate(-90));
    case 8:
        return shown.transformed(QTransform().rotate(90));
    // Any other orientation value, including 1, stores the picture exactly as shown.
    default:
        return shown;
    }
}

// A greyscale TIFF whose header declares this size over one strip of a few bytes.
QByteArray hugeTiff(quint32 width, quint32 height)
{
    QByteArray tiff("II*\0", 4);
    // TIFF files that begin with "II" are little-endian, so both helpers write the low byte first.
    const auto u16 = [&tiff](quint16 value) { tiff.append(char(value & 0xFF)).append(char(value >> 8)); };
    const auto u32 = [&tiff](quint32 value) {
        for (int i = 0; i < 4; ++i)
            tiff.append(char((value >> (8 * i)) & 0xFF));
    };
    u32(8); // the directory follows the header
    const QList<std::tuple<quint16, quint16, quint32>> entries = {
        {256, 4, width}, {257, 4, height}, {258, 3, 8}, {259, 3, 1},  {262, 3, 1},
        {273, 4, 200},   {277, 3, 1},      {278, 4, 1}, {279, 4, 16}, {284, 3, 1}};
    u16(quint16(entries.size()));
    for (const auto& [tag, type, value] : entries) {
        u16(tag);
        u16(type);
        u32(1);
        // A value of entry type 3 fills two bytes and is padded with a zero pair to the four-byte
        // value field; every other type here is written as four bytes.
        if (type == 3) {
            u16(quint16(value));
            u16(0);
        } else {
            u32(value);
        }
    }
    u32(0);
    // The header is 8 bytes, the count 2, the ten 12-byte entries 120 and the next-directory
    // offset 4, which makes 134 bytes. Zeros then pad the file to 200 + 16 = 216 bytes, so the 16
    // bytes at offset 200, which the entries' values 200 and 16 name, exist.
    tiff.append(QByteArray(200 + 16 - tiff.size(), '\0'));
    return tiff;
}

QImage inBox(const QString& path, QSize box = QSize(55, 59))
{
    // Stretched over the box, its transparent parts over the box's light grey.
    QImage shown(box, QImage::Format_RGB32);
    shown.fill(qRgb(224, 224, 224));
    // The box size is passed as the load hint, and the result is then stretched to exactly that
    // size. So a 96 by 64 picture maps its quarter boundaries to x = 27.5 and y = 29.5 in a 55 by
    // 59 box.
    QPainter(&shown).drawImage(
        QPoint(), LoadPicture(path, box).scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return shown;
}

} // namespace

// Every kind of picture Open Image takes, through the one loading routine of the
// window and the batch command: the right way round, in the right colours.
class PictureFormatsTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls each _data slot first to build its table of rows, then runs the slot of the
    // same name once per row.
    void everyFormatLandsTheRightWayRound_data();
    void everyFormatLandsTheRightWayRound();
    void damagedFilesOfEveryFormatAreRefused_data();
    void damagedFilesOfEveryFormatAreRefused();
    void coloursComeOutTrue_data();
    void coloursComeOutTrue();
};

void PictureFormatsTest::everyFormatLandsTheRightWayRound_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // Lossless formats must match exactly, JPEG and WebP rows allow 12 levels per channel, and
    // HEIF rows allow 16.
    QTest::addColumn<int>("tolerance");
    const QImage shown = quadrants(96, 64);
    JpegWriter::Options progressive;
    progressive.progressive = true;

    QTest::newRow("BMP") << "a.bmp" << TestImages::encoded(shown, "BMP") << 0;
    QList<int> indices;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            indices << (y < 32 ? 0 : 2) + (x < 48 ? 0 : 1);
    QTest::newRow("GIF") << "a.gif" << TestImages::gif(QSize(96, 64), {red, green, blue, white}, {indices})
                         << 0;
    QTest::newRow("JPEG") << "a.jpg" << TestImages::encoded(shown, "JPEG", 95) << 12;
    QTest::newRow("progressive JPEG") << "a.jpg" << JpegWriter::encode(shown, progressive) << 12;
    QTest::newRow("JPEG turned by its EXIF orientation 6")
        << "a.jpg" << TestImages::jpegWithOrientation(storedFor(shown, 6), 6) << 12;
    QTest::newRow("JPEG mirrored by its EXIF orientation 2")
        << "a.jpg" << TestImages::jpegWithOrientation(storedFor(shown, 2), 2) << 12;
    QTest::newRow("PNG") << "a.png" << TestImages::encoded(shown, "PNG") << 0;
    QTest::newRow("16-bit PNG") << "a.png"
                                << TestImages::encoded(shown.convertToFormat(QImage::Format_RGBX64), "PNG")
                                << 0;
    // The file is PNG data with a .jpg name, so the loader must pick the decoder from the bytes
    // rather than the extension.
    QTest::newRow("PNG named .jpg: the content decides") << "a.jpg" << TestImages::encoded(shown, "PNG") << 0;
    QTest::newRow("WebP") << "a.webp" << TestImages::encoded(shown, "WEBP", 100) << 12;
    QTest::newRow("TIFF") << "a.tif" << TestImages::encoded(shown, "TIFF") << 0;
#ifdef EASELCRAFT_HEIF_FIXTURES // made with libheif's encoders, where the build has them
    QTest::newRow("HEIC") << "a.heic" << HeifFixtures::encode(shown) << 16;
    HeifFixtures::Options turned;
    turned.orientation = 6;
    QTest::newRow("HEIC turned a quarter")
        << "a.heic" << HeifFixtures::encode(storedFor(shown, 6), turned) << 16;
    turned.orientation = 8;
    QTest::newRow("HEIC turned three quarters")
        << "a.heic" << HeifFixtures::encode(storedFor(shown, 8), turned) << 16;
    HeifFixtures::Options mirrored;
    mirrored.orientation = 2;
    QTest::newRow("HEIC mirrored") << "a.heic" << HeifFixtures::encode(storedFor(shown, 2), mirrored) << 16;
    // Switching the codec to AV1 makes the fixture an AVIF file instead of HEIC.
    HeifFixtures::Options av1;
    av1.codec = HeifFixtures::Codec::Av1;
    QTest::newRow("AVIF") << "a.avif" << HeifFixtures::encode(shown, av1) << 16;
#endif
}

void PictureFormatsTest::everyFormatLandsTheRightWayRound()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, tolerance);
    // QTemporaryDir deletes the directory and the written file when it goes out of scope at the
    // end of each row.
    QTemporaryDir dir;
    QVERIFY(TestSupport::writeFile(dir.filePath(name), bytes));
    const QImage box = inBox(dir.filePath(name));
    const QList<QPair<QPoint, QRgb>> quarters = {
        {{8, 8}, red}, {{46, 8}, green}, {{8, 50}, blue}, {{46, 50}, white}};
    for (const auto& [at, colour] : quarters)
        QVERIFY2(near(box.pixel(at), colour, tolerance), qPrintable(QStringLiteral("%1 at %2, %3, not %4")
                                                                        .arg(describe(box.pixel(at)))
                                                                        .arg(at.x())
                                                                        .arg(at.y())
                                                                        .arg(describe(colour))));
}

void PictureFormatsTest::damagedFilesOfEveryFormatAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QImage photo = JpegWriter::photoLike(64, 48);
    const QByteArray noise = [] {
        QByteArray bytes;
        // This gives 3000 bytes that are the same on every run. Each value lies from 0 to 250,
        // because of the modulo 251.
        for (int i = 0; i < 3000; ++i)
            bytes.append(char((i * 7919 + 13) % 251));
        return bytes;
    }();
    const QByteArray webp = TestImages::encoded(photo, "WEBP", 80);
    const QByteArray tiff = TestImages::encoded(photo, "TIFF");

    // An empty reason matches every message through contains, so these rows check only that the
    // file is refused with a well-formed sentence.
    QTest::newRow("WebP cut in half") << "a.webp" << webp.left(webp.size() / 2) << "";
    QTest::newRow("WebP signature, then noise") << "a.webp" << webp.left(12) + noise << "";
    QTest::newRow("TIFF cut in half") << "a.tif" << tiff.left(tiff.size() / 2) << "";
    QTest::newRow("TIFF header, then noise") << "a.tif" << tiff.left(8) + noise << "";
#ifdef EASELCRAFT_HEIF_FIXTURES
    const QByteArray heic = HeifFixtures::encode(photo);
    HeifFixtures::Options av1;
    av1.codec = HeifFixtures::Codec::Av1;
    const QByteArray avif = HeifFixtures::encode(photo, av1);
    QTest::newRow("HEIC cut in half") << "a.heic" << heic.left(heic.size() / 2) << "";
    QTest::newRow("HEIC file type, then noise") << "a.heic" << heic.left(32) + noise << "";
    QTest::newRow("AVIF cut in half") << "a.avif" << avif.left(avif.size() / 2) << "";
    QTest::newRow("AVIF file type, then noise") << "a.avif" << avif.left(32) + noise << "";
#endif
    // Noise carrying a HEIC extension must be refused by content, with a reason that contains the
    // words "not a picture".
    QTest::newRow("noise named .heic") << "a.heic" << noise << "not a picture";

    // Decompression bombs: the headers declare far more pixels than any photo has.
    QByteArray webpBomb("RIFF\x1a\x00\x00\x00WEBPVP8L\x0d\x00\x00\x00\x2f", 21);
    // 14 bits of width and 14 of height, each minus one: 16384 by 16384.
    const quint32 sides = 0x3FFFu | (0x3FFFu << 14);
    for (int i = 0; i < 4; ++i)
        webpBomb.append(char((sides >> (8 * i)) & 0xFF));
    // Eight zero bytes follow the packed sizes, so the file holds more than the header alone.
    webpBomb.append(QByteArray(8, '\0'));
    QTest::newRow("bomb: WebP of 16384 by 16384")
        << "a.webp" << webpBomb
        << PictureError::tooLarge(16384, 16384, PictureLimits::maxDecodedPixels).reason();
    QTest::newRow("bomb: TIFF of 100000 by 100000")
        << "a.tif" << hugeTiff(100000, 100000)
        << PictureError::tooLarge(100000, 100000, PictureLimits::maxDecodedPixels).reason();
}

void PictureFormatsTest::damagedFilesOfEveryFormatAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(TestSupport::writeFile(dir.filePath(name), bytes));
    try {
        LoadPicture(dir.filePath(name), QSize(55, 59));
        // QFAIL is reached only when LoadPicture returns normally; it records the failure and
        // leaves the slot.
        QFAIL("a damaged file must be refused");
    } catch (const PictureError& error) {
        QVERIFY2(error.reason().contains(reason), qPrintable(error.reason()));
        // A sentence a user can read, not a decoder's code.
        QVERIFY2(error.reason().startsWith(QStringLiteral("The ")) &&
                     error.reason().endsWith(QLatin1Char('.')),
                 qPrintable(error.reason()));
    }
}

void PictureFormatsTest::coloursComeOutTrue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // Rows give the file name, its bytes, the colour expected at the centre pixel and the largest
    // difference allowed per channel.
    QTest::addColumn<QRgb>("expected");
    QTest::addColumn<int>("tolerance");

    QImage pureRed(16, 16, QImage::Format_RGB32);
    pureRed.fill(qRgb(255, 0, 0));
    QTest::newRow("PNG whose profile swaps red and green")
        << "a.png"
        << ColourFixtures::pngWithChunks(
               pureRed, {{"iCCP", ColourFixtures::iccpChunk(ColourFixtures::swappedRedGreenProfile())}})
        << qRgb(0, 255, 0) << 2;
    JpegWriter::Options swapped;
    swapped.quality = 100;
    swapped.lumaH = swapped.lumaV = 1;
    swapped.iccProfile = ColourFixtures::swappedRedGreenProfile();
    QTest::newRow("JPEG whose profile swaps red and green")
        << "a.jpg" << JpegWriter::encode(pureRed, swapped) << qRgb(0, 255, 0) << 6;

    // ProPhoto's green primary lies far outside sRGB: a middling ProPhoto green
    // is a strong sRGB green, worked out here by LittleCMS itself.
    QImage proPhotoGreen(16, 16, QImage::Format_RGB32);
    proPhotoGreen.fill(qRgb(60, 140, 60));
    const QByteArray proPhoto = ColourFixtures::proPhotoProfile();
    cmsHPROFILE source = cmsOpenProfileFromMem(proPhoto.constData(), cmsUInt32Number(proPhoto.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // LittleCMS converts one 8-bit RGB pixel from the ProPhoto profile to sRGB with the perceptual
    // intent, and the result becomes the expected colour. This ties the expectation to that
    // library's maths rather than a hand-picked number.
    cmsHTRANSFORM transform = cmsCreateTransform(source, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    const quint8 proPhotoValues[3] = {60, 140, 60};
    quint8 converted[3] = {};
    cmsDoTransform(transform, proPhotoValues, converted, 1);
    // The transform is deleted before the two profiles it was made from are closed.
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(source);
    // The copy keeps the quality and sampling settings of the swapped-profile JPEG and replaces
    // only the profile.
    JpegWriter::Options wide = swapped;
    wide.iccProfile = proPhoto;
    QTest::newRow("wide-gamut JPEG (ProPhoto RGB)") << "a.jpg" << JpegWriter::encode(proPhotoGreen, wide)
                                                    << qRgb(converted[0], converted[1], converted[2]) << 4;

    // Pictures stored in another RGB space, each in every container that can carry
    // its profile: what they must show is the colour they were made from. Qt 6.4's
    // own colour space honours the display-class profiles and refuses the others.
    struct Space
    {
        const char* name;
        QByteArray profile;
        QRgb shown;
    };
    const QByteArray adobeRgb = ColourFixtures::adobeRgbProfile();
    const QByteArray scannerAdobeRgb = ColourFixtures::inClass(adobeRgb, "scnr");
    const QList<Space> spaces = {
        {"Adobe RGB", adobeRgb, qRgb(200, 20, 20)},
        {"Adobe RGB, an input-class profile", scannerAdobeRgb, qRgb(200, 20, 20)},
        {"ProPhoto RGB", proPhoto, qRgb(200, 20, 20)},
        {"ProPhoto RGB, a colour-space-class profile", ColourFixtures::inClass(proPhoto, "spac"),
         qRgb(200, 20, 20)},
        {"a profile that swaps red and green", ColourFixtures::swappedRedGreenProfile(), qRgb(20, 200, 20)}};
    // Each stored value is rounded to 8 bits in its own space: a step of Adobe RGB's
    // is at most one of sRGB's, while ProPhoto's wide primaries and flatter curve
    // stretch one to nearly two in saturated colours. A profile left aside moves
    // these colours by 18 levels or more.
    constexpr int kept = 2;
    // Lossy WebP turns the colours into Y, Cb and Cr of 8 bits each and back, a
    // level of its own each, which ProPhoto stretches too; HEIC and AVIF at the
    // fixtures' quality lose a little more.
    constexpr int lossyWebp = kept + 3, heif = kept + 6;
    const QSize size(16, 16);
    for (const Space& space : spaces) {
        // storedIn gives the value that the profile turns back into space.shown. Every container's
        // row must therefore show space.shown, not the stored value.
        const QRgb stored = ColourFixtures::storedIn(space.profile, space.shown);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(stored);
        QTest::addRow("lossy WebP in %s", space.name)
            << "a.webp"
            << ColourFixtures::webpWithProfile(TestImages::encoded(picture, "WEBP", 95), size, space.profile)
            << space.shown << lossyWebp;
        QTest::addRow("lossless WebP in %s", space.name)
            << "a.webp"
            << ColourFixtures::webpWithProfile(TestImages::encoded(picture, "WEBP", 100), size, space.profile)
            << space.shown << kept;
        QTest::addRow("TIFF in %s", space.name)
            << "a.tif" << ColourFixtures::tiffWithProfile(picture, space.profile) << space.shown << kept;
        QTest::addRow("GIF in %s", space.name)
            << "a.gif"
            << ColourFixtures::gifWithProfile(TestImages::gif(size, {stored}, {QList<int>(16 * 16, 0)}),
                                              space.profile)
            << space.shown << kept;
#ifdef EASELCRAFT_HEIF_FIXTURES
        HeifFixtures::Options heic;
        // Full chroma resolution, so only the codec's loss and the profile affect the single flat
        // colour.
        heic.chroma = "444";
        heic.iccProfile = space.profile;
        HeifFixtures::Options avif = heic;
        avif.codec = HeifFixtures::Codec::Av1;
        QTest::addRow("HEIC in %s", space.name)
            << "a.heic" << HeifFixtures::encode(picture, heic) << space.shown << heif;
        QTest::addRow("AVIF in %s", space.name)
            << "a.avif" << HeifFixtures::encode(picture, avif) << space.shown << heif;
#endif
    }
    QImage adobeRed(size, QImage::Format_RGB32);
    adobeRed.fill(ColourFixtures::storedIn(adobeRgb, qRgb(200, 20, 20)));
    // The same Adobe RGB red under the input-class profile, carried by two more TIFF byte layouts,
    // must still come out as 200, 20, 20.
    QTest::newRow("big-endian TIFF in Adobe RGB, an input-class profile")
        << "a.tif"
        << ColourFixtures::tiffWithProfile(adobeRed, scannerAdobeRgb, ColourFixtures::TiffLayout::BigEndian)
        << qRgb(200, 20, 20) << kept;
    QTest::newRow("BigTIFF in Adobe RGB, an input-class profile")
        << "a.tif"
        << ColourFixtures::tiffWithProfile(adobeRed, scannerAdobeRgb, ColourFixtures::TiffLayout::BigTiff)
        << qRgb(200, 20, 20) << kept;

    // Cyan 0, magenta 255, yellow 255, black 0: red by the plain formula.
    QImage inks(16, 16, QImage::Format_RGBA8888);
    // In RGBA8888 the four bytes are stored in order, so they carry C = 0, M = 255, Y = 255 and K
    // = 0. Red = 255 × (1 − C/255) × (1 − K/255) = 255, while green and blue come to 0.
    inks.fill(QColor(0, 255, 255, 0));
    JpegWriter::Options cmyk;
    cmyk.quality = 100;
    cmyk.lumaH = cmyk.lumaV = 1;
    cmyk.colours = JpegWriter::Colours::Cmyk;
    cmyk.adobeMarker = false;
    QTest::newRow("CMYK JPEG") << "a.jpg" << JpegWriter::encode(inks, cmyk) << qRgb(255, 0, 0) << 3;
    QImage invertedInks(16, 16, QImage::Format_RGBA8888);
    // The stored bytes 255, 0, 0, 255 are the inverted form of the same inks, 0, 255, 255, 0, so
    // the expected colour stays pure red.
    invertedInks.fill(QColor(255, 0, 0, 255)); // Adobe's writers store 255 - ink
    cmyk.adobeMarker = true;
    QTest::newRow("Adobe's inverted CMYK JPEG")
        << "a.jpg" << JpegWriter::encode(invertedInks, cmyk) << qRgb(255, 0, 0) << 3;
    // The same inverted inks are written as YCCK, with the Adobe marker still set.
    cmyk.colours = JpegWriter::Colours::Ycck;
    QTest::newRow("Adobe's YCCK JPEG")
        << "a.jpg" << JpegWriter::encode(invertedInks, cmyk) << qRgb(255, 0, 0) << 3;

    // 16-bit BMPs: full intensity is 255, and 5 bits 10000 widen to 10000100.
    const auto bmp16 = [](quint16 pixel, bool sixFiveFive) {
        QByteArray rows;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x)
                rows.append(char(pixel & 0xFF)).append(char(pixel >> 8));
        }
        const QByteArray masks =
            sixFiveFive ? QByteArray("\x00\xF8\x00\x00\xE0\x07\x00\x00\x1F\x00\x00\x00", 12) : QByteArray();
        // Compression value 3 tells the reader to use the three masks; 0 leaves the default 16-bit
        // layout of 5 bits per channel.
        QByteArray file = TestImages::bmp(2, 2, 16, {}, masks + rows, sixFiveFive ? 3 : 0);
        // The masks sit where a palette would: the data starts after them.
        qToLittleEndian<quint32>(14 + 40 + quint32(masks.size()), file.data() + 10);
        return file;
    };
    QTest::newRow("16-bit BMP, 5-6-5 white") << "a.bmp" << bmp16(0xFFFF, true) << qRgb(255, 255, 255) << 0;
    QTest::newRow("16-bit BMP, 5-6-5 red") << "a.bmp" << bmp16(0xF800, true) << qRgb(255, 0, 0) << 0;
    // Green takes bits 5 to 10, so 0x0400 gives 0x20 = 100000. Repeating its top bits widens it to
    // 10000010, which is 130.
    QTest::newRow("16-bit BMP, 5-6-5 green 100000") << "a.bmp" << bmp16(0x0400, true) << qRgb(0, 130, 0) << 0;
    QTest::newRow("16-bit BMP, 5-5-5 white") << "a.bmp" << bmp16(0x7FFF, false) << qRgb(255, 255, 255) << 0;
    // Blue takes the low 5 bits, so 0x0010 gives 10000, which widens to 10000100, or 132.
    QTest::newRow("16-bit BMP, 5-5-5 blue 10000") << "a.bmp" << bmp16(0x0010, false) << qRgb(0, 0, 132) << 0;
}

void PictureFormatsTest::coloursComeOutTrue()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QRgb, expected);
    QFETCH(int, tolerance);
    QTemporaryDir dir;
    QVERIFY(TestSupport::writeFile(dir.filePath(name), bytes));
    // Here no box is passed, so colours are judged on the picture as loaded rather than on a
    // stretched copy.
    const QImage picture = LoadPicture(dir.filePath(name));
    // For the 16 by 16 pictures this is pixel (8, 8), and for the 2 by 2 BMPs pixel (1, 1). Every
    // picture is one flat colour, so any interior point would serve.
    const QRgb shown = picture.pixel(picture.width() / 2, picture.height() / 2);
    QVERIFY2(near(shown, expected, tolerance),
             qPrintable(QStringLiteral("%1, not %2").arg(describe(shown), describe(expected))));
}

// A main that runs every slot without a GUI application, which is enough because drawing happens
// only on QImage.
QTEST_GUILESS_MAIN(PictureFormatsTest)
#include "PictureFormatsTest.moc"
