#include "tests/support/ColourFixtures.h"
#include "tests/support/HeifFixtures.h"
#include "tests/support/PixelChecks.h"

#include "imaging/BoxShrink.h"
#include "imaging/PictureFiles.h"
#include "imaging/colour/ColourProfile.h"
#include "imaging/heif/HeifBoxes.h"
#include "imaging/heif/HeifReader.h"
#include "imaging/heif/HevcDecoder.h"
#include "imaging/heif/YCbCrPlanes.h"

#include <QColorSpace>
#include <QPainter>
#include <QTest>
#include <QtEndian>

#include <libheif/heif.h>

using HeifFixtures::Codec;
Q_DECLARE_METATYPE(HeifFixtures::Options)

using PixelChecks::describe;
using PixelChecks::near;

namespace {

struct Quadrants
{
    QRgb topLeft, topRight, bottomLeft, bottomRight;
};

const Quadrants photoColours = {qRgb(220, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 220), qRgb(240, 240, 240)};
const Quadrants thumbnailColours = {qRgb(250, 220, 0), qRgb(0, 220, 250), qRgb(120, 0, 120),
                                    qRgb(20, 20, 20)};

QImage quadrants(int width, int height, const Quadrants& colours)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, colours.topLeft);
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, colours.topRight);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, colours.bottomLeft);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, colours.bottomRight);
    return image;
}

// The image as a viewer shows it under this EXIF orientation.
QImage shownAs(const QImage& image, int orientation)
{
    const QTransform clockwise = QTransform().rotate(90);
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.transformed(QTransform().rotate(180));
    case 4:
        return image.mirrored(false, true);
    case 5:
        return image.transformed(clockwise).mirrored(true, false);
    case 6:
        return image.transformed(clockwise);
    case 7:
        return image.transformed(clockwise).mirrored(false, true);
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

Quadrants quadrantsOf(const QImage& image)
{
    const int w = image.width(), h = image.height();
    return {image.pixel(w / 4, h / 4), image.pixel(3 * w / 4, h / 4), image.pixel(w / 4, 3 * h / 4),
            image.pixel(3 * w / 4, 3 * h / 4)};
}

// Why two quadrant layouts differ, or empty when they agree within what lossy
// coding changes.
QString quadrantMismatch(const Quadrants& got, const Quadrants& expected)
{
    const QRgb gotList[] = {got.topLeft, got.topRight, got.bottomLeft, got.bottomRight};
    const QRgb expectedList[] = {expected.topLeft, expected.topRight, expected.bottomLeft,
                                 expected.bottomRight};
    const char* names[] = {"top left", "top right", "bottom left", "bottom right"};
    for (int i = 0; i < 4; ++i)
        if (!near(gotList[i], expectedList[i], 24))
            return QStringLiteral("%1 is %2, expected %3")
                .arg(names[i], describe(gotList[i]), describe(expectedList[i]));
    return {};
}

// What libheif itself makes of the file in 8-bit RGBA, turned as the file says.
// libheif's own decode of the whole picture; threads, where not negative, is
// how many threads it may decode a grid's tiles on (0: this one alone).
QImage libheifRgba(const QByteArray& file, int threads = -1)
{
    heif_context* context = heif_context_alloc();
    if (threads >= 0)
        heif_context_set_max_decoding_threads(context, threads);
    heif_context_read_from_memory_without_copy(context, file.constData(), size_t(file.size()), nullptr);
    heif_image_handle* handle = nullptr;
    heif_context_get_primary_image_handle(context, &handle);
    heif_decoding_options* options = heif_decoding_options_alloc();
    options->convert_hdr_to_8bit = 1;
    heif_image* image = nullptr;
    heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, options);
    QImage result;
    if (image) {
        int stride = 0;
        const uint8_t* pixels = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
        result =
            QImage(pixels, heif_image_get_width(image, heif_channel_interleaved),
                   heif_image_get_height(image, heif_channel_interleaved), stride, QImage::Format_RGBA8888)
                .convertToFormat(QImage::Format_ARGB32);
        heif_image_release(image);
    }
    heif_decoding_options_free(options);
    heif_image_handle_release(handle);
    heif_context_free(context);
    return result;
}

// Each output pixel the plain average of a factor by factor block.
QImage blockAverages(const QImage& image, int factor)
{
    QImage out((image.width() + factor - 1) / factor, (image.height() + factor - 1) / factor,
               QImage::Format_ARGB32);
    for (int oy = 0; oy < out.height(); ++oy) {
        for (int ox = 0; ox < out.width(); ++ox) {
            int sums[4] = {}, count = 0;
            for (int y = oy * factor; y < qMin(image.height(), (oy + 1) * factor); ++y) {
                for (int x = ox * factor; x < qMin(image.width(), (ox + 1) * factor); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    sums[0] += qRed(pixel), sums[1] += qGreen(pixel), sums[2] += qBlue(pixel);
                    sums[3] += qAlpha(pixel), ++count;
                }
            }
            out.setPixel(ox, oy,
                         qRgba((sums[0] + count / 2) / count, (sums[1] + count / 2) / count,
                               (sums[2] + count / 2) / count, (sums[3] + count / 2) / count));
        }
    }
    return out;
}

// The first pixel where two images differ by more than the tolerance, or empty.
QString pixelMismatch(const QImage& got, const QImage& expected, int tolerance)
{
    if (got.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(got.width())
            .arg(got.height())
            .arg(expected.width())
            .arg(expected.height());
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (!near(got.pixel(x, y), expected.pixel(x, y), tolerance))
                return QStringLiteral("pixel (%1, %2) is %3, libheif says %4")
                    .arg(x)
                    .arg(y)
                    .arg(describe(got.pixel(x, y)), describe(expected.pixel(x, y)));
    return {};
}

// A photo-like picture with gradients, so that averaging and colour conversion
// both show; with a see-through corner when alpha is asked for.
QImage gradientPicture(bool alpha)
{
    QImage image(64, 48, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(
                x, y, qRgba(40 + x * 3, 200 - y * 3, 60 + (x + y) * 2, alpha && x < 24 && y < 16 ? 90 : 255));
    return image;
}

// A smooth picture of any size, as the colour tolerances against libheif
// assume: at a sharp edge libheif spreads the colour samples otherwise.
QImage smoothPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(
                x, y,
                qRgb(30 + x * 200 / width, 220 - y * 200 / height, 60 + (x + y) * 100 / (width + height)));
    return image;
}

// What reading a file gives: its picture, or the reason it is refused.
struct Outcome
{
    DecodedPicture picture;
    QString refusal;
};

Outcome outcomeOf(const QByteArray& file, HevcDecoding decoding, HeifRoad* road = nullptr)
{
    Outcome outcome;
    try {
        outcome.picture = readHeif(file, {}, decoding, road);
    } catch (const PictureError& error) {
        outcome.refusal = error.reason();
    }
    return outcome;
}

// Why a read through libde265 differs from libheif's own beyond the levels that
// libheif's round trip through RGB changes, or empty.
QString outcomeMismatch(const Outcome& ours, const Outcome& libheif)
{
    if (ours.refusal != libheif.refusal)
        return QStringLiteral("refused with \"%1\", libheif with \"%2\"").arg(ours.refusal, libheif.refusal);
    if (ours.picture.orientation != libheif.picture.orientation)
        return QStringLiteral("orientation %1, libheif's %2")
            .arg(ours.picture.orientation)
            .arg(libheif.picture.orientation);
    return pixelMismatch(ours.picture.image, libheif.picture.image, 3);
}

// One item of a hand-made HEIF file: its type, its data (kept in 'idat') and the
// items it is made from ('dimg').
struct Item
{
    quint16 id;
    QByteArray type;
    QByteArray data;
    QList<quint16> sources;
};

QByteArray box(const QByteArray& type, const QByteArray& payload)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(8 + payload.size()), out.data());
    return out + type + payload;
}

QByteArray fullBox(const QByteArray& type, int version, const QByteArray& payload)
{
    return box(type, char(version) + QByteArray(3, '\0') + payload);
}

