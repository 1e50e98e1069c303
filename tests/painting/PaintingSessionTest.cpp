#include "tests/support/TestImages.h"
#include "tests/support/TestSupport.h"
#include "tests/support/painting/PaintingChecks.h"

#include "imaging/PictureFiles.h"
#include "imaging/bmp/BmpWriter.h"
#include "painting/PaintingSession.h"
#include "painting/TemplateCatalogue.h"
#include "painting/TemplateImages.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace PaintingChecks;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

const PaintingTemplate& byCaption(const char* caption)
{
    return *TemplateCatalogue::byCaption(QLatin1String(caption)).front();
}

void allTemplateRows()
{
    QTest::addColumn<int>("option");
    for (const PaintingTemplate& record : TemplateCatalogue::all())
        QTest::newRow(record.ChooserCaption) << record.ChooserOption;
}

} // namespace

// What painting does, without any window: the same session serves the editor
// and the batch command.
class PaintingSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void startsWithTheBuiltInPictures_data() { allTemplateRows(); }
    void startsWithTheBuiltInPictures();
    void createWithTheDefaultImagesChangesOnlyTheCanvas_data() { allTemplateRows(); }
    void createWithTheDefaultImagesChangesOnlyTheCanvas();
    void openedImageIsStretchedAndShearedOntoTheSprite_data() { allTemplateRows(); }
    void openedImageIsStretchedAndShearedOntoTheSprite();
    void aNewImageReplacesTheOldPaintingExactly();
    void aNewPictureRepaintsAPaintingThatExists_data();
    void aNewPictureRepaintsAPaintingThatExists();
    void aFitIsMadeFromThePictureAsOpened_data();
    void aFitIsMadeFromThePictureAsOpened();
    void clearRestoresTheSpritesAndKeepsTheSources();
    void eachTwoPartSaveWritesOnlyItsOwnBox();
    void flowersWithOnlyTheTopBoxOpened();
    void aFailedSaveKeepsTheOldFile();
    void bothSpritesUnderOneNameAreRefusedBeforeAnyIsWritten_data();
    void bothSpritesUnderOneNameAreRefusedBeforeAnyIsWritten();
    void aLinkNamedAsASpriteIsReplacedNotWrittenThrough_data();
    void aLinkNamedAsASpriteIsReplacedNotWrittenThrough();
    void aSpriteOfTheUsersOwnKeepsItsFrame();
    void cropToFillShowsTheMiddleOfThePhoto();
    void theClosestCropShowsThePhotoPixelForPixel_data();
    void theClosestCropShowsThePhotoPixelForPixel();
    void aCropDecodesThePhotoWholeOnlyForACloserZoom();
    void movingTheCropRepaintsOnceThePaintingIsMade();
    void aPictureWithoutAFileCropsToo();
    void aPreviewShowsInTheBoxAloneAndGoesAsItCame_data();
    void aPreviewShowsInTheBoxAloneAndGoesAsItCame();
    void theBuiltInSpriteComesBack();
    void spritesThatAreNoSpritesAreRefused_data();
    void spritesThatAreNoSpritesAreRefused();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_photo;
};

void PaintingSessionTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_photo = m_dir->filePath(QStringLiteral("photo.jpg"));
    QVERIFY(testPhoto(640, 480).save(m_photo, "JPEG", 92));
}

void PaintingSessionTest::startsWithTheBuiltInPictures()
{
    QFETCH(int, option);
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(option);
    const PaintingSession session(record);
    for (int i = 0; i < int(record.SourceBoxes.size()); ++i) {
        QCOMPARE(session.source(i).clientSize(),
                 QSize(record.SourceBoxes[i].Width, record.SourceBoxes[i].Height));
        QCOMPARE(session.source(i).Image(), TemplateImages::sourceImage(record));
        QCOMPARE(session.source(i).backColour(), qRgb(224, 224, 224));
    }
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d)
        QCOMPARE(session.destination(d).Image(), TemplateImages::sprite(record, d));
    QVERIFY(!session.painted());
}

