/*
 * Checks that a painting written into an object file's sprites shows what the BMP road paints onto
 * the built-in sprites. paintBothWays runs two PaintingSessions on the same template and photos,
 * one on the built-in sprites and one on pictures read from the object's frames, then passes the
 * second session's results to ObjectPainting::paint; it keys everything by destination box and
 * zoom. The main test compares pixel by pixel, then reads the painted bytes back and checks that
 * each frame's geometry, depths and alphas are unchanged and that its palette colours match what
 * was shown. Two smaller tests cover how mirrored views are reported and how a palette shared with
 * an unpainted sprite is kept.
 */
#include "painting/ObjectPainting.h"
#include "painting/PaintingSession.h"
#include "painting/SpriteFiles.h"
#include "painting/SpriteKey.h"
#include "painting/TemplateCatalogue.h"

#include "game/ObjectFile.h"
#include "tests/support/painting/TemplateObject.h"

#include <QtTest>

#include <cmath>

namespace {

// A photo with smooth gradients and sharp edges, as a palette finds hard.
QImage photo()
{
    QImage image(300, 220, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Red ramps across the width: 0 at x = 0 and 299 * 255 / 300 = 254 at x = 299.
            const int red = (x * 255) / image.width();
            // Green swings 120 levels either side of 127, so it stays between 7 and 247.
            const int green = int(127 + 120 * std::sin(y / 17.0) * std::cos(x / 23.0));
            // Cells of 30 by 30 pixels alternate: odd cells are flat at 220 and even cells carry a
            // vertical ramp; for example x = 35, y = 10 gives 1 + 0 = 1, an odd cell.
            const int blue = ((x / 30 + y / 30) % 2) ? 220 : (y * 255) / image.height();
            image.setPixel(x, y, qRgb(red, green, blue));
        }
    }
    return image;
}

// Every map is keyed by the destination box's index and the zoom cast to int.
struct Painted
{
    // The BMP road's painting and the object's, by destination box and zoom.
    std::map<std::pair<int, int>, QImage> bmpRoad;
    // What ObjectPainting::paint returned for the frame behind each key.
    std::map<std::pair<int, int>, QImage> shown;
    // The object frame found under each box's name at each zoom.
    std::map<std::pair<int, int>, ObjectPainting::Frame> frames;
};

// One painting made both ways: onto the built-in sprites, and into an object
// holding the same sprites.
Painted paintBothWays(const PaintingTemplate& record, ObjectPainting& painting)
{
    Painted result;
    PaintingSession plain(record);
    // Without this, a session would not fill a destination for every zoom, and the loops below
    // read one at each zoom.
    plain.setPaintsEveryZoom(true);
    PaintingSession into(record);
    into.setPaintsEveryZoom(true);
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
        for (const Zoom zoom : allZooms) {
            const QString name =
                SpriteFiles::zoomName(QString::fromUtf8(record.DestinationBoxes[size_t(d)].DefaultFileName), zoom);
            // A missing frame stops the whole run, because every later step needs a frame for each
            // box and zoom.
            const std::optional<ObjectPainting::Frame> frame = painting.find(name);
            if (!frame)
                qFatal("no frame named %s", qPrintable(name));
            result.frames[{d, int(zoom)}] = *frame;
            // The object's own frame picture takes the place of the built-in sprite in this
            // session only, so the two sessions differ in nothing but the sprite source.
            into.useSprite(d, {}, painting.picture(*frame), zoom);
        }
    }
    for (int s = 0; s < int(record.SourceBoxes.size()); ++s) {
        // Odd source boxes get the photo flipped left to right, so each box's picture is
        // distinguishable; both sessions get identical pictures.
        plain.openPicture(s, photo().mirrored(s % 2 == 1, false));
        into.openPicture(s, photo().mirrored(s % 2 == 1, false));
    }
    // Painting runs only after every sprite and picture has been given to both sessions.
    plain.createPainting();
    into.createPainting();
    std::map<ObjectPainting::Frame, QImage> painted;
    for (const auto& [place, frame] : result.frames) {
        result.bmpRoad[place] = plain.destination(place.first, Zoom(place.second)).Image();
        painted[frame] = into.destination(place.first, Zoom(place.second)).Image();
    }
    // paint returns one shown image per frame; at() below throws if a frame was left out.
    const std::map<ObjectPainting::Frame, QImage> shown = painting.paint(painted);
    for (const auto& [place, frame] : result.frames)
        result.shown[place] = shown.at(frame);
    return result;
}

