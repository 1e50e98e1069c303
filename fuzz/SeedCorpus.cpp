// Writes the fuzz target's starting inputs: small files of every kind the loader
// opens, each in the layouts its decoder treats differently, made here with the
// tests' own fixture makers so that no picture from elsewhere is needed.
//
//   fuzz-seeds FOLDER
//
// Each kind goes into a folder of its own (FOLDER/bmp, FOLDER/jpeg, ...), so that
// a campaign can work on one format with its dictionary. Every file starts with
// the byte that picks its source box (FuzzInput.h).
#include "fuzz/FuzzInput.h"

#include "tests/support/ColourFixtures.h"
#ifdef EASELCRAFT_HAVE_LIBHEIF
#include "tests/support/HeifFixtures.h"
#endif
#include "tests/support/JpegWriter.h"
#include "tests/support/TestImages.h"

#include "imaging/bmp/BmpWriter.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

#include <cstdio>
#include <tuple>

namespace {

// The first byte that makes the fuzz target open the file for a box of this
// size; any size that is no box's asks for the whole picture.
char boxByte(QSize box)
{
    const QList<QSize> sizes = FuzzInput::boxSizes();
    // indexOf gives -1 for a size that is not in the list, such as wholePicture's 0×0.
    const qsizetype index = sizes.indexOf(box);
    // A missing size maps to sizes.size(), the first byte value past every box's index; with three
    // boxes, for example, it would be 3.
    return char(index < 0 ? sizes.size() : index);
}

const QSize stillLife(55, 59); // the first painting's box
const QSize flowers(19, 31);   // the smallest box
// Passed to add, this size goes through boxByte like any other.
const QSize wholePicture(0, 0);

// Holds one kind's folder under the root. Each add writes one .bin file: the box byte first, then
// the file's bytes.
class SeedFolder
{
public:
    SeedFolder(const QString& root, const QString& kind) : m_dir(QDir(root).filePath(kind))
    {
        QDir().mkpath(m_dir.path());
    }

    // When no box is given, the seed is opened for the first painting's box.
    void add(const QString& name, const QByteArray& file, QSize box = stillLife)
    {
        QFile out(m_dir.filePath(name + QStringLiteral(".bin")));
        // An empty file is reported as unwritten and nothing is written for it, which also covers
        // withQt's failures. The expected size counts one extra byte for the box byte. A failure
        // is only printed, so the remaining seeds are still written.
        if (file.isEmpty() || !out.open(QIODevice::WriteOnly) ||
            out.write(boxByte(box) + file) != file.size() + 1)
            std::fprintf(stderr, "fuzz-seeds: %s could not be written\n", qPrintable(out.fileName()));
    }

private:
    QDir m_dir;
};

// Encodes through a Qt image plugin into memory. A quality of -1 leaves the plugin's default, and
// compression is set only when it is given.
QByteArray withQt(const QImage& image, const char* format, int quality = -1, int compression = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (compression >= 0)
        writer.setCompression(compression);
    // On failure the message is printed and whatever bytes were produced are returned; add then
    // reports an empty result as unwritten.
    if (!writer.write(image))
        std::fprintf(stderr, "fuzz-seeds: Qt cannot write %s: %s\n", format,
                     qPrintable(writer.errorString()));
    return bytes;
}

// Four coloured quarters and a soft edge, so that every decoder has colours,
// turns and some detail to get right.
QImage sample(int width, int height, bool alpha = false)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(alpha ? Qt::transparent : Qt::white);
    QPainter painter(&image);
    // width - width / 2 lets the right and bottom quarters take the odd column or row; a width of
    // 7 gives 3 and 4.
    painter.fillRect(0, 0, width / 2, height / 2, QColor(220, 30, 30));
    // With alpha the green quarter is half transparent, and the bottom-right quarter keeps the
    // fill, white or fully transparent.
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(30, 200, 30, alpha ? 128 : 255));
    painter.fillRect(0, height / 2, width / 2, height - height / 2, QColor(30, 30, 220));
    painter.setPen(QColor(250, 220, 40));
    painter.drawEllipse(QRect(width / 4, height / 4, width / 2, height / 2));
    return image;
}