void PaintingSessionTest::createWithTheDefaultImagesChangesOnlyTheCanvas()
{
    QFETCH(int, option);
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(option);
    PaintingSession session(record);
    session.createPainting();
    QVERIFY(session.painted());
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
        const QSet<QPair<int, int>> canvas = canvasOf(record, d);
        for (const auto& pixel :
             changedPixels(TemplateImages::sprite(record, d), session.destination(d).Image()))
            QVERIFY2(canvas.contains(pixel), qPrintable(QStringLiteral("changed outside the canvas at %1, %2")
                                                            .arg(pixel.first)
                                                            .arg(pixel.second)));
    }
    // The sprites' canvases hold the default paintings in palette colours, most
    // of them exactly; so what shows the painting was made is that every canvas
    // pixel now has the colour of the source pixel that lands on it.
    QCOMPARE(paintingMismatch(session, {}, TemplateImages::sourceImage(record)), QString());
}

void PaintingSessionTest::openedImageIsStretchedAndShearedOntoTheSprite()
{
    QFETCH(int, option);
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(option);
    PaintingSession session(record);
    const int opened = session.sourceIndex(QStringLiteral("Picture2")); // present in every layout
    const SourceBox& box = record.SourceBoxes[opened];
    const QString photo = m_dir->filePath(QStringLiteral("fixture.bmp"));
    QVERIFY(doubledFixture(QSize(box.Width, box.Height)).save(photo, "BMP"));

    session.openImage(opened, photo);
    const QImage source = session.source(opened).Image();
    QCOMPARE(source.size(), QSize(box.Width, box.Height));
    for (int y = 0; y < box.Height; ++y)
        for (int x = 0; x < box.Width; ++x)
            QCOMPARE(source.pixel(x, y), fixtureColour(x, y));

    session.createPainting();
    QCOMPARE(paintingMismatch(session, {{QLatin1String(box.BoxName), source}},
                              TemplateImages::sourceImage(record)),
             QString());
}

void PaintingSessionTest::aNewImageReplacesTheOldPaintingExactly()
{
    const QString second = m_dir->filePath(QStringLiteral("second.bmp"));
    QVERIFY(testPhoto(300, 500).mirrored(true, false).save(second, "BMP"));

    PaintingSession session(byCaption("Castle 5")); // two tiles
    session.openImage(0, m_photo);
    session.createPainting();
    const QImage firstTile = session.destination(0).Image();
    session.createPainting(); // again, unchanged source: the same picture
    QCOMPARE(session.destination(0).Image(), firstTile);
    session.openImage(0, second);
    session.createPainting();

    PaintingSession fresh(byCaption("Castle 5")); // only ever saw the second image
    fresh.openImage(0, second);
    fresh.createPainting();
    for (int d = 0; d < 2; ++d)
        QCOMPARE(session.destination(d).Image(), fresh.destination(d).Image());
    QVERIFY(session.destination(0).Image() != firstTile);
}

// Once a painting exists, it follows every change of a source box at once, as
// it follows a change of the crop: what is saved is what the boxes show.
void PaintingSessionTest::aNewPictureRepaintsAPaintingThatExists_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("an opened file") << true;
    QTest::newRow("a pasted or dropped picture") << false;
}

void PaintingSessionTest::aNewPictureRepaintsAPaintingThatExists()
{
    QFETCH(bool, fromFile);
    const QImage second = testPhoto(300, 500).mirrored(true, false);
    const QString secondFile = m_dir->filePath(QStringLiteral("second.bmp"));
    QVERIFY(second.save(secondFile, "BMP"));
    const auto open = [&](PaintingSession& session) {
        if (fromFile)
            session.openImage(0, secondFile);
        else
            session.openPicture(0, second);
    };

    // Before any painting, a new picture paints nothing.
    PaintingSession unpainted(byCaption("Castle 5"));
    open(unpainted);
    for (int d = 0; d < 2; ++d)
        QCOMPARE(unpainted.destination(d).Image(), TemplateImages::sprite(byCaption("Castle 5"), d));

    PaintingSession session(byCaption("Castle 5"));
    session.openImage(0, m_photo);
    session.createPainting();
    const QImage firstTile = session.destination(0).Image();
    open(session);
    PaintingSession fresh(byCaption("Castle 5")); // only ever saw the second picture
    open(fresh);
    fresh.createPainting();
    for (int d = 0; d < 2; ++d)
        QCOMPARE(session.destination(d).Image(), fresh.destination(d).Image());
    QVERIFY(session.destination(0).Image() != firstTile);
}

// Switching between Stretch and Crop works from the picture as it was read: a
// photo replaced or deleted since changes nothing.
void PaintingSessionTest::aFitIsMadeFromThePictureAsOpened_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("the file replaced by another photo") << false;
    QTest::newRow("the file deleted") << true;
}

