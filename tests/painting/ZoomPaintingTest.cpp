#include "tests/support/painting/PaintingChecks.h"

#include "painting/PaintingSession.h"
#include "painting/TemplateCatalogue.h"
#include "painting/TemplateImages.h"

#include "imaging/PictureError.h"

#include <QTest>

#include <algorithm>

namespace {

constexpr QRgb photoColour = 0xFFC82896u; // no sprite uses it

// A smaller sprite as the game may draw it: the object moved by the shift, and
// what the move brings into view along an edge the object's own edge pixels
// going on, as the game's render of an object that goes on past the sprite
// shows it (at a tile's seam, the painting on the other tile's side).
QImage asTheGameDraws(const QImage& sprite, QPoint shift)
{
    QImage out(sprite.size(), QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y,
                         sprite.pixel(std::clamp(x - shift.x(), 0, sprite.width() - 1),
                                      std::clamp(y - shift.y(), 0, sprite.height() - 1)));
    return out;
}

// Every pixel of the zoom's sprite that the painting covers (PaintingChecks),
// as an image: 1 where it does.
QImage canvasOf(const PaintingTemplate& record, int destination, Zoom zoom, QPoint shift)
{
    QImage canvas(zoomSpriteSize(zoom), QImage::Format_Grayscale8);
    canvas.fill(0);
    for (const auto& [x, y] : PaintingChecks::zoomCanvasOf(record, destination, zoom, shift))
        canvas.scanLine(y)[x] = 1;
    return canvas;
}

double luminance(QRgb c)
{
    return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
}

// How sharp a painting is across its rows: the mean difference in luminance
// between each canvas pixel and the one below it, where both are canvas.
double rowContrast(const QImage& painted, const QImage& canvas)
{
    double sum = 0;
    int pairs = 0;
    for (int y = 0; y + 1 < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.scanLine(y)[x] && canvas.scanLine(y + 1)[x]) {
                sum += std::abs(luminance(painted.pixel(x, y)) - luminance(painted.pixel(x, y + 1)));
                ++pairs;
            }
    return pairs ? sum / pairs : 0.0;
}

// The large sprite shrunk by two, as a tool that makes the medium zoom from the
// large one would: each square of four pixels becomes their average.
QImage halved(const QImage& large)
{
    QImage out(large.width() / 2, large.height() / 2, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (const QPoint& d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
                const QRgb c = large.pixel(2 * x + d.x(), 2 * y + d.y());
                r += qRed(c), g += qGreen(c), b += qBlue(c);
            }
            out.setPixel(x, y, qRgb(r / 4, g / 4, b / 4));
        }
    return out;
}

} // namespace

// The medium and small sprites painted from the photo, as the game shows each zoom.
class ZoomPaintingTest : public QObject
{
    Q_OBJECT

private slots:
    void everyZoomIsPaintedWholeAndNothingElse_data();
    void everyZoomIsPaintedWholeAndNothingElse();
    void fineLinesStaySharperThanTheLargePaintingHalved_data();
    void fineLinesStaySharperThanTheLargePaintingHalved();
    void smallerSpritesThatAreNotTheObjectsAreRefused_data();
    void smallerSpritesThatAreNotTheObjectsAreRefused();
    void withOneZoomTheSmallerOnesAreLeftAlone();
};

void ZoomPaintingTest::everyZoomIsPaintedWholeAndNothingElse_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QPoint>("shift");
    for (const PaintingTemplate& record : TemplateCatalogue::all())
        // One pixel toward a two-tile painting's seam brings the canvas beyond
        // it into view; three is farther than a search of two pixels looks.
        for (const QPoint shift : {QPoint(0, 0), QPoint(1, 0), QPoint(-1, 0), QPoint(2, -1), QPoint(-2, 2),
                                   QPoint(3, 0), QPoint(0, -3)})
            QTest::addRow("%s, smaller sprites moved %d, %d", record.ChooserCaption, shift.x(), shift.y())
                << record.ChooserOption << shift;
}