QByteArray bigEndian(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

// A grid's or an overlay's data, declaring its canvas with 16-bit sides, or
// 32-bit ones when either side needs them.
QByteArray canvasData(const QByteArray& type, QSize canvas)
{
    const bool wide = canvas.width() > 0xFFFF || canvas.height() > 0xFFFF;
    QByteArray data = QByteArray(1, '\0') + char(wide ? 1 : 0);
    data += type == "grid" ? QByteArray(2, '\0') : QByteArray(8, '\x7F'); // one tile; an overlay's fill
    return data + bigEndian(quint32(canvas.width()), wide ? 4 : 2) +
           bigEndian(quint32(canvas.height()), wide ? 4 : 2);
}

// Just the boxes the canvas reader follows: item types, references, locations.
// Each pair of auxiliaries names an item that is another's alpha ('auxl'), then
// that other.
QByteArray heifWithItems(const QList<Item>& items, const QList<QPair<quint16, quint16>>& auxiliaries = {})
{
    QByteArray infos = bigEndian(quint32(items.size()), 2);
    QByteArray references;
    QByteArray locations = QByteArray(1, char(0x44)) + '\0' + bigEndian(quint32(items.size()), 2);
    QByteArray idat;
    for (const Item& item : items) {
        infos += fullBox("infe", 2, bigEndian(item.id, 2) + bigEndian(0, 2) + item.type + '\0');
        if (!item.sources.isEmpty()) {
            QByteArray dimg = bigEndian(item.id, 2) + bigEndian(quint32(item.sources.size()), 2);
            for (quint16 source : item.sources)
                dimg += bigEndian(source, 2);
            references += box("dimg", dimg);
        }
        // In 'idat' (construction method 1), one extent.
        locations += bigEndian(item.id, 2) + bigEndian(1, 2) + bigEndian(0, 2) + bigEndian(1, 2) +
                     bigEndian(quint32(idat.size()), 4) + bigEndian(quint32(item.data.size()), 4);
        idat += item.data;
    }
    for (const auto& [auxiliary, picture] : auxiliaries)
        references += box("auxl", bigEndian(auxiliary, 2) + bigEndian(1, 2) + bigEndian(picture, 2));
    const QByteArray meta = fullBox("meta", 0,
                                    fullBox("iinf", 0, infos) + fullBox("iref", 0, references) +
                                        fullBox("iloc", 1, locations) + box("idat", idat));
    return box("ftyp", QByteArray("heic\0\0\0\0mif1heic", 16)) + meta;
}

} // namespace

Q_DECLARE_METATYPE(std::optional<QSize>)

class HeifReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void quadrantsComeOutTheRightWayRound_data();
    void quadrantsComeOutTheRightWayRound();
    void turnBoxesAreReadAsWritten_data();
    void turnBoxesAreReadAsWritten();
    void thumbnailIsChosenOnlyWhenItCoversTheBox_data();
    void thumbnailIsChosenOnlyWhenItCoversTheBox();
    void aThumbnailSmallerThanTheBoxIsShownFirst_data();
    void aThumbnailSmallerThanTheBoxIsShownFirst();
    void oneCodedPictureDecodesOnEveryCoreAsLibheifDecodesIt_data();
    void oneCodedPictureDecodesOnEveryCoreAsLibheifDecodesIt();
    void picturesMatchLibheifsOwnColours_data();
    void picturesMatchLibheifsOwnColours();
    void libheifsOwnConversionIsShrunkAsItIsCopied_data();
    void libheifsOwnConversionIsShrunkAsItIsCopied();
    void ycbcrGivesTheStandardColours_data();
    void ycbcrGivesTheStandardColours();
    void colourDescriptionBecomesAProfile_data();
    void colourDescriptionBecomesAProfile();
    void embeddedProfileIsPassedOnAsStored();
    void refusesWhatIsNotAReadablePicture_data();
    void refusesWhatIsNotAReadablePicture();
    void aGridOfTilesIsOnePicture_data();
    void aGridOfTilesIsOnePicture();
    void derivedCanvasesAreFoundThroughEveryReference_data();
    void derivedCanvasesAreFoundThroughEveryReference();
    void gridTilesMustStartInsideThePicture_data();
    void gridTilesMustStartInsideThePicture();
    void gridsNotLaidOutWholeAreNotDecoded();
    void aTileShownInManyPlacesIsKeptOnce_data();
    void aTileShownInManyPlacesIsKeptOnce();
    void aGridOfMoreTilesThanItsPictureHoldsIsLeftToLibheif();
    void tileItemsSharingTheirDataAreLeftToLibheif();
    void tilesLibde265CannotPutTogetherAreLeftToLibheif_data();
    void tilesLibde265CannotPutTogetherAreLeftToLibheif();
    void turnsAndMirrorsFoldIntoOneOrientation_data();
    void turnsAndMirrorsFoldIntoOneOrientation();
    void phonePicturesAreDecodedDirectly_data();
    void phonePicturesAreDecodedDirectly();
};

void HeifReaderTest::quadrantsComeOutTheRightWayRound_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("orientation");
    QTest::newRow("plain HEIC") << int(Codec::Hevc) << 1;
    QTest::newRow("plain AVIF") << int(Codec::Av1) << 1;
    QTest::newRow("HEIC mirrored left to right") << int(Codec::Hevc) << 2;
    QTest::newRow("HEIC turned half round") << int(Codec::Hevc) << 3;
    QTest::newRow("HEIC mirrored top to bottom") << int(Codec::Hevc) << 4;
    QTest::newRow("HEIC turned 90 clockwise and mirrored") << int(Codec::Hevc) << 5;
    QTest::newRow("HEIC turned 90 clockwise") << int(Codec::Hevc) << 6;
    QTest::newRow("HEIC turned 90 clockwise and mirrored top to bottom") << int(Codec::Hevc) << 7;
    QTest::newRow("HEIC turned 270 clockwise") << int(Codec::Hevc) << 8;
    QTest::newRow("AVIF turned 90 clockwise") << int(Codec::Av1) << 6;
}