int channelError(QRgb a, QRgb b)
{
    // The largest single-channel difference, ignoring alpha: (10, 20, 30) against (13, 18, 30)
    // gives 3.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

class ObjectPaintingTest : public QObject
{
    Q_OBJECT

private slots:
    void everyPaintingGoesIntoItsObject_data()
    {
        QTest::addColumn<int>("option");
        for (const PaintingTemplate& record : TemplateCatalogue::all())
            QTest::newRow(record.ChooserCaption) << record.ChooserOption;
    }

    // Painted into an object whose sprites are the built-in ones, a painting
    // shows what the BMP road paints, as closely as 256 colours allow: the
    // frame's own pixels within a few levels, the photo's close on average,
    // nothing drawn where the object drew nothing; read back, the object holds
    // exactly what was shown, every pixel's depth and alpha as they were.
    void everyPaintingGoesIntoItsObject()
    {
        QFETCH(int, option);
        // One row per catalogue template, looked up again by its chooser option.
        const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(option);
        const QByteArray original = templateObject(record);
        ObjectPainting painting = ObjectPainting::fromBytes(original);
        const Painted painted = paintBothWays(record, painting);

        const ObjectFile before = ObjectFile::read(original);
        const ObjectFile after = ObjectFile::read(painting.paintedBytes());
        qint64 canvasError = 0;
        qint64 canvasPixels = 0;
        for (const auto& [place, frame] : painted.frames) {
            const QImage& expected = painted.bmpRoad.at(place);
            const QImage& shown = painted.shown.at(place);
            const QImage unpainted = painting.picture(frame);
            for (int y = 0; y < expected.height(); ++y) {
                for (int x = 0; x < expected.width(); ++x) {
                    const QRgb want = expected.pixel(x, y);
                    const QRgb got = shown.pixel(x, y);
                    // A key-coloured pixel in the unpainted frame is one the object never drew,
                    // and it must stay key-coloured.
                    if (SpriteKey::is(unpainted.pixel(x, y))) {
                        QVERIFY2(SpriteKey::is(got), qPrintable(QStringLiteral("%1,%2 drawn").arg(x).arg(y)));
                    } else if (want == unpainted.pixel(x, y)) {
                        QVERIFY2(channelError(want, got) <= 6, qPrintable(QStringLiteral("frame pixel %1,%2 moved %3")
                                                                               .arg(x).arg(y).arg(channelError(want, got))));
                    } else {
                        // Every other pixel is canvas; errors are summed per channel and
                        // canvasPixels counts channels, so the mean below is per channel.
                        canvasError += std::abs(qRed(want) - qRed(got)) + std::abs(qGreen(want) - qGreen(got)) +
                                       std::abs(qBlue(want) - qBlue(got));
                        canvasPixels += 3;
                    }
                }
            }
            const ObjectFile::Sprite& old = before.sprites()[frame.sprite];
            const ObjectFile::Sprite& now = after.sprites()[frame.sprite];
            SpriteFrame a = old.sprite.frames[frame.frame];
            SpriteFrame b = now.sprite.frames[frame.frame];
            // Frames are decoded before comparing, since their stored bytes may differ once
            // colours change.
            a.decode();
            b.decode();
            QCOMPARE(b.x, a.x);
            QCOMPARE(b.y, a.y);
            QCOMPARE(b.width, a.width);
            // Painting may change colours alone: pixel layout, depths and alphas must match the
            // original exactly.
            QVERIFY(b.pixels == a.pixels);
            QVERIFY(b.depths == a.depths);
            QVERIFY(b.alphas == a.alphas);
            const std::vector<QRgb> palette = after.palette(now);
            for (int row = 0; row < b.height; ++row) {
                for (int column = 0; column < b.width; ++column) {
                    const int pixel = row * b.width + column;
                    // Only shown pixels are checked; the palette entry is forced opaque before it
                    // is compared with the shown image.
                    if (b.shows(pixel))
                        QCOMPARE(palette[b.colours[size_t(pixel)]] | 0xFF000000u,
                                 shown.pixel(b.x + column, b.y + row));
                }
            }
        }
        // This keeps the division below from being by zero and proves each template has canvas to
        // paint.
        QVERIFY(canvasPixels > 0);
        const double meanError = double(canvasError) / double(canvasPixels);
        qInfo("%s: mean canvas error %.2f per channel", record.ChooserCaption, meanError);
        // A uniform palette of 6 × 7 × 6 levels misses this photo by some 10 levels.
        QVERIFY2(meanError < 6.0, qPrintable(QString::number(meanError)));
    }

    // A one-view painting's frame is drawn mirrored on the wall's other side:
    // said, naming the direction. A two-view painting's frames are not.
    void aMirroredViewIsSaid_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("mirrored");
        QTest::newRow("one view") << QStringLiteral("Warhol") << true;
        QTest::newRow("two tiles") << QStringLiteral("Castle 5") << true;
        QTest::newRow("two views") << QStringLiteral("Admiral") << false;
    }

    void aMirroredViewIsSaid()
    {
        QFETCH(QString, caption);
        QFETCH(bool, mirrored);
        // byCaption returns a list, and the first match is taken.
        const PaintingTemplate& record = *TemplateCatalogue::byCaption(caption).front();
        const ObjectPainting painting = ObjectPainting::fromBytes(templateObject(record));
        for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
            // Frames are found here by each box's default name, with no zoom added.
            const auto frame = painting.find(QString::fromUtf8(record.DestinationBoxes[size_t(d)].DefaultFileName));
            QVERIFY(frame);
            const QString said = painting.mirroredViews(*frame);
            QCOMPARE(!said.isEmpty(), mirrored);
            if (mirrored)
                QVERIFY2(said.contains(QStringLiteral("0x10")), qPrintable(said));
        }
    }

    // A palette shared with a sprite not painted keeps its colours; the
    // painted sprite gets one of its own. The chunks not painted keep their bytes.
    void aSharedPaletteIsLeftAlone()
    {
        const PaintingTemplate& record = *TemplateCatalogue::byCaption(QStringLiteral("Castle 5")).front();
        TemplateObjectOptions options;
        // The option makes the template object's sprites share one palette.
        options.sharedPalette = true;
        const QByteArray original = templateObject(record, options);
        ObjectPainting painting = ObjectPainting::fromBytes(original);
        PaintingSession session(record);
        const auto frame = painting.find(QString::fromUtf8(record.DestinationBoxes[0].DefaultFileName));
        session.useSprite(0, {}, painting.picture(*frame));
        session.openPicture(0, photo());
        session.createPainting();
        // Only the first box's frame is painted, leaving sprite 1 as an unpainted sharer of the
        // palette.
        painting.paint({{*frame, session.destination(0).Image()}});

        const ObjectFile before = ObjectFile::read(original);
        const ObjectFile after = ObjectFile::read(painting.paintedBytes());
        // The unpainted sprite keeps palette 200, while the painted one is moved onto another.
        QCOMPARE(after.sprites()[1].sprite.paletteId, 200u);
        QVERIFY(after.sprites()[0].sprite.paletteId != 200u);
        QVERIFY(after.palette(after.sprites()[1]) == before.palette(before.sprites()[1]));
        // Frame 0 of the unpainted sprite keeps its stored bytes unchanged.
        QVERIFY(after.sprites()[1].sprite.frames[0].stored == before.sprites()[1].sprite.frames[0].stored);
    }
};

QTEST_MAIN(ObjectPaintingTest)
#include "ObjectPaintingTest.moc"