void PaintingSessionTest::aFitIsMadeFromThePictureAsOpened()
{
    QFETCH(bool, deleted);
    const PaintingTemplate& record = byCaption("Still Life Fruit");
    const QString photo = m_dir->filePath(QStringLiteral("bands.png"));
    QVERIFY(threeBands(330, 354).save(photo, "PNG"));
    const QString kept = m_dir->filePath(QStringLiteral("kept.png"));
    QVERIFY(QFile::copy(photo, kept));
    PaintingSession session(record);
    session.openImage(0, photo);
    const QImage stretched = session.source(0).Image();
    PaintingSession unchanged(record); // the same photo, whose file stays as it was
    unchanged.openImage(0, kept);
    unchanged.setFit(0, PaintingSession::Fit::Crop);

    if (deleted) {
        QVERIFY(QFile::remove(photo));
    } else {
        QImage other(330, 354, QImage::Format_RGB32);
        other.fill(Qt::magenta);
        QVERIFY(other.save(photo, "PNG"));
    }
    session.setFit(0, PaintingSession::Fit::Crop);
    QCOMPARE(session.source(0).Image(), unchanged.source(0).Image());

    session.setFit(0, PaintingSession::Fit::Stretch);
    QCOMPARE(session.source(0).Image(), stretched);
}

void PaintingSessionTest::clearRestoresTheSpritesAndKeepsTheSources()
{
    const PaintingTemplate& record = byCaption("Still Life Fruit");
    PaintingSession session(record);
    session.openImage(0, m_photo);
    session.createPainting();
    const QImage opened = session.source(0).Image();
    session.clearPainting();
    QVERIFY(!session.painted());
    QCOMPARE(session.source(0).Image(), opened);
    const QString target = m_dir->filePath(QLatin1String(record.DestinationBoxes[0].DefaultFileName));
    session.savePainting(0, target);
    QCOMPARE(readFile(target), encodeBmp24(TemplateImages::sprite(record, 0)));

    // Create after Clear paints the opened image again.
    session.createPainting();
    QCOMPARE(paintingMismatch(session, {{"Picture2", opened}}, {}), QString());
}

void PaintingSessionTest::eachTwoPartSaveWritesOnlyItsOwnBox()
{
    PaintingSession session(byCaption("Mondrian"));
    session.openImage(0, m_photo);
    session.createPainting();
    const QString first = m_dir->filePath(QStringLiteral("tile-1_large_front_p.bmp"));
    const QString second = m_dir->filePath(QStringLiteral("tile-2_large_front_p.bmp"));
    session.savePainting(1, second);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             QStringList({"photo.jpg", "tile-2_large_front_p.bmp"}));
    session.savePainting(0, first);
    QCOMPARE(readFile(first), encodeBmp24(session.destination(0).Image()));
    QCOMPARE(readFile(second), encodeBmp24(session.destination(1).Image()));
    QVERIFY(readFile(first) != readFile(second));

    session.clearPainting(); // both tiles
    QCOMPARE(session.destination(0).Image(), TemplateImages::sprite(session.record(), 0));
    QCOMPARE(session.destination(1).Image(), TemplateImages::sprite(session.record(), 1));
}

void PaintingSessionTest::flowersWithOnlyTheTopBoxOpened()
{
    const PaintingTemplate& record = byCaption("Flowers");
    PaintingSession session(record);
    const int top = session.sourceIndex(QStringLiteral("Picture3"));
    QCOMPARE(top, 0); // the record lists the boxes top to bottom
    session.openImage(top, m_photo);
    session.createPainting();

    const QImage defaults = TemplateImages::sourceImage(record);
    QCOMPARE(session.source(QStringLiteral("Picture2")).Image(), defaults);
    QCOMPARE(session.source(QStringLiteral("Picture4")).Image(), defaults);
    QCOMPARE(paintingMismatch(session, {{"Picture3", session.source(top).Image()}}, defaults), QString());
    // The top frame shows the user's red quarter: source pixel (2, 12) lands on (31, 140).
    QVERIFY(qRed(session.destination(0).Image().pixel(31, 140)) > 150);
}