// Painted with a photo of one colour, every zoom's canvas is that colour, all
// of it: nothing of the old picture shows, and no key colour is left inside it.
// Nothing outside it changes. The player's smaller sprites lie where the game
// put them, some pixels off half their large place, which must be found; the
// canvas is worked out apart from the renderer (PaintingChecks::zoomCanvasOf).
void ZoomPaintingTest::everyZoomIsPaintedWholeAndNothingElse()
{
    QFETCH(int, option);
    QFETCH(QPoint, shift);
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(option);
    PaintingSession session(record);
    session.setPaintsEveryZoom(true);
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
        session.useSprite(d, QString(), TemplateImages::sprite(record, d));
        for (const Zoom zoom : {Zoom::Medium, Zoom::Small}) {
            try {
                session.useSprite(d, QString(),
                                  asTheGameDraws(TemplateImages::sprite(record, d, zoom), shift), zoom);
            } catch (const PictureError& error) {
                QFAIL(qPrintable(QStringLiteral("sprite %1, %2 zoom refused: %3")
                                     .arg(d + 1)
                                     .arg(zoomWord(zoom), error.reason())));
            }
            QCOMPARE(session.spriteShift(d, zoom), shift);
        }
    }
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(photoColour);
    for (int i = 0; i < int(record.SourceBoxes.size()); ++i)
        session.openPicture(i, photo);
    session.createPainting();

    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d)
        for (const Zoom zoom : allZooms) {
            const QPoint zoomShift = zoom == Zoom::Large ? QPoint() : shift;
            const QImage before = zoom == Zoom::Large
                                      ? TemplateImages::sprite(record, d)
                                      : asTheGameDraws(TemplateImages::sprite(record, d, zoom), shift);
            const QImage after = session.destination(d, zoom).Image();
            const QImage canvas = canvasOf(record, d, zoom, zoomShift);
            int painted = 0, notPainted = 0, changed = 0;
            QString first;
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x) {
                    const bool onCanvas = canvas.scanLine(y)[x] != 0;
                    const QRgb expected = onCanvas ? photoColour : before.pixel(x, y);
                    painted += onCanvas;
                    if (after.pixel(x, y) == expected)
                        continue;
                    (onCanvas ? notPainted : changed) += 1;
                    if (first.isEmpty())
                        first = QStringLiteral("%1, %2").arg(x).arg(y);
                }
            QVERIFY2(
                notPainted == 0 && changed == 0,
                qPrintable(QStringLiteral("%1 sprite %2, %3 zoom: %4 canvas pixels not painted, %5 pixels "
                                          "changed outside the canvas, the first at %6")
                               .arg(QLatin1String(record.ChooserCaption))
                               .arg(d + 1)
                               .arg(zoomWord(zoom))
                               .arg(notPainted)
                               .arg(changed)
                               .arg(first)));
            QVERIFY(painted > 0);
        }
}

void ZoomPaintingTest::fineLinesStaySharperThanTheLargePaintingHalved_data()
{
    QTest::addColumn<QString>("caption");
    // Odd and even places, both slants, a tall and a wide canvas.
    for (const char* caption :
         {"Still Life Fruit", "Warhol", "Castle 3 Tapestry", "Admiral", "Pet Store - Large"})
        QTest::newRow(caption) << QString::fromLatin1(caption);
}

