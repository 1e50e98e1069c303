#include "tests/support/painting/PaintingChecks.h"

#include "painting/CanvasMarking.h"
#include "painting/PaintingObject.h"
#include "painting/PaintingSession.h"
#include "painting/TemplateCatalogue.h"
#include "painting/TemplateImages.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(PaintingObject::Placement)

namespace {

// An object file's text with one field replaced; what the rows break.
QByteArray stillLifeWith(const char* from, const char* to)
{
    QByteArray json = PaintingObject::of(*TemplateCatalogue::byChooserOption(1)).toJson();
    json.replace(from, to);
    return json;
}

} // namespace

// A painting object as an object file describes it: the built-in ones and a
// player's own through the one door, and the canvas a player marks.
class PaintingObjectTest : public QObject
{
    Q_OBJECT

private slots:
    void everyBuiltInPaintingPaintsTheSameFromItsObjectFile_data();
    void everyBuiltInPaintingPaintsTheSameFromItsObjectFile();
    void anObjectFileThatWillNotDoNamesItsField_data();
    void anObjectFileThatWillNotDoNamesItsField();
    void twoCornersMarkThePlacement_data();
    void twoCornersMarkThePlacement();
    void theCanvasOfASpriteIsProposed_data();
    void theCanvasOfASpriteIsProposed();
    void anObjectItDoesNotKnowIsMarkedByHand();
    void aFileWithoutEndIsReadNoFurtherThanAnObjectFile();
};

void PaintingObjectTest::everyBuiltInPaintingPaintsTheSameFromItsObjectFile_data()
{
    QTest::addColumn<int>("option");
    for (const PaintingTemplate& record : TemplateCatalogue::all())
        QTest::newRow(record.ChooserCaption) << record.ChooserOption;
}

// Written to a file and read back, a built-in painting is the same object, and
// paints the same bytes onto the same sprites from the same photos.
void PaintingObjectTest::everyBuiltInPaintingPaintsTheSameFromItsObjectFile()
{
    QFETCH(int, option);
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(option);
    const PaintingObject written = PaintingObject::of(record);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("object.json"));
    written.write(file);
    const PaintingObject read = PaintingObject::read(file);
    QCOMPARE(read, written);

    const ObjectTemplate own(read, file);
    PaintingSession builtIn(record), fromFile(own.record());
    for (int i = 0; i < int(record.SourceBoxes.size()); ++i) {
        const QImage photo = PaintingChecks::testPhoto(300 + 20 * i, 200).mirrored(i == 1, false);
        builtIn.openPicture(i, photo);
        fromFile.openPicture(i, photo);
    }
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d)
        fromFile.useSprite(d, QString(), TemplateImages::sprite(record, d));
    builtIn.createPainting();
    fromFile.createPainting();
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d)
        QCOMPARE(fromFile.destination(d).Image(), builtIn.destination(d).Image());
}