void PaintingSessionTest::aFailedSaveKeepsTheOldFile()
{
    if (!TestSupport::FileSizeLimit::available())
        QSKIP("only Unix limits how large a file may grow, as a full disk would");
    PaintingSession session(byCaption("Warhol"));
    session.openImage(0, m_photo);
    session.createPainting();
    const QString target = m_dir->filePath(QStringLiteral("Warhol_large_front_p.bmp"));
    QVERIFY(writeFile(target, "the sprite the outside tool exported"));
    try {
        const TestSupport::FileSizeLimit fullDisk(1000);
        session.savePainting(0, target);
        QFAIL("the save must fail");
    } catch (const PictureError& error) {
        QVERIFY2(error.reason().contains(QStringLiteral("File too large")), qPrintable(error.reason()));
    }
    QCOMPARE(readFile(target), QByteArray("the sprite the outside tool exported"));
}

void PaintingSessionTest::bothSpritesUnderOneNameAreRefusedBeforeAnyIsWritten_data()
{
    QTest::addColumn<QString>("second"); // the first is "sprite.bmp", there already
    QTest::newRow("the same name") << "sprite.bmp";
    QTest::newRow("the same file by another path") << "sub/../sprite.bmp";
#ifdef Q_OS_UNIX
    // A save replaces a name: a link to the file's folder reaches the same name.
    QTest::newRow("the same file through a link to its folder") << "folder link/sprite.bmp";
#endif
}

void PaintingSessionTest::bothSpritesUnderOneNameAreRefusedBeforeAnyIsWritten()
{
    QFETCH(QString, second);
    PaintingSession session(byCaption("Mondrian"));
    session.openImage(0, m_photo);
    session.createPainting();
    const QString first = m_dir->filePath(QStringLiteral("sprite.bmp"));
    QVERIFY(writeFile(first, "the sprite the outside tool exported"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
#ifdef Q_OS_UNIX
    QVERIFY(QFile::link(m_dir->path(), m_dir->filePath(QStringLiteral("folder link"))));
#endif
    try {
        session.savePaintings({{0, first}, {1, m_dir->filePath(second)}});
        QFAIL("both sprites were saved into one file");
    } catch (const PictureError& error) {
        QVERIFY2(error.reason().startsWith(QStringLiteral("Two sprites")), qPrintable(error.reason()));
        QCOMPARE(error.fileName(), m_dir->filePath(second));
    }
    QCOMPARE(readFile(first), QByteArray("the sprite the outside tool exported"));
    QVERIFY(session.unsaved(0) && session.unsaved(1));
}

void PaintingSessionTest::aLinkNamedAsASpriteIsReplacedNotWrittenThrough_data()
{
    QTest::addColumn<bool>("firstThere"); // the first sprite's file is there before the save
    // The second sprite's name is a link to the first sprite's file.
    QTest::newRow("a link to the first sprite's file") << true;
    QTest::newRow("a link to where the first sprite goes, not there yet") << false;
}

// Each sprite takes its own name: the link named as the second sprite gives way
// to a file of its own, and the first sprite's file holds the first sprite.
void PaintingSessionTest::aLinkNamedAsASpriteIsReplacedNotWrittenThrough()
{
#ifndef Q_OS_UNIX
    QSKIP("links are made here as Unix makes them");
#else
    QFETCH(bool, firstThere);
    PaintingSession session(byCaption("Castle 5"));
    session.openImage(0, m_photo);
    session.createPainting();
    const QString first = m_dir->filePath(QStringLiteral("Castle-5-Tile-1_large_front_p.bmp"));
    const QString second = m_dir->filePath(QStringLiteral("Castle-5-Tile-2_large_front_p.bmp"));
    if (firstThere)
        QVERIFY(writeFile(first, "the sprite the outside tool exported"));
    QVERIFY(QFile::link(QFileInfo(first).fileName(), second));
    session.savePaintings({{0, first}, {1, second}});
    QCOMPARE(readFile(first), encodeBmp24(session.destination(0).Image()));
    QCOMPARE(readFile(second), encodeBmp24(session.destination(1).Image()));
    QVERIFY2(!QFileInfo(second).isSymLink(), "the link is still there");
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("Castle*")}, QDir::Files | QDir::System),
             QStringList({QFileInfo(first).fileName(), QFileInfo(second).fileName()}));
#endif
}