void bmpSeeds(const QString& root)
{
    using namespace TestImages;
    SeedFolder seeds(root, QStringLiteral("bmp"));
    // Four colours; the 1-bit seed takes only the first two.
    const QList<QRgb> palette = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    // Three rows of eight indices into the palette, shared by the 4-bit and 8-bit seeds.
    const QList<QList<int>> rows = {
        {0, 1, 2, 3, 3, 2, 1, 0}, {3, 3, 0, 0, 1, 1, 2, 2}, {2, 0, 3, 1, 0, 2, 1, 3}};
    seeds.add("1-bit",
              bmp(8, 3, 1, palette.mid(0, 2),
                  packIndexedRows(
                      {{0, 1, 1, 0, 1, 0, 0, 1}, {1, 1, 0, 0, 1, 1, 0, 0}, {0, 0, 0, 1, 1, 1, 1, 0}}, 1)));
    seeds.add("4-bit", bmp(8, 3, 4, palette, packIndexedRows(rows, 4)));
    seeds.add("8-bit", bmp(8, 3, 8, palette, packIndexedRows(rows, 8)));
    // A negative height makes the BMP's rows run from the top down, so the same bytes are read in
    // the other order.
    seeds.add("8-bit-top-down", bmp(8, -3, 8, palette, packIndexedRows(rows, 8)));
    // Runs, an absolute run, a delta and the end-of-bitmap code.
    seeds.add("rle8",
              bmp(8, 3, 8, palette,
                  QByteArray("\x04\x03\x04\x01\x00\x00\x00\x05\x00\x01\x02\x03\x02\x00\x00\x02\x02\x00"
                             "\x02\x01\x00\x01",
                             22),
                  1));
    // Compression value 2 is RLE4; here too the length is given because of the embedded zeros.
    seeds.add("rle4",
              bmp(8, 3, 4, palette,
                  QByteArray("\x08\x12\x00\x00\x00\x06\x01\x23\x30\x00\x00\x00\x04\x33\x00\x01", 16), 2));
    const QImage picture = sample(12, 10);
    seeds.add("24-bit", encodeBmp24(picture));
    QByteArray bgrx;
    QByteArray rgb565;
    // Rows are gathered from the bottom up, the order of a BMP with a positive height.
    for (int y = picture.height() - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            // Each pixel is stored as blue, green, red and a zero byte, so a row of 12 takes 48
            // bytes and needs no padding.
            bgrx.append(char(qBlue(pixel)))
                .append(char(qGreen(pixel)))
                .append(char(qRed(pixel)))
                .append('\0');
            // Packs the pixel as 5-6-5. The red quarter's (220, 30, 30) gives 27 << 11 | 7 << 5 |
            // 3 = 0xD8E3, stored low byte first as E3 D8.
            const quint16 packed =
                quint16(((qRed(pixel) >> 3) << 11) | ((qGreen(pixel) >> 2) << 5) | (qBlue(pixel) >> 3));
            rgb565.append(char(packed & 0xFF)).append(char(packed >> 8));
        }
        // Pads a row to a multiple of four bytes; 12 pixels take 24 bytes, so nothing is added
        // here.
        if (picture.width() % 2 != 0)
            rgb565.append(2, '\0');
    }
    seeds.add("32-bit", bmp(12, 10, 32, {}, bgrx));
    // Three little-endian masks, 0xF800, 0x07E0 and 0x001F, for red, green and blue.
    const QByteArray masks("\x00\xF8\x00\x00\xE0\x07\x00\x00\x1F\x00\x00\x00", 12);
    // Compression value 3 is bit fields; the masks go in front of the pixels.
    QByteArray bitFields = bmp(12, 10, 16, {}, masks + rgb565, 3);
    // Overwrites the pixel-data offset in the file header with 14 + 40 + 12 = 66, which lies past
    // the 14-byte file header, the 40-byte info header and the 12 bytes of masks.
    qToLittleEndian<quint32>(14 + 40 + 12, bitFields.data() + 10);
    seeds.add("16-bit-565", bitFields);
    // The same 5-6-5 bytes, but with no masks and no compression, so they are read in BMP's
    // default 16-bit layout.
    seeds.add("16-bit-555", bmp(12, 10, 16, {}, rgb565));
    // The V5 header with its profile embedded, and next with a linked profile given by a file
    // name.
    seeds.add("v5-with-profile",
              ColourFixtures::bmpV5(picture, "MBED", ColourFixtures::swappedRedGreenProfile()));
    seeds.add("v5-linked-profile", ColourFixtures::bmpV5(picture, "LINK", "C:\\profile.icc"));
    QByteArray core = withQt(picture, "BMP");
    seeds.add("qt-written", core);
}