void PaintingObjectTest::anObjectFileThatWillNotDoNamesItsField_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not JSON") << QByteArray("Dear diary") << "this is not JSON";
    QTest::newRow("a list, not an object") << QByteArray("[1, 2]") << "an object file holds one JSON object";
    QTest::newRow("no name") << stillLifeWith("\"name\"", "\"title\"") << "name: the object's name";
    QTest::newRow("a source of no width")
        << stillLifeWith("55,", "0,") << "sources[0][0]: 0 is not between 1";
    QTest::newRow("a source larger than any")
        << stillLifeWith("59\n", "385\n") << "sources[0][1]: 385 is not between 1 and 384";
    QTest::newRow("four sources, with the count said")
        << QByteArray(R"({"name": "x", "sources": [[9, 9], [9, 9], [9, 9], [9, 9]], "sprites": []})")
        << "sources: an object has one or three source boxes; this one has 4.";
    QTest::newRow("three sources taller together than a sprite")
        << QByteArray(R"({"name": "x", "sources": [[90, 200], [90, 100], [90, 100]],
                          "sprites": [{"file": "x_large_front_p.bmp", "placements": [
                              {"source": 0, "SkewAngle": 27, "SourceX": 0, "SourceY": 0,
                               "SourceWidth": 9, "SourceHeight": 9, "DestinationX": 9, "DestinationY": 99}]}]})")
        << "sources: three boxes are 384 pixels high together at the most; these are 400.";
    QTest::newRow("a sprite named with a colon, a stream of a file on Windows")
        << stillLifeWith("front_p.bmp", "front_p.bmp:hidden")
        << "sprites[0].file: a file name without a folder";
    QTest::newRow("a sprite named with blanks only")
        << stillLifeWith("\"Flowers_large_front_p.bmp\"", "\"   \"")
        << "sprites[0].file: a file name without a folder";
    QTest::newRow("a sprite file in a folder") << stillLifeWith("\"Flowers_large", "\"../Flowers_large")
                                               << "sprites[0].file: a file name without a folder is needed";
    QTest::newRow("a placement reading past its box")
        << stillLifeWith("\"SourceWidth\": 54", "\"SourceWidth\": 55")
        << "sprites[0].placements[0]: it reads outside its source box of 55 by 59 pixels.";
    QTest::newRow("a placement writing wholly outside its sprite")
        << stillLifeWith("\"DestinationX\": 11", "\"DestinationX\": 200")
        << "sprites[0].placements[0]: it writes outside its sprite of 136 by 384 pixels.";
    QTest::newRow("a number that is not whole")
        << stillLifeWith("\"SourceY\": 0", "\"SourceY\": 0.5")
        << "sprites[0].placements[0].SourceY: a whole number is needed";
    QTest::newRow("a slant of 90 degrees") << stillLifeWith("\"SkewAngle\": 27", "\"SkewAngle\": 90")
                                           << "sprites[0].placements[0].SkewAngle: an angle in degrees";
    QTest::newRow("a source box that is not there")
        << stillLifeWith("\"source\": 0", "\"source\": 1")
        << "sprites[0].placements[0].source: there is no source box 1";
    QTest::newRow("no placement") << QByteArray(R"({"name": "x", "sources": [[10, 10]],
                                         "sprites": [{"file": "x_large_front_p.bmp", "placements": []}]})")
                                  << "sprites[0].placements: a sprite has one to 8 placements.";
    QTest::newRow("two sources, one sprite: no editor's layout")
        << QByteArray(R"({"name": "x", "sources": [[10, 10], [10, 10]], "sprites": []})")
        << "sprites: an object has one source box and one or two sprites";
}

void PaintingObjectTest::anObjectFileThatWillNotDoNamesItsField()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, reason);
    try {
        PaintingObject::fromJson(json);
        QFAIL("the object was taken");
    } catch (const ObjectError& error) {
        QVERIFY2(error.reason().startsWith(reason), qPrintable(error.reason()));
    }
}

void PaintingObjectTest::twoCornersMarkThePlacement_data()
{
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("second");
    QTest::addColumn<bool>("slopesDown");
    QTest::addColumn<PaintingObject::Placement>("expected");
    // Still Life Fruit's canvas: 55 columns from 11, rising 27.5 rows to the
    // right, 59 rows high; its corners (11, 173), (65, 145), (65, 203), (11, 231).
    const PaintingObject::Placement stillLife{0, 27.0f, 0, 0, 54, 58, 11, 173};
    QTest::newRow("top left to bottom right") << QPoint(11, 173) << QPoint(65, 203) << false << stillLife;
    QTest::newRow("bottom right to top left") << QPoint(65, 203) << QPoint(11, 173) << false << stillLife;
    QTest::newRow("bottom left to top right") << QPoint(11, 231) << QPoint(65, 145) << false << stillLife;
    QTest::newRow("top right to bottom left") << QPoint(65, 145) << QPoint(11, 231) << false << stillLife;
    // Admiral's second view, on a wall that falls to the right.
    const PaintingObject::Placement admiral{0, -27.0f, 0, 0, 47, 76, 70, 119};
    QTest::newRow("falling: top left to bottom right")
        << QPoint(70, 119) << QPoint(117, 219) << false
        << PaintingObject::Placement{0, 27.0f, 0, 0, 47, 124, 70, 119};
    QTest::newRow("falling, the wall so: top left to bottom right")
        << QPoint(70, 119) << QPoint(117, 219) << true << admiral;
    QTest::newRow("falling, the wall so: bottom left to top right")
        << QPoint(70, 195) << QPoint(117, 143) << true << admiral;
}