void PaintingSessionTest::aSpriteOfTheUsersOwnKeepsItsFrame()
{
    const PaintingTemplate& record = byCaption("Soda");
    // The game's own sprite: another frame than ours, here every pixel green.
    QImage own(136, 384, QImage::Format_RGB32);
    own.fill(qRgb(10, 160, 40));
    const QString file = m_dir->filePath(QLatin1String(record.DestinationBoxes[1].DefaultFileName));
    QVERIFY(writeFile(file, encodeBmp24(own)));

    PaintingSession session(record);
    session.openImage(0, m_photo);
    session.createPainting();
    session.useSprite(
        1, file, PaintingSession::readSprite(file)); // painted already: painted again onto the new sprite
    const QSet<QPair<int, int>> canvas = canvasOf(record, 1);
    const QImage painted = session.destination(1).Image();
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 136; ++x)
            if (!canvas.contains({x, y}))
                QCOMPARE(painted.pixel(x, y), own.pixel(x, y));
    QCOMPARE(paintingMismatch(session, {{"Picture2", session.source(0).Image()}}, {}), QString());
    // Clear gives back the sprite that was opened, not the built-in one.
    session.clearPainting();
    QCOMPARE(session.destination(1).Image(), own);
    QCOMPARE(session.destination(0).Image(), TemplateImages::sprite(record, 0));
}

namespace {

bool allOf(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != colour)
                return false;
    return true;
}

} // namespace

void PaintingSessionTest::cropToFillShowsTheMiddleOfThePhoto()
{
    const QString photo = m_dir->filePath(QStringLiteral("landscape.png"));
    QVERIFY(threeBands(900, 300).save(photo));
    PaintingSession session(byCaption("Still Life Fruit"));
    QCOMPARE(session.fit(0), PaintingSession::Fit::Stretch); // as the program always did
    session.setFit(0, PaintingSession::Fit::Crop);
    session.openImage(0, photo);
    QVERIFY(allOf(session.source(0).Image(), qRgb(0, 255, 0)));
    QCOMPARE(session.crop(0), CropFraming());

    // Back to stretching: the whole photo, squeezed.
    session.setFit(0, PaintingSession::Fit::Stretch);
    const QImage stretched = session.source(0).Image();
    QCOMPARE(stretched.pixel(2, 30), qRgb(255, 0, 0));
    QCOMPARE(stretched.pixel(52, 30), qRgb(0, 0, 255));
    PaintingSession fresh(byCaption("Still Life Fruit"));
    fresh.openImage(0, photo);
    QCOMPARE(stretched, fresh.source(0).Image());
}

void PaintingSessionTest::theClosestCropShowsThePhotoPixelForPixel_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("kept");
    QTest::addColumn<QSize>("closest"); // in photo pixels
    QTest::newRow("a 6 megapixel photo, whole") << QSize(3000, 2000) << QSize(3000, 2000) << QSize(55, 59);
    QTest::newRow("a 27 megapixel photo, within the pixels kept for cropping")
        << QSize(6000, 4500) << QSize(5792, 4344) << QSize(57, 61);
}

void PaintingSessionTest::theClosestCropShowsThePhotoPixelForPixel()
{
    QFETCH(QSize, photo);
    QFETCH(QSize, kept);
    QFETCH(QSize, closest);
    const QString file = m_dir->filePath(QStringLiteral("camera.jpg"));
    QVERIFY(testPhoto(photo.width(), photo.height()).save(file, "JPEG", 85));
    PaintingSession session(byCaption("Still Life Fruit")); // 55 by 59
    session.setFit(0, PaintingSession::Fit::Crop);
    session.openImage(0, file);
    // The photo is read once, its bytes kept: the closer zooms decode them again.
    QVERIFY(QFile::remove(file));
    // A face in a group photo: the wheel turned until it goes no closer, the
    // photo decoded again as soon as a zoom asks, as the window does.
    for (int notch = 0; notch < 40; ++notch) {
        session.zoomCrop(0, 1.25);
        session.refineCrop(0);
    }
    QCOMPARE(session.croppedPictureSize(0), kept);
    QVERIFY(!session.finerPictureWanted(0).isValid());
    const QRect region = session.crop(0).visibleRegion(kept, {55, 59});
    const QSizeF inPhoto(region.width() * double(photo.width()) / kept.width(),
                         region.height() * double(photo.height()) / kept.height());
    QCOMPARE(inPhoto.toSize(), closest);

    // Stretched and cropped again, the closest zoom is still at hand.
    session.setFit(0, PaintingSession::Fit::Stretch);
    session.setFit(0, PaintingSession::Fit::Crop);
    QCOMPARE(session.croppedPictureSize(0), kept);
}