// The reader hands the picture back as stored with its orientation, and the
// loader turns it as it turns every format's.
void HeifReaderTest::quadrantsComeOutTheRightWayRound()
{
    QFETCH(int, codec);
    QFETCH(int, orientation);
    const QImage photo = quadrants(64, 48, photoColours);
    HeifFixtures::Options options;
    options.codec = Codec(codec);
    options.orientation = orientation;
    const QByteArray file = HeifFixtures::encode(photo, options);

    const DecodedPicture picture = readHeif(file);
    QCOMPARE(picture.orientation, orientation);
    QCOMPARE(picture.image.size(), photo.size());
    QCOMPARE(picture.storedSize, photo.size());

    const QImage shown = decodePicture(file);
    const QImage expected = shownAs(photo, orientation);
    QCOMPARE(shown.size(), expected.size());
    const QString mismatch = quadrantMismatch(quadrantsOf(shown), quadrantsOf(expected));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void HeifReaderTest::turnBoxesAreReadAsWritten_data()
{
    QTest::addColumn<int>("orientation");
    QTest::newRow("as stored: no box") << 1;
    QTest::newRow("mirrored left to right") << 2;
    QTest::newRow("half round") << 3;
    QTest::newRow("mirrored top to bottom") << 4;
    QTest::newRow("90 clockwise and mirrored left to right") << 5;
    QTest::newRow("90 clockwise") << 6;
    QTest::newRow("90 clockwise and mirrored top to bottom") << 7;
    QTest::newRow("270 clockwise") << 8;
}

// libheif's encoder writes each EXIF orientation as its turn and mirror boxes;
// they are read back as the orientation they were written from.
void HeifReaderTest::turnBoxesAreReadAsWritten()
{
    QFETCH(int, orientation);
    HeifFixtures::Options options;
    options.orientation = orientation;
    const QByteArray file = HeifFixtures::encode(quadrants(16, 16, photoColours), options);

    heif_context* context = heif_context_alloc();
    heif_context_read_from_memory_without_copy(context, file.constData(), size_t(file.size()), nullptr);
    heif_item_id primary = 0;
    heif_context_get_primary_image_ID(context, &primary);
    heif_context_free(context);

    const std::optional<int> found = HeifBoxes(file).orientation(primary);
    QCOMPARE(found.has_value(), orientation != 1);
    QCOMPARE(found.value_or(1), orientation);
    // An item that does not exist has none.
    QVERIFY(!HeifBoxes(file).orientation(primary + 100));
    // Nor has a file cut short inside its property associations, which must not
    // be read past its end.
    const qsizetype ipma = file.indexOf("ipma");
    QVERIFY(ipma > 0);
    QVERIFY(!HeifBoxes(QByteArrayView(file).first(ipma + 8)).orientation(primary));
}

void HeifReaderTest::thumbnailIsChosenOnlyWhenItCoversTheBox_data()
{
    QTest::addColumn<QSize>("atLeast");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("thumbnailTurns");
    QTest::addColumn<bool>("expectThumbnail");
    QTest::addColumn<QSize>("expectedSize");
    QTest::newRow("no box: the whole primary picture") << QSize() << 1 << true << false << QSize(64, 48);
    QTest::newRow("a box the thumbnail covers twice: thumbnail halved")
        << QSize(16, 12) << 1 << true << true << QSize(16, 12);
    QTest::newRow("a box exactly the thumbnail's size")
        << QSize(32, 24) << 1 << true << true << QSize(32, 24);
    QTest::newRow("a box one pixel wider than the thumbnail")
        << QSize(33, 12) << 1 << true << false << QSize(64, 48);
    QTest::newRow("a box one pixel taller than the thumbnail")
        << QSize(16, 25) << 1 << true << false << QSize(64, 48);
    QTest::newRow("turned photo whose thumbnail turns too")
        << QSize(20, 30) << 6 << true << true << QSize(24, 32);
    QTest::newRow("turned photo whose thumbnail has no turn of its own")
        << QSize(20, 30) << 6 << false << true << QSize(24, 32);
    QTest::newRow("mirrored photo whose thumbnail has no mirror of its own")
        << QSize(20, 12) << 2 << false << true << QSize(32, 24);
    QTest::newRow("turned and mirrored photo whose thumbnail has neither")
        << QSize(20, 30) << 5 << false << true << QSize(24, 32);
    QTest::newRow("photo turned and mirrored the other way whose thumbnail has neither")
        << QSize(20, 30) << 7 << false << true << QSize(24, 32);
    QTest::newRow("photo turned half round whose thumbnail has no turn of its own")
        << QSize(20, 12) << 3 << false << true << QSize(32, 24);
    QTest::newRow("photo mirrored top to bottom whose thumbnail has no mirror of its own")
        << QSize(20, 12) << 4 << false << true << QSize(32, 24);
    QTest::newRow("photo turned 270 clockwise whose thumbnail has no turn of its own")
        << QSize(20, 30) << 8 << false << true << QSize(24, 32);
    QTest::newRow("turned photo: the box is measured as shown")
        << QSize(30, 20) << 6 << true << false << QSize(48, 64);
}

void HeifReaderTest::thumbnailIsChosenOnlyWhenItCoversTheBox()
{
    QFETCH(QSize, atLeast);
    QFETCH(int, orientation);
    QFETCH(bool, thumbnailTurns);
    QFETCH(bool, expectThumbnail);
    QFETCH(QSize, expectedSize);
    const QImage photo = quadrants(64, 48, photoColours);
    const QImage thumbnail = quadrants(32, 24, thumbnailColours);
    HeifFixtures::Options options;
    options.orientation = orientation;
    options.thumbnail = thumbnail;
    options.thumbnailTurns = thumbnailTurns;

    const QByteArray file = HeifFixtures::encode(photo, options);

    // A thumbnail without turns of its own is turned as the primary is.
    const DecodedPicture picture = readHeif(file, atLeast);
    QCOMPARE(picture.orientation, orientation);
    QCOMPARE(picture.storedSize, photo.size());
    const QImage shown = decodePicture(file, atLeast);
    QCOMPARE(shown.size(), expectedSize);
    const QImage expected = shownAs(expectThumbnail ? thumbnail : photo, orientation);
    const QString mismatch = quadrantMismatch(quadrantsOf(shown), quadrantsOf(expected));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void HeifReaderTest::aThumbnailSmallerThanTheBoxIsShownFirst_data()
{
    QTest::addColumn<bool>("withThumbnail");
    QTest::addColumn<QSize>("atLeast");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("thumbnailTurns");
    QTest::addColumn<QSize>("previewSize"); // invalid: none, the picture itself comes as soon
    QTest::newRow("a box one pixel wider than the thumbnail")
        << true << QSize(33, 12) << 1 << true << QSize(32, 24);
    QTest::newRow("a box one pixel taller than the thumbnail")
        << true << QSize(16, 25) << 1 << true << QSize(32, 24);
    QTest::newRow("a box larger than the whole photo")
        << true << QSize(100, 100) << 1 << true << QSize(32, 24);
    QTest::newRow("turned photo whose thumbnail has no turn of its own: shown turned")
        << true << QSize(30, 40) << 6 << false << QSize(24, 32);
    QTest::newRow("a box the thumbnail covers: it is the picture")
        << true << QSize(32, 24) << 1 << true << QSize();
    QTest::newRow("no box: the whole photo is wanted") << true << QSize() << 1 << true << QSize();
    QTest::newRow("no thumbnail") << false << QSize(33, 12) << 1 << true << QSize();
}

// The thumbnail is all a HEIC offers that decodes in a moment: where the box
// needs more, the photo takes many times longer, and the thumbnail is shown
// meanwhile, the right way round, with the photo's own size.
void HeifReaderTest::aThumbnailSmallerThanTheBoxIsShownFirst()
{
    QFETCH(bool, withThumbnail);
    QFETCH(QSize, atLeast);
    QFETCH(int, orientation);
    QFETCH(bool, thumbnailTurns);
    QFETCH(QSize, previewSize);
    const QImage photo = quadrants(64, 48, photoColours);
    const QImage thumbnail = quadrants(32, 24, thumbnailColours);
    HeifFixtures::Options options;
    options.orientation = orientation;
    if (withThumbnail)
        options.thumbnail = thumbnail;
    options.thumbnailTurns = thumbnailTurns;
    const QByteArray file = HeifFixtures::encode(photo, options);

    const ShownPicture preview = decodeShownPreview(file, atLeast);
    if (!previewSize.isValid()) {
        QVERIFY2(preview.image.isNull(), "a picture to show first where the photo comes as soon");
        return;
    }
    QCOMPARE(preview.image.size(), previewSize);
    QCOMPARE(preview.fullSize, shownAs(photo, orientation).size());
    const QString mismatch =
        quadrantMismatch(quadrantsOf(preview.image), quadrantsOf(shownAs(thumbnail, orientation)));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // The photo itself then comes whole.
    QCOMPARE(decodeShownPicture(file, atLeast).image.size(), shownAs(photo, orientation).size());
}

void HeifReaderTest::oneCodedPictureDecodesOnEveryCoreAsLibheifDecodesIt_data()
{
    QTest::addColumn<QImage>("photo");
    QTest::addColumn<HeifFixtures::Options>("options");
    QTest::addColumn<int>("factor");
    QTest::addColumn<bool>("direct"); // whether libde265 decodes it here rather than libheif

    // Large enough for many rows of coding blocks, which libde265 decodes side by
    // side; smooth, as the colour tolerances below assume (at a sharp edge libheif
    // spreads the colour samples otherwise than the reader does).
    QImage photo(640, 480, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 640, 480);
    sky.setColorAt(0, QColor(30, 60, 200));
    sky.setColorAt(0.5, QColor(240, 180, 40));
    sky.setColorAt(1, QColor(20, 120, 60));
    painter.fillRect(photo.rect(), sky);
    painter.end();

    const auto with = [](auto change) {
        HeifFixtures::Options options;
        change(options);
        return options;
    };
    const HeifFixtures::Options plain;
    const auto limitedRange = with([](auto& o) {
        o.matrix = 1;
        o.fullRange = false;
    });
    const auto full444 = with([](auto& o) { o.chroma = "444"; });
    const auto tenBits = with([](auto& o) { o.bitDepth = 10; });
    const auto turned = with([](auto& o) { o.orientation = 6; });
    QTest::newRow("4:2:0, whole") << photo << plain << 1 << true;
    QTest::newRow("4:2:0, shrunk 4 times") << photo << plain << 4 << true;
    QTest::newRow("a colour description in limited range") << photo << limitedRange << 3 << true;
    QTest::newRow("4:4:4") << photo << full444 << 2 << true;
    QTest::newRow("10 bits") << photo << tenBits << 2 << true;
    QTest::newRow("with alpha: libheif's") << gradientPicture(true) << plain << 1 << false;
    QTest::newRow("turned") << photo << turned << 2 << true;
}

// libde265 decoding a single coded picture on every core gives libheif's own
// decode of it, within what the existing conversion keeps to (libheif 1.15 hands
// its planes out only through RGB and back, rounding on the way; libde265's are
// the coded ones).
void HeifReaderTest::oneCodedPictureDecodesOnEveryCoreAsLibheifDecodesIt()
{
    QFETCH(QImage, photo);
    QFETCH(HeifFixtures::Options, options);
    QFETCH(int, factor);
    QFETCH(bool, direct);
    const QByteArray file = HeifFixtures::encode(photo, options);

    // The pictures libde265 takes are the ones meant, and no other.
    heif_context* context = heif_context_alloc();
    heif_context_read_from_memory_without_copy(context, file.constData(), size_t(file.size()), nullptr);
    heif_item_id primary = 0;
    heif_context_get_primary_image_ID(context, &primary);
    heif_context_free(context);
    const std::optional<HevcStream> stream = HeifBoxes(file).hevcStream(primary);
    QCOMPARE(stream.has_value(), direct);
    if (direct) {
        const std::unique_ptr<HevcDecoder::Picture> decoded = HevcDecoder::decode(*stream, photo.size());
        QVERIFY2(decoded, "libde265 gave no picture");
        QCOMPARE(decoded->planes().width, photo.width());
        QCOMPARE(decoded->planes().height, photo.height());
    }

    const QSize box = photo.size() / factor;
    HeifRoad road = HeifRoad::Libheif;
    const DecodedPicture fastest = readHeif(file, box, HevcDecoding::Fastest, &road);
    const DecodedPicture libheif = readHeif(file, box, HevcDecoding::LibheifOnly);
    QCOMPARE(road, direct ? HeifRoad::Libde265 : HeifRoad::Libheif);
    QCOMPARE(fastest.image.size(), libheif.image.size());
    QCOMPARE(fastest.image.format(), libheif.image.format());
    QCOMPARE(fastest.orientation, libheif.orientation);
    QCOMPARE(fastest.storedSize, libheif.storedSize);
    QCOMPARE(fastest.iccProfile, libheif.iccProfile);
    if (!direct)
        QCOMPARE(fastest.image, libheif.image);
    // As libheif shows it, turned.
    const QImage reference = libheifRgba(file);
    const QImage shown = decodePicture(file, shownAs(photo, options.orientation).size() / factor);
    const int shrunkBy = (reference.width() + shown.width() - 1) / shown.width();
    const QString mismatch = pixelMismatch(shown, blockAverages(reference, shrunkBy), shrunkBy == 1 ? 3 : 6);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void HeifReaderTest::picturesMatchLibheifsOwnColours_data()
{
    QTest::addColumn<HeifFixtures::Options>("options");
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<int>("factor");

    const auto with = [](auto change) {
        HeifFixtures::Options options;
        change(options);
        return options;
    };
    const HeifFixtures::Options plain;
    const auto full444 = with([](auto& o) { o.chroma = "444"; });
    const auto tenBits = with([](auto& o) { o.bitDepth = 10; });
    const auto avif = with([](auto& o) { o.codec = Codec::Av1; });
    const auto avifTenBits422 = with([](auto& o) {
        o.codec = Codec::Av1;
        o.bitDepth = 10;
        o.chroma = "422";
    });
    // The decoder configuration of the alpha or of the thumbnail may then come
    // before the picture's own.
    const auto reversed = with([](auto& o) { o.propertiesReversed = true; });
    const auto avifReversed = with([](auto& o) {
        o.codec = Codec::Av1;
        o.propertiesReversed = true;
    });
    for (int factor : {1, 2, 3}) {
        const auto row = [factor](const char* name) -> QTestData& {
            return QTest::addRow("%s, shrunk %d times", name, factor);
        };
        row("HEIC 4:2:0, no colour description") << plain << false << factor;
        row("HEIC 4:4:4") << full444 << false << factor;
        row("HEIC with 10 bits") << tenBits << false << factor;
        row("HEIC with alpha") << plain << true << factor;
        row("AVIF") << avif << false << factor;
        row("AVIF 4:2:2 with 10 bits") << avifTenBits422 << false << factor;
        row("AVIF with alpha") << avif << true << factor;
        row("HEIC with alpha, its properties in the reverse order") << reversed << true << factor;
        row("AVIF with alpha, its properties in the reverse order") << avifReversed << true << factor;
    }
}

void HeifReaderTest::picturesMatchLibheifsOwnColours()
{
    QFETCH(HeifFixtures::Options, options);
    QFETCH(bool, alpha);
    QFETCH(int, factor);
    const QByteArray file = HeifFixtures::encode(gradientPicture(alpha), options);
    const QImage reference = libheifRgba(file);
    QVERIFY2(!reference.isNull(), "libheif cannot read the fixture");

    const QSize box = factor == 1 ? QSize() : QSize(64 / factor, 48 / factor);
    const DecodedPicture picture = readHeif(file, box);

    QCOMPARE(picture.image.format(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // libheif repeats each colour sample where we average them, and rounds its
    // limited range and deep samples a little differently: a few levels apart.
    const QString mismatch =
        pixelMismatch(picture.image, blockAverages(reference, factor), factor == 1 ? 3 : 6);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// Pictures whose planes the reader cannot shrink as coded go through libheif's own
// RGBA, which must come out shrunk as the planes do, not at full size.
void HeifReaderTest::libheifsOwnConversionIsShrunkAsItIsCopied_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("factor");
    for (int factor : {1, 2, 3}) {
        QTest::addRow("HEIC with alpha, shrunk %d times", factor) << int(Codec::Hevc) << factor;
        QTest::addRow("AVIF with alpha, shrunk %d times", factor) << int(Codec::Av1) << factor;
    }
}

void HeifReaderTest::libheifsOwnConversionIsShrunkAsItIsCopied()
{
    QFETCH(int, codec);
    QFETCH(int, factor);
    HeifFixtures::Options options;
    options.codec = Codec(codec);
    const QByteArray file = HeifFixtures::encode(gradientPicture(true), options);
    const QImage reference = libheifRgba(file);
    QVERIFY2(!reference.isNull(), "libheif cannot read the fixture");
    const QImage rgba = reference.convertToFormat(QImage::Format_RGBA8888);

    const QImage shrunk = shrinkRgbaBytes(rgba.constBits(), rgba.bytesPerLine(), rgba.size(), false, factor);

    QCOMPARE(shrunk.format(), QImage::Format_ARGB32);
    // Colours weigh by their alpha in a block that straddles the see-through
    // corner, where the plain averages here do not: a few levels apart there.
    const QString mismatch = pixelMismatch(shrunk, blockAverages(reference, factor), factor == 1 ? 0 : 6);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// libheif 1.15 cannot write a file in another matrix or range than BT.601 in full
// range, so the formulas are checked on planes made by hand, with the colours the
// standards give.
void HeifReaderTest::ycbcrGivesTheStandardColours_data()
{
    QTest::addColumn<int>("matrix");
    QTest::addColumn<bool>("fullRange");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QList<int>>("ycbcr");
    QTest::addColumn<QRgb>("expected");
    QTest::newRow("BT.601 full range red") << 6 << true << 8 << QList<int>{76, 85, 255} << qRgb(254, 0, 0);
    QTest::newRow("BT.709 limited range red")
        << 1 << false << 8 << QList<int>{63, 102, 240} << qRgb(255, 0, 0);
    QTest::newRow("BT.709 limited range green")
        << 1 << false << 8 << QList<int>{173, 42, 26} << qRgb(0, 255, 0);
    QTest::newRow("limited range white is white")
        << 6 << false << 8 << QList<int>{235, 128, 128} << qRgb(255, 255, 255);
    QTest::newRow("limited range black is black")
        << 6 << false << 8 << QList<int>{16, 128, 128} << qRgb(0, 0, 0);
    QTest::newRow("10-bit limited range white")
        << 6 << false << 10 << QList<int>{940, 512, 512} << qRgb(255, 255, 255);
    QTest::newRow("10-bit full range mid grey")
        << 6 << true << 10 << QList<int>{512, 512, 512} << qRgb(128, 128, 128);
    QTest::newRow("planes that hold green, blue and red")
        << 0 << true << 8 << QList<int>{10, 20, 30} << qRgb(30, 10, 20);
}

void HeifReaderTest::ycbcrGivesTheStandardColours()
{
    QFETCH(int, matrix);
    QFETCH(bool, fullRange);
    QFETCH(int, bits);
    QFETCH(QList<int>, ycbcr);
    QFETCH(QRgb, expected);
    // Two by two pixels with 4:2:0 colour: one Cb and one Cr sample for all four.
    QList<quint16> wide[3];
    QList<quint8> narrow[3];
    for (int plane = 0; plane < 3; ++plane) {
        const int samples = plane == 0 ? 4 : 1;
        wide[plane] = QList<quint16>(samples, quint16(ycbcr[plane]));
        narrow[plane] = QList<quint8>(samples, quint8(ycbcr[plane]));
    }
    const auto plane = [&](int index) {
        YCbCrPlanes::Plane result;
        result.data =
            bits > 8 ? reinterpret_cast<const uchar*>(wide[index].constData()) : narrow[index].constData();
        result.stride = (index == 0 ? 2 : 1) * (bits > 8 ? 2 : 1);
        return result;
    };
    YCbCrPlanes planes;
    planes.y = plane(0);
    planes.cb = plane(1);
    planes.cr = plane(2);
    planes.width = 2;
    planes.height = 2;
    planes.bits = bits;
    planes.matrix = matrix;
    planes.fullRange = fullRange;

    for (int factor : {1, 2}) {
        const QImage rgb = shrinkToRgb(planes, factor);
        QCOMPARE(rgb.size(), QSize(2 / factor, 2 / factor));
        QVERIFY2(near(rgb.pixel(0, 0), expected, 2),
                 qPrintable(QStringLiteral("got %1, expected %2 (factor %3)")
                                .arg(describe(rgb.pixel(0, 0)), describe(expected))
                                .arg(factor)));
    }
}

void HeifReaderTest::colourDescriptionBecomesAProfile_data()
{
    QTest::addColumn<int>("primaries");
    QTest::addColumn<int>("transfer");
    QTest::addColumn<bool>("expectProfile");
    QTest::newRow("sRGB needs no profile") << 1 << 13 << false;
    QTest::newRow("unspecified is taken as sRGB") << 2 << 2 << false;
    QTest::newRow("Display P3, as iPhones write it") << 12 << 13 << true;
    QTest::newRow("sRGB primaries with a linear curve") << 1 << 8 << true;
}

void HeifReaderTest::colourDescriptionBecomesAProfile()
{
    QFETCH(int, primaries);
    QFETCH(int, transfer);
    QFETCH(bool, expectProfile);
    HeifFixtures::Options options;
    options.matrix = 6;
    options.primaries = primaries;
    options.transfer = transfer;
    options.chroma = "444";
    QImage photo(32, 32, QImage::Format_RGB32);
    photo.fill(qRgb(200, 100, 50));

    const DecodedPicture picture = readHeif(HeifFixtures::encode(photo, options));

    QCOMPARE(!picture.iccProfile.isEmpty(), expectProfile);
    if (!expectProfile)
        return;
    // Qt's own colour management, which shares no code with LittleCMS, says where
    // the colour belongs in sRGB.
    QColorSpace described(QColorSpace::SRgb);
    if (primaries == 12)
        described = QColorSpace(QColorSpace::DisplayP3);
    if (transfer == 8)
        described = QColorSpace(QColorSpace::Primaries::SRgb, QColorSpace::TransferFunction::Linear);
    const QRgb decoded = picture.image.pixel(16, 16);
    const QRgb expected = described.transformationToColorSpace(QColorSpace::SRgb).map(decoded);
    const QRgb converted = toSrgb(picture).pixel(16, 16);
    QVERIFY2(near(converted, expected, 3),
             qPrintable(QStringLiteral("%1 became %2, Qt says %3")
                            .arg(describe(decoded), describe(converted), describe(expected))));
}

void HeifReaderTest::embeddedProfileIsPassedOnAsStored()
{
    HeifFixtures::Options options;
    options.iccProfile = ColourFixtures::swappedRedGreenProfile();
    QImage photo(32, 32, QImage::Format_RGB32);
    photo.fill(qRgb(230, 20, 20));

    const DecodedPicture picture = readHeif(HeifFixtures::encode(photo, options));

    QCOMPARE(picture.iccProfile, options.iccProfile);
    const QRgb shown = toSrgb(picture).pixel(16, 16);
    QVERIFY2(qGreen(shown) > 180 && qRed(shown) < 80,
             qPrintable(QStringLiteral("red under the swapping profile came out %1").arg(describe(shown))));
}

void HeifReaderTest::refusesWhatIsNotAReadablePicture_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reasonContains");
    const QImage photo = quadrants(64, 48, photoColours);
    const QByteArray heic = HeifFixtures::encode(photo);
    HeifFixtures::Options av1;
    av1.codec = Codec::Av1;
    const QByteArray avif = HeifFixtures::encode(photo, av1);
    QByteArray garbage;
    for (int i = 0; i < 4000; ++i)
        garbage.append(char((i * 7919 + 13) % 251));

    QTest::newRow("empty") << QByteArray() << "damaged or incomplete";
    QTest::newRow("garbage") << garbage << "damaged or incomplete";
    QTest::newRow("HEIC header with garbage after it") << heic.first(32) + garbage << "damaged or incomplete";
    QTest::newRow("HEIC cut inside its boxes") << heic.first(200) << "damaged or incomplete";
    QTest::newRow("HEIC cut inside its pixels") << heic.first(heic.size() - 40) << "damaged or incomplete";
    QTest::newRow("AVIF cut inside its pixels") << avif.first(avif.size() - 40) << "damaged or incomplete";
    QTest::newRow("no primary picture") << HeifFixtures::withoutPrimary(heic) << "no main picture";
    QTest::newRow("declared 40000 by 40000 pixels")
        << HeifFixtures::withDeclaredSize(heic, QSize(40000, 40000)) << "40000 by 40000";
    QTest::newRow("declared a side beyond any limit")
        << HeifFixtures::withDeclaredSize(heic, QSize(3000000, 10)) << "far larger";
}

void HeifReaderTest::refusesWhatIsNotAReadablePicture()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reasonContains);
    try {
        const DecodedPicture picture = readHeif(file, QSize(20, 20));
        QFAIL(qPrintable(QStringLiteral("read as a %1x%2 picture")
                             .arg(picture.image.width())
                             .arg(picture.image.height())));
    } catch (const PictureError& error) {
        QVERIFY2(error.reason().contains(reasonContains), qPrintable(error.reason()));
        QVERIFY2(error.reason().endsWith(QLatin1Char('.')), qPrintable(error.reason()));
        // One sentence on one line, as a message box shows it.
        QVERIFY2(!error.reason().contains(QLatin1Char('\n')), qPrintable(error.reason()));
    }
}

void HeifReaderTest::aGridOfTilesIsOnePicture_data()
{
    QTest::addColumn<HeifFixtures::Options>("options");
    QTest::addColumn<int>("factor");
    HeifFixtures::Options deep;
    deep.bitDepth = 10;
    deep.chroma = "444";
    QTest::newRow("whole") << HeifFixtures::Options() << 1;
    QTest::newRow("shrunk 3 times") << HeifFixtures::Options() << 3;
    QTest::newRow("10 bits, 4:4:4, shrunk 2 times") << deep << 2;
}

// A phone's HEIC is a grid of tiles, decoded side by side and put together
// here: the same picture as libheif puts together, and the original where the
// coding allows.
void HeifReaderTest::aGridOfTilesIsOnePicture()
{
    QFETCH(HeifFixtures::Options, options);
    QFETCH(int, factor);
    QImage original(200, 136, QImage::Format_RGB32);
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x)
            original.setPixel(x, y, qRgb(30 + x, 220 - y, 60 + (x + y) / 2));
    // 4 by 3 tiles of 64 pixels, the last column and row cut by the grid's size.
    const QByteArray file = HeifFixtures::encodeGrid(original, 64, options);
    const QImage reference = libheifRgba(file, 0);
    QCOMPARE(reference.size(), original.size());
    const QString placed = pixelMismatch(reference, original, 12);
    QVERIFY2(placed.isEmpty(), qPrintable("tiles out of place: " + placed));

    // Every tile is one libde265 takes.
    const std::optional<HevcGrid> grid = HeifBoxes(file).hevcGrid(1);
    QVERIFY(grid);
    QCOMPARE(grid->rows, 3);
    QCOMPARE(grid->columns, 4);
    QCOMPARE(grid->streams.size(), 12);
    QCOMPARE(grid->places, (QList<qsizetype>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    QCOMPARE(grid->tileSize, QSize(64, 64));
    QCOMPARE(grid->size, original.size());
    const std::unique_ptr<HevcDecoder::Picture> planes = HevcDecoder::decodeGrid(*grid);
    QVERIFY2(planes, "libde265 gave no picture");
    QCOMPARE(planes->planes().bits, options.bitDepth);

    const QSize box = factor == 1 ? QSize() : original.size() / factor;
    const DecodedPicture picture = readHeif(file, box);
    QCOMPARE(picture.storedSize, original.size());
    // Shrunk by as many whole blocks as the planes allow and still cover the box.
    const int shrunkBy = (original.width() + picture.image.width() - 1) / picture.image.width();
    QVERIFY(shrunkBy >= 1 && shrunkBy <= factor);
    QVERIFY(picture.image.width() >= box.width() && picture.image.height() >= box.height());
    const QString mismatch =
        pixelMismatch(picture.image, blockAverages(reference, shrunkBy), factor == 1 ? 3 : 6);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    const DecodedPicture libheif = readHeif(file, box, HevcDecoding::LibheifOnly);
    QCOMPARE(picture.image.size(), libheif.image.size());
    QCOMPARE(picture.image.format(), libheif.image.format());
    const QString apart = pixelMismatch(picture.image, libheif.image, 3);
    QVERIFY2(apart.isEmpty(), qPrintable("unlike libheif's: " + apart));
}

void HeifReaderTest::derivedCanvasesAreFoundThroughEveryReference_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<std::optional<QSize>>("largest"); // of the canvases item 1 is made on
    const QByteArray tile = "hvc1";
    const auto grid = [](QSize canvas) { return canvasData("grid", canvas); };
    const auto overlay = [](QSize canvas) { return canvasData("iovl", canvas); };
    QTest::newRow("a coded picture: no canvas")
        << heifWithItems({{1, tile, {}, {}}}) << std::optional<QSize>();
    QTest::newRow("a grid of one tile")
        << heifWithItems({{1, "grid", grid({64, 48}), {2}}, {2, tile, {}, {}}})
        << std::optional(QSize(64, 48));
    QTest::newRow("a grid with 32-bit sides")
        << heifWithItems({{1, "grid", grid({70000, 50000}), {2}}, {2, tile, {}, {}}})
        << std::optional(QSize(70000, 50000));
    QTest::newRow("a grid whose tile is a larger overlay")
        << heifWithItems({{1, "grid", grid({64, 48}), {2}},
                          {2, "iovl", overlay({30000, 30000}), {3}},
                          {3, tile, {}, {}}})
        << std::optional(QSize(30000, 30000));
    QTest::newRow("an identity item showing a grid")
        << heifWithItems({{1, "iden", {}, {2}}, {2, "grid", grid({5000, 4000}), {3}}, {3, tile, {}, {}}})
        << std::optional(QSize(5000, 4000));
    QTest::newRow("grids made from each other")
        << heifWithItems({{1, "grid", grid({64, 48}), {2}}, {2, "grid", grid({128, 96}), {1}}})
        << std::optional(QSize(128, 96));
    QTest::newRow("a grid whose data is cut short")
        << heifWithItems({{1, "grid", grid({64, 48}).left(5), {2}}, {2, tile, {}, {}}})
        << std::optional(QSize());
    // libheif decodes a picture's alpha with it, on a canvas of the alpha's own.
    QTest::newRow("a coded picture whose alpha is a large grid")
        << heifWithItems({{1, tile, {}, {}}, {2, "grid", grid({60000, 60000}), {3}}, {3, tile, {}, {}}},
                         {{2, 1}})
        << std::optional(QSize(60000, 60000));
    QTest::newRow("a grid whose alpha is a larger overlay")
        << heifWithItems({{1, "grid", grid({64, 48}), {2}},
                          {2, tile, {}, {}},
                          {3, "iovl", overlay({30000, 30000}), {4}},
                          {4, tile, {}, {}}},
                         {{3, 1}})
        << std::optional(QSize(30000, 30000));
    QTest::newRow("an identity item showing a coded picture whose alpha is a large grid")
        << heifWithItems({{1, "iden", {}, {2}},
                          {2, tile, {}, {}},
                          {3, "grid", grid({60000, 60000}), {4}},
                          {4, tile, {}, {}}},
                         {{3, 2}})
        << std::optional(QSize(60000, 60000));
    // Another item's canvas is no concern of the picture's.
    QTest::newRow("a large grid the picture is not made from")
        << heifWithItems(
               {{1, "grid", grid({64, 48}), {3}}, {2, "grid", grid({60000, 60000}), {3}}, {3, tile, {}, {}}})
        << std::optional(QSize(64, 48));
}

void HeifReaderTest::derivedCanvasesAreFoundThroughEveryReference()
{
    QFETCH(QByteArray, file);
    QFETCH(std::optional<QSize>, largest);
    const std::optional<QSize> found = HeifBoxes(file).largestCanvas(1);
    QCOMPARE(found.has_value(), largest.has_value());
    if (largest)
        QCOMPARE(*found, *largest);
}

// A grid's places are laid out by the tiles' declared size: tiles that would
// start outside the picture have nowhere to go. libde265 decodes a grid only
// where every tile starts inside it; libheif decides on any other.
void HeifReaderTest::gridTilesMustStartInsideThePicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("direct"); // whether libde265 decodes it
    QTest::newRow("1 by 3 tiles of 64 on 100 by 64: the third starts outside")
        << QSize(100, 64) << 1 << 3 << false;
    QTest::newRow("2 by 3 tiles on 100 by 100: the last column lies wholly outside")
        << QSize(100, 100) << 2 << 3 << false;
    QTest::newRow("3 by 1 tiles on 64 by 100: the last row starts outside")
        << QSize(64, 100) << 3 << 1 << false;
    QTest::newRow("1 by 3 tiles on 128 by 64: the third starts on the right edge")
        << QSize(128, 64) << 1 << 3 << false;
    QTest::newRow("3 by 1 tiles on 64 by 128: the third starts on the bottom edge")
        << QSize(64, 128) << 3 << 1 << false;
    QTest::newRow("1 by 2 tiles on 65 by 64: the second starts on the last column")
        << QSize(65, 64) << 1 << 2 << true;
    QTest::newRow("2 by 2 tiles on 100 by 100: the last row and column cut")
        << QSize(100, 100) << 2 << 2 << true;
    QTest::newRow("2 by 2 tiles on 128 by 128: every tile whole") << QSize(128, 128) << 2 << 2 << true;
}

void HeifReaderTest::gridTilesMustStartInsideThePicture()
{
    QFETCH(QSize, size);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(bool, direct);
    HeifFixtures::Layout layout = HeifFixtures::gridLayout(smoothPicture(columns * 64, rows * 64), 64);
    layout.size = size;
    const QByteArray file = HeifFixtures::write(layout);

    HeifRoad road = HeifRoad::Libheif;
    const Outcome ours = outcomeOf(file, HevcDecoding::Fastest, &road);
    const Outcome libheif = outcomeOf(file, HevcDecoding::LibheifOnly);
    QCOMPARE(HeifBoxes(file).hevcGrid(1).has_value(), direct);
    QCOMPARE(road, direct ? HeifRoad::Libde265 : HeifRoad::Libheif);
    QCOMPARE(ours.picture.image.size(), size);
    const QString mismatch = outcomeMismatch(ours, libheif);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// The decoder lays out only what it is given: a grid whose tiles would start
// outside its picture, however it was made, is not decoded.
void HeifReaderTest::gridsNotLaidOutWholeAreNotDecoded()
{
    HeifFixtures::Layout layout = HeifFixtures::gridLayout(smoothPicture(100, 64), 64);
    const QByteArray file = HeifFixtures::write(layout);
    const std::optional<HevcGrid> whole = HeifBoxes(file).hevcGrid(1);
    QVERIFY(whole);
    QVERIFY(HevcDecoder::decodeGrid(*whole));

    HevcGrid threeColumns = *whole;
    threeColumns.columns = 3;
    threeColumns.places = {0, 1, 1};
    QVERIFY(!threeColumns.isLaidOutWhole());
    QVERIFY(!HevcDecoder::decodeGrid(threeColumns));
    HevcGrid placeOfNoTile = *whole;
    placeOfNoTile.places = {0, 2};
    QVERIFY(!placeOfNoTile.isLaidOutWhole());
    QVERIFY(!HevcDecoder::decodeGrid(placeOfNoTile));
    HevcGrid morePlacesThanTiles = *whole;
    morePlacesThanTiles.places = {0, 1, 0};
    QVERIFY(!morePlacesThanTiles.isLaidOutWhole());
    QVERIFY(!HevcDecoder::decodeGrid(morePlacesThanTiles));
}

void HeifReaderTest::aTileShownInManyPlacesIsKeptOnce_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("direct");
    QTest::newRow("one tile in the 4 places of a 128 by 128 picture") << QSize(128, 128) << 2 << 2 << true;
    QTest::newRow("one tile in the 6 places of a 150 by 100 picture, cut at its edges")
        << QSize(150, 100) << 2 << 3 << true;
    QTest::newRow("one tile in 256 places of a 64 by 64 picture: more than it holds")
        << QSize(64, 64) << 16 << 16 << false;
}

// A grid may name one tile item in many places: it is decoded once and put in
// each, with the tile's data read where it lies in the file.
void HeifReaderTest::aTileShownInManyPlacesIsKeptOnce()
{
    QFETCH(QSize, size);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(bool, direct);
    HeifFixtures::Layout layout = HeifFixtures::gridLayout(smoothPicture(64, 64), 64);
    layout.size = size;
    layout.rows = rows;
    layout.columns = columns;
    layout.places = QList<int>(rows * columns, 0);
    const QByteArray file = HeifFixtures::write(layout);

    const std::optional<HevcGrid> grid = HeifBoxes(file).hevcGrid(1);
    QCOMPARE(grid.has_value(), direct);
    if (grid) {
        QCOMPARE(grid->streams.size(), 1);
        QCOMPARE(grid->places, QList<qsizetype>(rows * columns, 0));
        const QByteArrayView data = grid->streams[0].data();
        QVERIFY2(data.data() >= file.constData() &&
                     data.data() + data.size() <= file.constData() + file.size(),
                 "the tile's data is a copy");
    }
    HeifRoad road = HeifRoad::Libheif;
    const Outcome ours = outcomeOf(file, HevcDecoding::Fastest, &road);
    const Outcome libheif = outcomeOf(file, HevcDecoding::LibheifOnly);
    QCOMPARE(road, direct ? HeifRoad::Libde265 : HeifRoad::Libheif);
    QCOMPARE(ours.picture.image.size(), size);
    const QString mismatch = outcomeMismatch(ours, libheif);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// One tile named in every place of a grid whose picture is one tile: each
// place asked for a copy of the tile's stream, 255 GiB for a file of 4 MB whose
// tile carries 4 MiB of filler.
void HeifReaderTest::aGridOfMoreTilesThanItsPictureHoldsIsLeftToLibheif()
{
    HeifFixtures::Layout layout = HeifFixtures::gridLayout(smoothPicture(64, 64), 64);
    layout.tiles[0].data += HeifFixtures::fillerUnit(4096);
    layout.rows = 255;
    layout.columns = 256;
    layout.places = QList<int>(255 * 256, 0);
    const QByteArray file = HeifFixtures::write(layout);

    QVERIFY2(!HeifBoxes(file).hevcGrid(1),
             "a grid of 65,280 places on a picture of one tile is decoded directly");
}

// Tile items of their own whose data is one and the same part of the file: the
// file may not be read more times over than it has tiles of its own.
void HeifReaderTest::tileItemsSharingTheirDataAreLeftToLibheif()
{
    HeifFixtures::Layout layout = HeifFixtures::gridLayout(smoothPicture(64, 64), 64);
    layout.tiles[0].data += HeifFixtures::fillerUnit(64 * 1024);
    layout.tiles = QList<HeifFixtures::CodedPicture>(4, layout.tiles[0]);
    layout.size = QSize(128, 128);
    layout.rows = layout.columns = 2;
    layout.places = {0, 1, 2, 3};
    layout.equalDataOnce = true;
    const QByteArray file = HeifFixtures::write(layout);
    QVERIFY(file.size() < 2 * 64 * 1024);

    QVERIFY2(!HeifBoxes(file).hevcGrid(1), "four tiles' data read from one place is decoded directly");
    HeifRoad road = HeifRoad::Libde265;
    const Outcome ours = outcomeOf(file, HevcDecoding::Fastest, &road);
    const Outcome libheif = outcomeOf(file, HevcDecoding::LibheifOnly);
    QCOMPARE(road, HeifRoad::Libheif);
    QCOMPARE(ours.refusal, libheif.refusal);
    QCOMPARE(ours.picture.image, libheif.picture.image);
    // Stored apart, the same tiles are decoded directly.
    layout.equalDataOnce = false;
    QVERIFY(HeifBoxes(HeifFixtures::write(layout)).hevcGrid(1));
}

void HeifReaderTest::tilesLibde265CannotPutTogetherAreLeftToLibheif_data()
{
    QTest::addColumn<int>("tile"); // the one coded otherwise, row after row
    QTest::addColumn<HeifFixtures::Options>("options");
    QTest::addColumn<bool>("missing"); // its coded picture is left out
    HeifFixtures::Options tenBits;
    tenBits.bitDepth = 10;
    HeifFixtures::Options full444;
    full444.chroma = "444";
    QTest::newRow("a tile of 10 bits among tiles of 8") << 4 << tenBits << false;
    QTest::newRow("a tile in 4:4:4 among tiles in 4:2:0") << 2 << full444 << false;
    QTest::newRow("a first tile of 10 bits") << 0 << tenBits << false;
    QTest::newRow("a tile whose coded picture libde265 cannot find") << 3 << HeifFixtures::Options() << true;
    QTest::newRow("a first tile whose coded picture libde265 cannot find")
        << 0 << HeifFixtures::Options() << true;
}

// The planes of a grid hold one depth and one chroma, the first tile's; a tile
// coded otherwise, or one libde265 gives no picture for, leaves the whole grid
// to libheif, which converts each tile on its own.
void HeifReaderTest::tilesLibde265CannotPutTogetherAreLeftToLibheif()
{
    QFETCH(int, tile);
    QFETCH(HeifFixtures::Options, options);
    QFETCH(bool, missing);
    const QImage picture = smoothPicture(192, 128);
    HeifFixtures::Layout layout = HeifFixtures::gridLayout(picture, 64);
    const QImage block = picture.copy(tile % 3 * 64, tile / 3 * 64, 64, 64);
    layout.tiles[tile] = HeifFixtures::codePicture(block, options);
    if (missing) // nothing but filler where the picture was
        layout.tiles[tile].data = HeifFixtures::fillerUnit(64);
    const QByteArray file = HeifFixtures::write(layout);

    const std::optional<HevcGrid> grid = HeifBoxes(file).hevcGrid(1);
    QVERIFY(grid);
    QVERIFY(!HevcDecoder::decodeGrid(*grid));
    HeifRoad road = HeifRoad::Libde265;
    const Outcome ours = outcomeOf(file, HevcDecoding::Fastest, &road);
    const Outcome libheif = outcomeOf(file, HevcDecoding::LibheifOnly);
    QCOMPARE(road, HeifRoad::Libheif);
    QCOMPARE(ours.refusal, libheif.refusal);
    QCOMPARE(ours.picture.image, libheif.picture.image);
}

void HeifReaderTest::turnsAndMirrorsFoldIntoOneOrientation_data()
{
    QTest::addColumn<QList<QByteArray>>("transforms");
    QTest::addColumn<int>("orientation"); // EXIF's, as the loader turns every format's pictures
    QTest::addColumn<bool>("libheifShowsIt");
    using HeifFixtures::mirror;
    using HeifFixtures::rotation;
    QTest::newRow("none") << QList<QByteArray>{} << 1 << true;
    QTest::newRow("no turn at all") << QList<QByteArray>{rotation(0)} << 1 << true;
    QTest::newRow("a quarter turn anticlockwise") << QList<QByteArray>{rotation(1)} << 8 << true;
    QTest::newRow("a half turn") << QList<QByteArray>{rotation(2)} << 3 << true;
    QTest::newRow("three quarter turns anticlockwise") << QList<QByteArray>{rotation(3)} << 6 << true;
    QTest::newRow("left and right swapped") << QList<QByteArray>{mirror(1)} << 2 << true;
    QTest::newRow("top and bottom swapped") << QList<QByteArray>{mirror(0)} << 4 << true;
    QTest::newRow("a quarter turn, then top and bottom swapped")
        << QList<QByteArray>{rotation(1), mirror(0)} << 5 << true;
    QTest::newRow("a quarter turn, then left and right swapped")
        << QList<QByteArray>{rotation(1), mirror(1)} << 7 << true;
    QTest::newRow("a half turn, then top and bottom swapped")
        << QList<QByteArray>{rotation(2), mirror(0)} << 2 << true;
    QTest::newRow("a half turn, then left and right swapped")
        << QList<QByteArray>{rotation(2), mirror(1)} << 4 << true;
    QTest::newRow("three quarter turns, then top and bottom swapped")
        << QList<QByteArray>{rotation(3), mirror(0)} << 7 << true;
    QTest::newRow("three quarter turns, then left and right swapped")
        << QList<QByteArray>{rotation(3), mirror(1)} << 5 << true;
    QTest::newRow("left and right swapped, then a quarter turn")
        << QList<QByteArray>{mirror(1), rotation(1)} << 5 << true;
    QTest::newRow("top and bottom swapped, then a quarter turn")
        << QList<QByteArray>{mirror(0), rotation(1)} << 7 << true;
    // libheif 1.15 refuses more than one property of a kind; the reader too.
    QTest::newRow("two turns: refused") << QList<QByteArray>{rotation(1), rotation(3)} << 1 << false;
    QTest::newRow("mirrored both ways: refused") << QList<QByteArray>{mirror(1), mirror(0)} << 3 << false;
}

// libheif turns and mirrors a picture as its 'irot' and 'imir' properties
// say, in their order; the reader hands them back as the one EXIF orientation
// they amount to, which the loader applies as it does for every format.
void HeifReaderTest::turnsAndMirrorsFoldIntoOneOrientation()
{
    QFETCH(QList<QByteArray>, transforms);
    QFETCH(int, orientation);
    QFETCH(bool, libheifShowsIt);
    const QImage photo = quadrants(96, 64, photoColours);
    for (const bool grid : {false, true}) {
        HeifFixtures::Layout layout = HeifFixtures::gridLayout(photo, 64);
        if (!grid) {
            layout = HeifFixtures::Layout();
            layout.grid = false;
            layout.tiles = {HeifFixtures::codePicture(photo)};
        }
        layout.primaryProperties = transforms;
        const QByteArray file = HeifFixtures::write(layout);
        const std::optional<int> folded = HeifBoxes(file).orientation(1);
        QCOMPARE(folded.has_value(), !transforms.isEmpty());
        QCOMPARE(folded.value_or(1), orientation);
        const QImage shown = libheifRgba(file);
        if (!libheifShowsIt) {
            QVERIFY(shown.isNull());
            QVERIFY_THROWS_EXCEPTION(PictureError, readHeif(file));
            continue;
        }
        QVERIFY2(!shown.isNull(), "libheif cannot read the fixture");

        QCOMPARE(readHeif(file).orientation, orientation);
        const QImage ours = decodePicture(file);
        QCOMPARE(ours.size(), shown.size());
        const QString mismatch = quadrantMismatch(quadrantsOf(ours), quadrantsOf(shown));
        QVERIFY2(mismatch.isEmpty(),
                 qPrintable(QStringLiteral("%1: %2").arg(grid ? "grid" : "one picture", mismatch)));
    }
}

void HeifReaderTest::phonePicturesAreDecodedDirectly_data()
{
    QTest::addColumn<QList<QByteArray>>("properties"); // of the primary picture
    QTest::addColumn<QByteArray>("auxiliaryKind");
    QTest::addColumn<bool>("direct");
    using HeifFixtures::mirror;
    using HeifFixtures::rotation;
    // A crop: the clean aperture, 100 by 60 pixels in the middle.
    QByteArray clap;
    for (const quint32 value : {100u, 1u, 60u, 1u, 0u, 1u, 0u, 1u}) {
        char bytes[4];
        qToBigEndian(value, bytes);
        clap.append(bytes, 4);
    }
    clap = QByteArray("\0\0\0(clap", 8) + clap; // 40 bytes
    QTest::newRow("turned, with a depth map")
        << QList<QByteArray>{rotation(3)} << QByteArray(HeifFixtures::depthMap) << true;
    QTest::newRow("turned and mirrored, with an HDR gain map")
        << QList<QByteArray>{rotation(1), mirror(0)} << QByteArray(HeifFixtures::hdrGainMap) << true;
    QTest::newRow("with an alpha plane: libheif's")
        << QList<QByteArray>{} << QByteArray(HeifFixtures::alphaPlane) << false;
    QTest::newRow("cropped and turned: libheif's")
        << QList<QByteArray>{clap, rotation(1)} << QByteArray() << false;
}

// As phones write their photos: a grid of tiles turned as the camera was held,
// with pictures beside it that are not its own planes (a depth map, an HDR gain
// map), which libheif leaves alone when it decodes the picture.
void HeifReaderTest::phonePicturesAreDecodedDirectly()
{
    QFETCH(QList<QByteArray>, properties);
    QFETCH(QByteArray, auxiliaryKind);
    QFETCH(bool, direct);
    const QImage photo = smoothPicture(160, 100);
    HeifFixtures::Layout layout = HeifFixtures::gridLayout(photo, 64);
    layout.primaryProperties = properties;
    layout.auxiliaryKind = auxiliaryKind;
    layout.auxiliary =
        HeifFixtures::codePicture(smoothPicture(160, 100).convertToFormat(QImage::Format_Grayscale8));
    const QByteArray file = HeifFixtures::write(layout);

    QCOMPARE(HeifBoxes(file).hevcGrid(1).has_value(), direct);
    HeifRoad road = HeifRoad::Libheif;
    const Outcome ours = outcomeOf(file, HevcDecoding::Fastest, &road);
    const Outcome libheif = outcomeOf(file, HevcDecoding::LibheifOnly);
    QCOMPARE(road, direct ? HeifRoad::Libde265 : HeifRoad::Libheif);
    QVERIFY2(ours.refusal.isEmpty(), qPrintable(ours.refusal));
    const QString mismatch = outcomeMismatch(ours, libheif);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // As libheif itself shows it.
    const QImage shown = libheifRgba(file);
    const QImage loaded = decodePicture(file);
    const QString apart = pixelMismatch(loaded, shown, 3);
    QVERIFY2(apart.isEmpty(), qPrintable("unlike libheif's: " + apart));
}

QTEST_GUILESS_MAIN(HeifReaderTest)
#include "HeifReaderTest.moc"