void PaintingObjectTest::twoCornersMarkThePlacement()
{
    QFETCH(QPoint, first);
    QFETCH(QPoint, second);
    QFETCH(bool, slopesDown);
    QFETCH(PaintingObject::Placement, expected);
    CanvasMarking marking;
    marking.setSlopesDown(slopesDown);
    marking.setFirstCorner(first);
    marking.setSecondCorner(second);
    const std::optional<PaintingObject::Placement> marked = marking.placement();
    QVERIFY(marked);
    QCOMPARE(marked->SkewAngle, expected.SkewAngle);
    QCOMPARE(
        QRect(marked->DestinationX, marked->DestinationY, marked->SourceWidth, marked->SourceHeight),
        QRect(expected.DestinationX, expected.DestinationY, expected.SourceWidth, expected.SourceHeight));
    // The object takes a source box of the canvas's size.
    const std::optional<PaintingObject> object =
        marking.object(QStringLiteral("Mine"), QStringLiteral("a.bmp"));
    QVERIFY(object);
    QCOMPARE(object->sources.front(), QSize(expected.SourceWidth + 1, expected.SourceHeight + 1));
    object->check();
}

void PaintingObjectTest::theCanvasOfASpriteIsProposed_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("destination");
    for (const PaintingTemplate& record : TemplateCatalogue::all())
        for (int d = 0; d < int(record.DestinationBoxes.size()); ++d)
            QTest::addRow("%s, sprite %d", record.ChooserCaption, d + 1) << record.ChooserOption << d;
}

// The export of a clone of an object the program knows, its frame another
// colour and a pixel or two away from where the program's own lies: its canvas
// is proposed where the object's picture is, moved as the object is.
void PaintingObjectTest::theCanvasOfASpriteIsProposed()
{
    QFETCH(int, option);
    QFETCH(int, destination);
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(option);
    const QPoint moved(1, -2);
    QImage exported(136, 384, QImage::Format_RGB32);
    exported.fill(qRgb(255, 255, 0));
    QPainter(&exported).drawImage(moved,
                                  PaintingChecks::exportedSprite(record, destination, qRgb(90, 40, 140)));
    const std::optional<CanvasMarking> proposed = CanvasMarking::propose(exported);
    QVERIFY2(proposed, "nothing proposed");
    const std::optional<PaintingObject::Placement> p = proposed->placement();
    QVERIFY(p);
    const PaintingObject::Placement own =
        PaintingObject::of(record).sprites[size_t(destination)].placements.front();
    QCOMPARE(p->SkewAngle, own.SkewAngle);
    QCOMPARE(
        QRect(p->DestinationX, p->DestinationY, p->SourceWidth, p->SourceHeight),
        QRect(own.DestinationX + moved.x(), own.DestinationY + moved.y(), own.SourceWidth, own.SourceHeight));
}

void PaintingObjectTest::anObjectItDoesNotKnowIsMarkedByHand()
{
    // A round mirror on the wall: no painting object the program knows.
    QImage mirror(136, 384, QImage::Format_RGB32);
    mirror.fill(qRgb(255, 255, 0));
    QPainter painter(&mirror);
    painter.setBrush(QColor(180, 200, 210));
    painter.drawEllipse(QRect(20, 120, 90, 110));
    painter.end();
    QVERIFY(!CanvasMarking::propose(mirror));
}

// A device or a pipe says no size before it is read: it is read no further
// than an object file can be long.
void PaintingObjectTest::aFileWithoutEndIsReadNoFurtherThanAnObjectFile()
{
#ifdef Q_OS_UNIX
    try {
        PaintingObject::read(QStringLiteral("/dev/zero"));
        QFAIL("an endless file was taken");
    } catch (const ObjectError& error) {
        QVERIFY2(error.reason().contains(QStringLiteral("far more than any object file")),
                 qPrintable(error.reason()));
    }
#else
    QSKIP("no endless file to read here");
#endif
}

QTEST_GUILESS_MAIN(PaintingObjectTest)
#include "PaintingObjectTest.moc"