// Crop to Fill shows the photo decoded for the box, as stretching does, as long
// as that holds a pixel for each pixel shown: the command line, which never
// zooms, decodes no more. The photo is decoded whole only for a closer zoom.
void PaintingSessionTest::aCropDecodesThePhotoWholeOnlyForACloserZoom()
{
    const QString file = m_dir->filePath(QStringLiteral("camera.jpg"));
    QVERIFY(testPhoto(3000, 2000).save(file, "JPEG", 85));
    PaintingSession session(byCaption("Still Life Fruit")); // 55 by 59
    session.setFit(0, PaintingSession::Fit::Crop);
    session.openImage(0, file);
    QCOMPARE(session.croppedPictureSize(0), LoadPicture(file, QSize(55, 59)).size());
    QVERIFY(!session.finerPictureWanted(0).isValid());
    const QImage opened = session.source(0).Image();

    // The picture decoded at 1/8 holds a zoom of four; a closer one asks for the
    // photo whole, once.
    session.zoomCrop(0, 3.5);
    QVERIFY(!session.finerPictureWanted(0).isValid());
    session.zoomCrop(0, 2.0);
    QCOMPARE(session.finerPictureWanted(0), QSize(3000, 2000));
    const QImage enlarged = session.source(0).Image();
    session.refineCrop(0);
    QCOMPARE(session.croppedPictureSize(0), QSize(3000, 2000));
    QVERIFY(!session.finerPictureWanted(0).isValid());
    QVERIFY2(session.source(0).Image() != enlarged,
             "the closer zoom still shows the picture decoded for the box");

    // Back at the first zoom, the crop is the one first shown: what a crop looks
    // like does not hang on the zooms tried before it, so the window and the
    // command line show and write the same.
    session.zoomCrop(0, 0.1);
    QCOMPARE(session.crop(0).zoom, 1.0);
    QCOMPARE(session.source(0).Image(), opened);
}

void PaintingSessionTest::movingTheCropRepaintsOnceThePaintingIsMade()
{
    const QString photo = m_dir->filePath(QStringLiteral("landscape.png"));
    QVERIFY(threeBands(900, 300).save(photo));
    PaintingSession session(byCaption("Retro 2"));
    session.setFit(0, PaintingSession::Fit::Crop);
    session.openImage(0, photo);
    const QImage sprite = session.destination(0).Image();
    session.dragCrop(0, {30, 0}); // not painted yet: the sprite waits for Create Painting
    QCOMPARE(session.destination(0).Image(), sprite);

    session.createPainting();
    const QImage painted = session.destination(0).Image();
    session.dragCrop(0, {200, 0}); // as far left as the photo goes: the red band
    QVERIFY(session.destination(0).Image() != painted);
    QCOMPARE(paintingMismatch(session, {{"Picture2", session.source(0).Image()}}, {}), QString());
    QCOMPARE(session.source(0).Image().pixel(2, 2), qRgb(255, 0, 0));
}

void PaintingSessionTest::aPictureWithoutAFileCropsToo()
{
    PaintingSession session(byCaption("Warhol"));
    session.openPicture(0, threeBands(600, 200));
    QCOMPARE(session.source(0).Image().pixel(1, 30), qRgb(255, 0, 0)); // stretched
    session.setFit(0, PaintingSession::Fit::Crop);
    QVERIFY(allOf(session.source(0).Image(), qRgb(0, 255, 0)));
    QVERIFY_THROWS_EXCEPTION(PictureError, session.openPicture(0, QImage()));
}

void PaintingSessionTest::aPreviewShowsInTheBoxAloneAndGoesAsItCame_data()
{
    QTest::addColumn<bool>("cropped");
    QTest::newRow("stretched") << false;
    QTest::newRow("cropped and moved") << true;
}