// A photo of the finest lines the medium zoom can show: rows of one pixel there,
// alternately dark and light. Painted from the photo at that size, the medium
// sprite keeps them; the large painting shrunk by two averages rows that the
// shear has put out of step into grey. Measured as the mean difference between
// each canvas pixel and the one below it.
void ZoomPaintingTest::fineLinesStaySharperThanTheLargePaintingHalved()
{
    QFETCH(QString, caption);
    const PaintingTemplate& record = *TemplateCatalogue::byCaption(caption).front();
    const QSize medium =
        atZoom(QSize(record.SourceBoxes[0].Width, record.SourceBoxes[0].Height), Zoom::Medium);
    QImage lines(medium, QImage::Format_RGB32);
    for (int y = 0; y < lines.height(); ++y)
        for (int x = 0; x < lines.width(); ++x)
            lines.setPixel(x, y, y % 2 ? qRgb(235, 235, 235) : qRgb(20, 20, 20));
    PaintingSession session(record);
    session.setPaintsEveryZoom(true);
    session.openPicture(0, lines.scaled(medium * 2));
    session.createPainting();

    const QImage canvas = canvasOf(record, 0, Zoom::Medium, {});
    const double ours = rowContrast(session.destination(0, Zoom::Medium).Image(), canvas);
    const double shrunk = rowContrast(halved(session.destination(0).Image()), canvas);
    QVERIFY2(
        ours > 100 && ours > 1.5 * shrunk,
        qPrintable(
            QStringLiteral("painted at the zoom %1, the large painting halved %2").arg(ours).arg(shrunk)));
}

void ZoomPaintingTest::smallerSpritesThatAreNotTheObjectsAreRefused_data()
{
    QTest::addColumn<QImage>("medium");
    QTest::addColumn<QString>("reason");
    const PaintingTemplate& admiral = *TemplateCatalogue::byCaption(QStringLiteral("Admiral")).front();
    const PaintingTemplate& mondrian = *TemplateCatalogue::byCaption(QStringLiteral("Mondrian")).front();
    QTest::newRow("a large sprite given as the medium one")
        << TemplateImages::sprite(admiral, 0) << "a medium sprite is 68 by 192";
    QTest::newRow("another object's medium sprite")
        << TemplateImages::sprite(mondrian, 0, Zoom::Medium) << "does not match the large sprite";
    QImage photo(68, 192, QImage::Format_RGB32);
    photo.fill(qRgb(40, 90, 200));
    QTest::newRow("a photo of the size") << photo << "does not match the large sprite";
}

void ZoomPaintingTest::smallerSpritesThatAreNotTheObjectsAreRefused()
{
    QFETCH(QImage, medium);
    QFETCH(QString, reason);
    PaintingSession session(*TemplateCatalogue::byCaption(QStringLiteral("Admiral")).front());
    const QImage before = session.destination(0, Zoom::Medium).Image();
    try {
        session.useSprite(0, QString(), medium, Zoom::Medium);
        QFAIL("taken as the medium sprite");
    } catch (const PictureError& error) {
        QVERIFY2(error.reason().contains(reason), qPrintable(error.reason()));
    }
    QCOMPARE(session.destination(0, Zoom::Medium).Image(), before);
    QVERIFY(!session.ownSprite(0, Zoom::Medium));
}

// The game's one-zoom export: the smaller sprites are not painted, nor counted
// as work to save.
void ZoomPaintingTest::withOneZoomTheSmallerOnesAreLeftAlone()
{
    const PaintingTemplate& record = *TemplateCatalogue::byCaption(QStringLiteral("Soda")).front();
    PaintingSession session(record);
    QVERIFY(!session.paintsEveryZoom());
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(photoColour);
    session.openPicture(0, photo);
    session.createPainting();
    for (int d = 0; d < 2; ++d) {
        QVERIFY(session.destination(d).Image() != TemplateImages::sprite(record, d));
        for (const Zoom zoom : {Zoom::Medium, Zoom::Small}) {
            QCOMPARE(session.destination(d, zoom).Image(), TemplateImages::sprite(record, d, zoom));
            QVERIFY(!session.unsaved(d, zoom));
        }
    }
    // Turned on, what is painted is painted onto them at once.
    session.setPaintsEveryZoom(true);
    for (int d = 0; d < 2; ++d)
        for (const Zoom zoom : {Zoom::Medium, Zoom::Small}) {
            QVERIFY(session.destination(d, zoom).Image() != TemplateImages::sprite(record, d, zoom));
            QVERIFY(session.unsaved(d, zoom));
        }
}

QTEST_GUILESS_MAIN(ZoomPaintingTest)
#include "ZoomPaintingTest.moc"