void gifSeeds(const QString& root)
{
    using namespace TestImages;
    SeedFolder seeds(root, QStringLiteral("gif"));
    const QList<QRgb> palette = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    QList<int> stripes;
    // Index (row + column % 3) % 4; for i = 13, row 1 and column 1 give 2.
    for (int i = 0; i < 12 * 8; ++i)
        stripes << (i / 12 + i % 3) % 4;
    seeds.add("one-frame", gif(QSize(12, 8), palette, {stripes}));
    seeds.add("two-frames", twoFrameGif(palette, {0, 1, 2, 3}, {3, 2, 1, 0}));
    // A comment and a looping extension before the frame, a frame smaller than
    // the screen with a local colour table, interlaced.
    QByteArray framed = gif(QSize(4, 4), palette, {{0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 1, 1, 2, 2, 3, 3}});
    // 13 bytes of header and screen descriptor plus a global table of 4 × 3 bytes. Inserting here
    // puts the extensions just before the image descriptor.
    const qsizetype firstBlock = 13 + 12;
    // 9 bytes of comment extension and 19 of application extension make the 28.
    framed.insert(firstBlock,
                  QByteArray("\x21\xFE\x05hello\x00\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 28));
    seeds.add("extensions", framed);
    QByteArray local = framed;
    // The first comma byte is taken as the image descriptor's separator. Its packed byte follows 1
    // + 2 + 2 + 2 + 2 bytes, at +9.
    const qsizetype descriptor = local.indexOf(',');
    // A size field of 1 means 2^(1 + 1) = 4 entries.
    local[descriptor + 9] = char(0x80 | 0x40 | 0x01); // local table of 4, interlaced
    // Four colours of three bytes each, placed right after the descriptor where a local table
    // belongs.
    local.insert(descriptor + 10, QByteArray("\x00\x00\x00\xFF\xFF\xFF\x80\x80\x80\x10\x20\x30", 12));
    seeds.add("local-table-interlaced", local);
    seeds.add("icc-extension", ColourFixtures::gifWithProfile(gif(QSize(12, 8), palette, {stripes}),
                                                              ColourFixtures::swappedRedGreenProfile()));
}

void jpegSeeds(const QString& root)
{
    using JpegWriter::Colours;
    using JpegWriter::Options;
    SeedFolder seeds(root, QStringLiteral("jpeg"));
    const QImage small = JpegWriter::photoLike(40, 32);
    // Large enough that the smallest box is covered at one eighth, which is what
    // sends a progressive file to our own reduced decoder.
    const QImage large = JpegWriter::photoLike(160, 256);
    // Each seed starts from quality 60, and the lambda changes only what that seed differs in.
    const auto encode = [](const QImage& image, auto&& configure) {
        Options options;
        options.quality = 60;
        configure(options);
        return JpegWriter::encode(image, options);
    };
    seeds.add("baseline-420", encode(small, [](Options&) {}));
    // Equal luma sampling both ways gives 4:4:4, with a restart marker every two units.
    seeds.add("baseline-444-restarts", encode(small, [](Options& o) {
                  o.lumaH = o.lumaV = 1;
                  o.restartInterval = 2;
              }));
    // Halving only the horizontal sampling gives 4:2:2.
    seeds.add("baseline-422", encode(small, [](Options& o) { o.lumaV = 1; }));
    seeds.add("grey", encode(small, [](Options& o) { o.colours = Colours::Grey; }));
    seeds.add("rgb", encode(small, [](Options& o) { o.colours = Colours::Rgb; }));
    seeds.add("cmyk", encode(small, [](Options& o) { o.colours = Colours::Cmyk; }));
    seeds.add("ycck", encode(small, [](Options& o) { o.colours = Colours::Ycck; }));
    seeds.add("arithmetic", encode(small, [](Options& o) { o.arithmetic = true; }));
    seeds.add("icc-profile",
              encode(small, [](Options& o) { o.iccProfile = ColourFixtures::proPhotoProfile(); }));
    seeds.add("cmyk-profile", encode(small, [](Options& o) {
                  o.colours = Colours::Cmyk;
                  o.iccProfile = ColourFixtures::cmykProfile();
              }));
    seeds.add("exif-orientation-6", TestImages::jpegWithOrientation(small, 6));
    seeds.add("exif-orientation-3", TestImages::jpegWithOrientation(small, 3));
    // Opened for the whole picture, so nothing here asks for a reduced decode.
    seeds.add("progressive-small", encode(small, [](Options& o) { o.progressive = true; }), wholePicture);
    // 160 / 8 = 20 and 256 / 8 = 32 just cover the 19 × 31 box.
    seeds.add("progressive-eighth-420-restarts",
              encode(large,
                     [](Options& o) {
                         o.progressive = true;
                         o.restartInterval = 3;
                     }),
              flowers);
    seeds.add("progressive-eighth-grey",
              encode(large,
                     [](Options& o) {
                         o.progressive = true;
                         o.colours = Colours::Grey;
                     }),
              flowers);
    seeds.add("progressive-eighth-444",
              encode(large,
                     [](Options& o) {
                         o.progressive = true;
                         o.lumaH = o.lumaV = 1;
                     }),
              flowers);
    seeds.add("baseline-eighth-420", encode(large, [](Options&) {}), flowers);
    seeds.add("baseline-eighth-grey", encode(large, [](Options& o) { o.colours = Colours::Grey; }), flowers);
    seeds.add("baseline-eighth-422-restarts",
              encode(large,
                     [](Options& o) {
                         o.lumaV = 1;
                         o.restartInterval = 5;
                     }),
              flowers);
    seeds.add("baseline-eighth-411",
              encode(large,
                     [](Options& o) {
                         // Four luma columns to one row gives 4:1:1.
                         o.lumaH = 4;
                         o.lumaV = 1;
                     }),
              flowers);
    seeds.add("blank", TestImages::blankJpeg(64, 48));
    // One scan per colour: a file cut between them decodes without a warning.
    const QByteArray oneScanEach = encode(small, [](Options& o) {
        o.lumaH = o.lumaV = 1;
        // Three scans, each coding one component over the full 0–63 range of coefficients.
        o.script = {{{0}, 0, 63, 0, 0}, {{1}, 0, 63, 0, 0}, {{2}, 0, 63, 0, 0}};
    });
    seeds.add("sequential-one-scan-per-colour", oneScanEach);
    // Searches for the second start-of-scan marker from two bytes past the first, so the first one
    // is not found again.
    const qsizetype secondScan = oneScanEach.indexOf("\xFF\xDA", oneScanEach.indexOf("\xFF\xDA") + 2);
    // Keeps everything before the second scan, so the file ends after the first scan's data.
    seeds.add("sequential-cut-between-scans", oneScanEach.left(secondScan));
}

void pngSeeds(const QString& root)
{
    using ColourFixtures::pngWithChunks;
    SeedFolder seeds(root, QStringLiteral("png"));
    const QImage picture = sample(12, 10);
    seeds.add("rgb-8", withQt(picture, "PNG"));
    seeds.add("rgba-8", withQt(sample(12, 10, true), "PNG"));
    // Large enough for every source box to shrink them as they are read.
    seeds.add("rgb-8-large", withQt(sample(260, 420), "PNG"));
    seeds.add("rgba-8-large", withQt(sample(250, 400, true), "PNG"));
    // The 64-bit formats are written as 16-bit PNGs.
    seeds.add("rgba-16", withQt(sample(12, 10, true).convertToFormat(QImage::Format_RGBA64), "PNG"));
    seeds.add("rgb-16", withQt(picture.convertToFormat(QImage::Format_RGBX64), "PNG"));
    seeds.add("grey-8", withQt(picture.convertToFormat(QImage::Format_Grayscale8), "PNG"));
    seeds.add("grey-16", withQt(picture.convertToFormat(QImage::Format_Grayscale16), "PNG"));
    seeds.add("palette", withQt(picture.convertToFormat(QImage::Format_Indexed8), "PNG"));
    seeds.add("one-bit", TestImages::blankPng(16, 8));
    seeds.add("iccp",
              pngWithChunks(picture,
                            {{"iCCP", ColourFixtures::iccpChunk(ColourFixtures::swappedRedGreenProfile())}}));
    seeds.add("iccp-16",
              pngWithChunks(sample(12, 10, true).convertToFormat(QImage::Format_RGBA64),
                            {{"iCCP", ColourFixtures::iccpChunk(ColourFixtures::proPhotoProfile())}}));
    seeds.add("iccp-grey",
              pngWithChunks(picture.convertToFormat(QImage::Format_Grayscale8),
                            {{"iCCP", ColourFixtures::iccpChunk(ColourFixtures::greyProfile(1.8))}}));
    // Writes each value as a big-endian 32-bit number, the layout of the bodies of PNG's gAMA and
    // cHRM chunks.
    const auto fixed = [](QList<quint32> values) {
        QByteArray body;
        for (quint32 value : values) {
            char bytes[4];
            qToBigEndian(value, bytes);
            body.append(bytes, 4);
        }
        return body;
    };
    // PNG stores gamma times 100000, so 55556 is about 1 / 1.8.
    const QByteArray gamma = fixed({55556});
    // Eight values, each times 100000: the white point's x and y, then red, green and blue.
    const QByteArray primaries = fixed({31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000});
    seeds.add("gama", pngWithChunks(picture, {{"gAMA", gamma}}));
    seeds.add("gama-chrm", pngWithChunks(picture, {{"gAMA", gamma}, {"cHRM", primaries}}));
    seeds.add("chrm", pngWithChunks(picture, {{"cHRM", primaries}}));
    // Rendering intent 0 in sRGB, with a gamma of 45455, about 1 / 2.2.
    seeds.add("srgb", pngWithChunks(picture, {{"sRGB", QByteArray(1, '\0')}, {"gAMA", fixed({45455})}}));
}

void webpSeeds(const QString& root)
{
    SeedFolder seeds(root, QStringLiteral("webp"));
    seeds.add("lossy", withQt(sample(16, 12), "WEBP", 50));
    // The seed named lossless is the one written at quality 100.
    seeds.add("lossless", withQt(sample(16, 12), "WEBP", 100));
    seeds.add("alpha", withQt(sample(16, 12, true), "WEBP", 50));
    QImage tagged = sample(16, 12);
    // The tagged colour space gives Qt's writer a profile to embed.
    tagged.setColorSpace(QColorSpace::fromIccProfile(ColourFixtures::swappedRedGreenProfile()));
    seeds.add("icc-profile", withQt(tagged, "WEBP", 50));
    // The profile is given the class signature scnr before it goes into the VP8X file.
    seeds.add("vp8x-iccp", ColourFixtures::webpWithProfile(
                               withQt(sample(16, 12), "WEBP", 50), QSize(16, 12),
                               ColourFixtures::inClass(ColourFixtures::adobeRgbProfile(), "scnr")));
}

void tiffSeeds(const QString& root)
{
    SeedFolder seeds(root, QStringLiteral("tiff"));
    seeds.add("rgb", withQt(sample(12, 10), "TIFF"));
    // Compression 1 gives the seed named for LZW.
    seeds.add("rgb-lzw", withQt(sample(12, 10), "TIFF", -1, 1));
    seeds.add("alpha", withQt(sample(12, 10, true), "TIFF"));
    seeds.add("grey", withQt(sample(12, 10).convertToFormat(QImage::Format_Grayscale8), "TIFF"));
    seeds.add("one-bit", withQt(sample(12, 10).convertToFormat(QImage::Format_Mono), "TIFF"));
    QImage tagged = sample(12, 10);
    tagged.setColorSpace(QColorSpace::fromIccProfile(ColourFixtures::proPhotoProfile()));
    seeds.add("icc-profile", withQt(tagged, "TIFF"));
    for (const auto& [name, layout] : {std::pair{"profile-big-endian", ColourFixtures::TiffLayout::BigEndian},
                                       std::pair{"profile-bigtiff", ColourFixtures::TiffLayout::BigTiff}})
        seeds.add(name,
                  ColourFixtures::tiffWithProfile(sample(12, 10), ColourFixtures::adobeRgbProfile(), layout));
}

#ifdef EASELCRAFT_HAVE_LIBHEIF
void heifSeeds(const QString& root)
{
    using HeifFixtures::Codec;
    using HeifFixtures::Options;
    SeedFolder seeds(root, QStringLiteral("heif"));
    const QImage picture = sample(64, 48);
    Options plain;
    plain.quality = 30;
    seeds.add("heic", HeifFixtures::encode(picture, plain));
    Options thumbnailed = plain;
    thumbnailed.orientation = 6;
    // The 32 × 24 thumbnail is smaller than the 64 × 48 picture; the 19 × 31 box is the same as
    // flowers.
    thumbnailed.thumbnail = sample(32, 24);
    seeds.add("heic-thumbnail-turned", HeifFixtures::encode(picture, thumbnailed), QSize(19, 31));
    // The same options carry on, keeping the thumbnail but changing the orientation and whether
    // the thumbnail is turned.
    thumbnailed.thumbnailTurns = false;
    thumbnailed.orientation = 5;
    seeds.add("heic-thumbnail-unturned-mirrored", HeifFixtures::encode(picture, thumbnailed), QSize(19, 31));
    Options described = plain;
    described.matrix = 1;
    described.fullRange = false;
    described.primaries = 12;
    described.transfer = 13;
    // The loop below keeps changing the same options, so its seeds also have matrix 1 and limited
    // range.
    seeds.add("heic-display-p3", HeifFixtures::encode(picture, described));
    // BT.2020 primaries with its own curve; BT.709 with a plain 2.2 power; a linear curve.
    for (const auto& [name, primaries, transfer] :
         {std::tuple{"heic-bt2020", 9, 14}, std::tuple{"heic-gamma-2.2", 1, 4},
          std::tuple{"heic-linear", 1, 8}}) {
        described.primaries = primaries;
        described.transfer = transfer;
        seeds.add(name, HeifFixtures::encode(picture, described));
    }
    Options profiled = plain;
    profiled.iccProfile = ColourFixtures::proPhotoProfile();
    profiled.chroma = "444";
    seeds.add("heic-icc-444", HeifFixtures::encode(picture, profiled));
    Options deep = plain;
    deep.bitDepth = 10;
    deep.chroma = "422";
    // 10 bits at 4:2:2, opened for the whole picture.
    seeds.add("heic-10-bit-422", HeifFixtures::encode(picture, deep), wholePicture);
    seeds.add("heic-alpha", HeifFixtures::encode(sample(64, 48, true), plain));
    // As phones write them: tiles in a grid, the last column and row cut.
    seeds.add("heic-grid", HeifFixtures::encodeGrid(sample(136, 72), 64, plain), wholePicture);
    // 100 × 64 needs two columns and one row, at 10 bits and 4:2:2.
    seeds.add("heic-grid-10-bit-422", HeifFixtures::encodeGrid(sample(100, 64), 64, deep), flowers);
    // Grids whose last tiles start outside the picture, on its edge and inside it.
    for (const auto& [name, size, rows, columns] :
         {std::tuple{"heic-grid-third-tile-outside", QSize(100, 64), 1, 3},
          std::tuple{"heic-grid-last-column-outside", QSize(100, 100), 2, 3},
          std::tuple{"heic-grid-third-tile-on-the-edge", QSize(128, 64), 1, 3},
          std::tuple{"heic-grid-second-tile-one-column-inside", QSize(65, 64), 1, 2}}) {
        // Codes columns × rows full tiles, then gives the picture a smaller size. At 100 wide the
        // third tile starts at 128, outside; at 128 it starts on the edge; at 65 the second starts
        // at 64, one column inside.
        HeifFixtures::Layout layout = HeifFixtures::gridLayout(sample(columns * 64, rows * 64), 64, plain);
        layout.size = size;
        seeds.add(name, HeifFixtures::write(layout), wholePicture);
    }
    // One tile in every place, of a grid that fits and of one with far more places.
    HeifFixtures::Layout repeated = HeifFixtures::gridLayout(sample(64, 64), 64, plain);
    repeated.rows = repeated.columns = 2;
    repeated.size = QSize(128, 100);
    // Every place refers to tile 0 in a 2 × 2 grid cut to 128 × 100.
    repeated.places = {0, 0, 0, 0};
    seeds.add("heic-grid-one-tile-in-every-place", HeifFixtures::write(repeated), wholePicture);
    repeated.rows = repeated.columns = 16;
    repeated.size = QSize(64, 64);
    // 256 places, all tile 0, for a 64 × 64 picture that a single tile covers; this seed uses the
    // default box.
    repeated.places = QList<int>(256, 0);
    seeds.add("heic-grid-one-tile-in-more-places-than-the-picture-holds", HeifFixtures::write(repeated));
    // A tile coded at another depth than the first.
    HeifFixtures::Layout mixed = HeifFixtures::gridLayout(sample(128, 64), 64, plain);
    // The second tile is coded at 10 bits and 4:2:2 while the first stays at the default depth.
    mixed.tiles[1] = HeifFixtures::codePicture(sample(64, 64), deep);
    seeds.add("heic-grid-tiles-of-two-depths", HeifFixtures::write(mixed), wholePicture);
    // As phones write them: turned, with a depth map or an HDR gain map beside.
    HeifFixtures::Layout phone = HeifFixtures::gridLayout(sample(128, 100), 64, plain);
    phone.primaryProperties = {HeifFixtures::rotation(3)};
    phone.auxiliaryKind = HeifFixtures::depthMap;
    // A 64 × 64 auxiliary picture beside a 128 × 100 grid; the gain-map seed keeps it and changes
    // only the kind.
    phone.auxiliary = HeifFixtures::codePicture(sample(64, 64), plain);
    seeds.add("heic-grid-turned-with-a-depth-map", HeifFixtures::write(phone), flowers);
    phone.primaryProperties = {HeifFixtures::rotation(1), HeifFixtures::mirror(0)};
    phone.auxiliaryKind = HeifFixtures::hdrGainMap;
    seeds.add("heic-grid-turned-mirrored-with-a-gain-map", HeifFixtures::write(phone), wholePicture);
    HeifFixtures::Layout single;
    single.grid = false;
    single.tiles = {HeifFixtures::codePicture(sample(64, 64), plain)};
    // Mirror first, then rotation, in that order in the properties.
    single.primaryProperties = {HeifFixtures::mirror(1), HeifFixtures::rotation(1)};
    seeds.add("heic-mirrored-then-turned", HeifFixtures::write(single), flowers);
    Options av1 = plain;
    av1.codec = Codec::Av1;
    seeds.add("avif", HeifFixtures::encode(picture, av1));
    Options av1Turned = av1;
    av1Turned.orientation = 8;
    av1Turned.thumbnail = sample(32, 24);
    // Orientation 8 with a thumbnail, for the same 19 × 31 box.
    seeds.add("avif-thumbnail-turned", HeifFixtures::encode(picture, av1Turned), QSize(19, 31));
    seeds.add("avif-alpha", HeifFixtures::encode(sample(64, 48, true), av1));
}
#endif

} // namespace

int main(int argc, char* argv[])
{
    // The application object exists before any Qt image writer is used.
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Usage: fuzz-seeds FOLDER\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    // Each kind writes into a subfolder of its own. Failures are only printed, so once the
    // argument count is right the program returns 0.
    bmpSeeds(root);
    gifSeeds(root);
    jpegSeeds(root);
    pngSeeds(root);
    webpSeeds(root);
    tiffSeeds(root);
#ifdef EASELCRAFT_HAVE_LIBHEIF
    heifSeeds(root);
#endif
    return 0;
}