// A HEIC's thumbnail shows while the photo is decoded: fitted as the box fits
// pictures, it paints nothing, and a photo that then fails to open leaves the
// box as it was.
void PaintingSessionTest::aPreviewShowsInTheBoxAloneAndGoesAsItCame()
{
    QFETCH(bool, cropped);
    PaintingSession session(byCaption("Warhol"));
    if (cropped)
        session.setFit(0, PaintingSession::Fit::Crop);
    session.openPicture(0, threeBands(600, 200));
    if (cropped)
        session.dragCrop(0, {15, 0});
    session.createPainting();
    const QImage box = session.source(0).Image();
    const QImage sprite = session.destination(0).Image();

    const QImage preview = threeBands(60, 20).mirrored(true, false); // the bands the other way round
    session.previewPicture(0, preview);
    const QImage shown = session.source(0).Image();
    QCOMPARE(shown.pixel(1, 30), cropped ? qRgb(0, 255, 0) : qRgb(0, 0, 255)); // a crop starts centred
    QCOMPARE(session.destination(0).Image(), sprite);

    session.endPreview(0);
    QCOMPARE(session.source(0).Image(), box);
    QCOMPARE(session.destination(0).Image(), sprite);

    // The photo, once it comes, is opened as ever.
    session.previewPicture(0, preview);
    session.openPicture(0, threeBands(600, 200).mirrored(true, false));
    QCOMPARE(session.source(0).Image().pixel(1, 30), cropped ? qRgb(0, 255, 0) : qRgb(0, 0, 255));
    QVERIFY(session.destination(0).Image() != sprite);
}

void PaintingSessionTest::theBuiltInSpriteComesBack()
{
    const PaintingTemplate& record = byCaption("Neon");
    QImage own(136, 384, QImage::Format_RGB32);
    own.fill(qRgb(90, 20, 140));
    const QString file = m_dir->filePath(QStringLiteral("Neon-Tile-2_large_front_p.bmp"));
    QVERIFY(writeFile(file, encodeBmp24(own)));
    PaintingSession session(record);
    session.createPainting();
    session.useSprite(1, file, PaintingSession::readSprite(file));
    QVERIFY(session.ownSprite(1));
    session.useBuiltInSprite(1);
    QVERIFY(!session.ownSprite(1));
    QCOMPARE(paintingMismatch(session, {}, TemplateImages::sourceImage(record)), QString()); // painted again
    session.clearPainting();
    QCOMPARE(session.destination(1).Image(), TemplateImages::sprite(record, 1));
}

void PaintingSessionTest::spritesThatAreNoSpritesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QImage small(100, 100, QImage::Format_RGB32);
    small.fill(Qt::yellow);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(136, 384, QImage::Format_RGB32).save(&buffer, "PNG");
    QTest::newRow("a BMP of another size")
        << encodeBmp24(small) << "100 by 100 pixels; a sprite is 136 by 384";
    QTest::newRow("a PNG of the right size") << png << "not a BMP file";
    QTest::newRow("a sprite cut short")
        << encodeBmp24(QImage(136, 384, QImage::Format_RGB32)).left(5000) << "incomplete";
    // A sprite's size is known: a file that declares another is refused from its
    // header, before anything of it is decoded or even checked whole.
    QByteArray skipRows;
    for (int row = 0; row < 8192; row += 255)
        skipRows.append(QByteArray("\x00\x02\x00", 3)).append(char(qMin(255, 8192 - row)));
    QTest::newRow("a compressed BMP declaring 8192 by 8192 pixels, cut short")
        << TestImages::bmp(8192, 8192, 8, {qRgb(0, 0, 0)}, skipRows.left(8), 1)
        << "The picture is 8192 by 8192 pixels; a sprite is 136 by 384.";
    QTest::newRow("a compressed BMP declaring more pixels than any picture opened")
        << TestImages::bmp(100000, 100000, 8, {qRgb(0, 0, 0)}, QByteArray("\x00\x01", 2), 1)
        << "The picture is 100000 by 100000 pixels; a sprite is 136 by 384.";
}

void PaintingSessionTest::spritesThatAreNoSpritesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString file = m_dir->filePath(QStringLiteral("Admiral_large_ne_p.bmp"));
    QVERIFY(writeFile(file, bytes));
    PaintingSession session(byCaption("Admiral"));
    session.createPainting();
    const QImage before = session.destination(0).Image();
    try {
        session.useSprite(0, file, PaintingSession::readSprite(file));
        QFAIL("the sprite must be refused");
    } catch (const PictureError& error) {
        QVERIFY2(error.reason().contains(reason), qPrintable(error.reason()));
    }
    QCOMPARE(session.destination(0).Image(), before);
}

QTEST_GUILESS_MAIN(PaintingSessionTest)
#include "PaintingSessionTest.moc"
