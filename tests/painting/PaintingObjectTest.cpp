/*
 * Tests PaintingObject, the JSON description of a painting object, together with CanvasMarking,
 * which builds one from marks on a sprite. The tests cover several cases: built-in templates
 * round-trip through a file and paint the same bytes, broken files are refused with a reason that
 * names the field in printable text, and a rule is worded alike for an object made in code and for
 * one parsed from JSON. They also check that two corners or a proposed sprite export yield the
 * expected placement, and that reading and writing refuse oversized files, folders, devices and
 * pipes while replacing links instead of writing through them. Most tests are data-driven, with
 * broken JSON made by textual replacement in a template's JSON.
 */
#include "tests/support/TestSupport.h"
#include "tests/support/painting/PaintingChecks.h"

#include "painting/CanvasMarking.h"
#include "painting/ObjectTemplate.h"
#include "painting/PaintingSession.h"
#include "painting/TemplateCatalogue.h"
#include "painting/TemplateImages.h"

#include "imaging/ShownNames.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// Pipes, devices and links are made as Unix makes them.
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif

// Registering the type lets Placement serve as a QTest data column in
// twoCornersMarkThePlacement_data.
Q_DECLARE_METATYPE(PaintingObject::Placement)

namespace {

// An object file's text with one field replaced; what the rows break.
QByteArray objectWith(int option, const char* from, const char* to)
{
    QByteArray json = PaintingObject::of(*TemplateCatalogue::byChooserOption(option)).toJson();
    // QByteArray::replace changes every occurrence, so each row's "from" text must pick out only
    // the field it breaks.
    json.replace(from, to);
    return json;
}

QByteArray stillLifeWith(const char* from, const char* to)
{
    // Chooser option 1, whose JSON holds the name "Still Life Fruit" and the sprite
    // "Flowers_large_front_p.bmp" that the rows below edit.
    return objectWith(1, from, to);
}

// Mondrian: one source box, two tiles' sprites.
QByteArray mondrianWith(const char* from, const char* to)
{
    return objectWith(8, from, to);
}

// What an object is changed in, for a rule checked on an object made here and
// on the same object read from its file.
enum class Change
{
    SourceWidth,
    SourceCount,
    SkewAngle,
    DestinationX,
    PlacementCount
};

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
    void aRuleSaysTheSameOfAnObjectFromAFileAndOneMadeHere_data();
    void aRuleSaysTheSameOfAnObjectFromAFileAndOneMadeHere();
    void twoCornersMarkThePlacement_data();
    void twoCornersMarkThePlacement();
    void theCanvasOfASpriteIsProposed_data();
    void theCanvasOfASpriteIsProposed();
    void anObjectItDoesNotKnowIsMarkedByHand();
    void aFileThatIsNoObjectFileIsRefusedUnread_data();
    void aFileThatIsNoObjectFileIsRefusedUnread();
    void anObjectFileIsNeverWrittenThroughALinkNorIntoADevice_data();
    void anObjectFileIsNeverWrittenThroughALinkNorIntoADevice();
};

void PaintingObjectTest::everyBuiltInPaintingPaintsTheSameFromItsObjectFile_data()
{
    // One row per catalogue template, named by its caption.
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
    // The object goes through a real file, so the comparison covers write and read, not just
    // toJson and fromJson.
    written.write(file);
    const PaintingObject read = PaintingObject::read(file);
    QCOMPARE(read, written);

    // The object read from the file becomes a template record, the same way a player's own object
    // would.
    const ObjectTemplate own(read, file);
    PaintingSession builtIn(record), fromFile(own.record());
    for (int i = 0; i < int(record.SourceBoxes.size()); ++i) {
        // Each source photo has its own width, 300, 320, 340 and so on, and the second is flipped,
        // so two source boxes mixed up would paint differently.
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
    // Each reason is a prefix of the expected refusal, since the test checks it with startsWith.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not JSON") << QByteArray("Dear diary") << "this is not JSON";
    QTest::newRow("a list, not an object") << QByteArray("[1, 2]") << "an object file holds one JSON object";
    QTest::newRow("no name") << stillLifeWith("\"name\"", "\"title\"") << "name: the object's name";
    // "55," is the first source box's width in Still Life's JSON; the reason is cut short before
    // its upper bound.
    QTest::newRow("a source of no width")
        << stillLifeWith("55,", "0,") << "sources[0][0]: 0 is not between 1";
    // The height 59 is the last in its pair, hence the newline; 385 is one past the 384 allowed.
    QTest::newRow("a source larger than any")
        << stillLifeWith("59\n", "385\n") << "sources[0][1]: 385 is not between 1 and 384";
    QTest::newRow("four sources, with the count said")
        << QByteArray(R"({"name": "x", "sources": [[9, 9], [9, 9], [9, 9], [9, 9]], "sprites": []})")
        << "sources: an object has one or three source boxes; this one has 4.";
    // Three heights of 200 + 100 + 100 = 400 pass the 384 allowed together, though each alone is
    // in range.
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
    // Still Life has a single source box, so index 1 is past the end.
    QTest::newRow("a source box that is not there")
        << stillLifeWith("\"source\": 0", "\"source\": 1")
        << "sprites[0].placements[0].source: there is no source box 1";
    // An empty placements list is below the one to 8 allowed.
    QTest::newRow("no placement") << QByteArray(R"({"name": "x", "sources": [[10, 10]],
                                         "sprites": [{"file": "x_large_front_p.bmp", "placements": []}]})")
                                  << "sprites[0].placements: a sprite has one to 8 placements.";
    QTest::newRow("two sources, one sprite: no editor's layout")
        << QByteArray(R"({"name": "x", "sources": [[10, 10], [10, 10]], "sprites": []})")
        << "sources: an object has one or three source boxes; this one has 2.";
    // Names reach the chooser, window titles and messages, on screen and on a
    // terminal: what acts on text instead of being shown is refused, and the
    // refusal shows it written out.
    QTest::newRow("a name that clears the terminal")
        << stillLifeWith("\"Still Life Fruit\"", "\"\\u001b[2JStill Life\"")
        << "name: \"\\x1B[2JStill Life\" holds a control character";
    QTest::newRow("a name turned around") << stillLifeWith("\"Still Life Fruit\"", "\"Still \\u202Etiurf\"")
                                          << "name: \"Still \\u202Etiurf\" holds a control character";
    QTest::newRow("a sprite file that colours the terminal")
        << stillLifeWith("\"Flowers_large", "\"\\u001b[31mFlowers_large")
        << "sprites[0].file: \"\\x1B[31mFlowers_large_front_p.bmp\" holds a control character";
    QTest::newRow("a sprite file turned around, to look like another")
        << stillLifeWith("front_p.bmp", "front_p\\u202Epmb.exe")
        << "sprites[0].file: \"Flowers_large_front_p\\u202Epmb.exe\" holds a control character";
    // Windows takes these names for devices, and drops a dot or a space at the
    // end: the game could never read such a sprite.
    QTest::newRow("a sprite named CON") << stillLifeWith("\"Flowers_large_front_p.bmp\"", "\"CON\"")
                                        << "sprites[0].file: \"CON\" is a name Windows keeps for a device";
    // An extension does not save a device name, and neither does a space before the dot, as in the
    // next row.
    QTest::newRow("a sprite named con.bmp")
        << stillLifeWith("\"Flowers_large_front_p.bmp\"", "\"con.bmp\"")
        << "sprites[0].file: \"con.bmp\" is a name Windows keeps for a device";
    QTest::newRow("a sprite named Lpt9 .large.bmp")
        << stillLifeWith("\"Flowers_large_front_p.bmp\"", "\"Lpt9 .large.bmp\"")
        << "sprites[0].file: \"Lpt9 .large.bmp\" is a name Windows keeps for a device";
    QTest::newRow("a sprite name ending in a dot")
        << stillLifeWith("front_p.bmp", "front_p.bmp.")
        << "sprites[0].file: \"Flowers_large_front_p.bmp.\" ends in "
           "a dot or a space";
    QTest::newRow("a sprite name ending in a space")
        << stillLifeWith("front_p.bmp", "front_p.bmp ")
        << "sprites[0].file: \"Flowers_large_front_p.bmp \" ends in "
           "a dot or a space";
    // 88.9999999 is 89 as a float holds it: refused once, by the one rule, saying so.
    QTest::newRow("a slant of 88.9999999 degrees, 89 as kept")
        << stillLifeWith("\"SkewAngle\": 27", "\"SkewAngle\": 88.9999999")
        << "sprites[0].placements[0].SkewAngle: an angle in degrees, above -89 and below 89, is needed; this "
           "one is 89 as a painting keeps it, to about seven digits.";
    QTest::newRow("a sprite named as the other sprite's medium zoom")
        << mondrianWith("tile-2_large", "tile-1_medium")
        << "sprites[1].file: \"tile-1_medium_front_p.bmp\" is the name of the medium sprite of sprites[0] "
           "(\"tile-1_large_front_p.bmp\"): each sprite needs names of its own at every zoom.";
    QTest::newRow("a sprite whose small zoom is the other sprite")
        << mondrianWith("tile-1_large", "tile-2_small")
        << "sprites[1].file: the small sprite of \"tile-2_large_front_p.bmp\" would take the name of "
           "sprites[0]: each sprite needs names of its own at every zoom.";
}

void PaintingObjectTest::anObjectFileThatWillNotDoNamesItsField()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, reason);
    try {
        PaintingObject::fromJson(json);
        // Reaching this line means fromJson accepted a row that must be refused.
        QFAIL("the object was taken");
    } catch (const ObjectError& error) {
        // The full reason is printed when the prefix does not match.
        QVERIFY2(error.reason().startsWith(reason), qPrintable(error.reason()));
        // Whatever the file holds, the refusal shows it as text.
        QCOMPARE(ShownNames::printable(error.reason()), error.reason());
    }
}

void PaintingObjectTest::aRuleSaysTheSameOfAnObjectFromAFileAndOneMadeHere_data()
{
    // The Change and the value travel as plain int and double so that no metatype has to be
    // registered.
    QTest::addColumn<int>("change");
    QTest::addColumn<double>("value");
    QTest::newRow("a source box of no width") << int(Change::SourceWidth) << 0.0;
    // 0 and 385 lie on either side of the 1 to 384 range.
    QTest::newRow("a source box wider than any") << int(Change::SourceWidth) << 385.0;
    QTest::newRow("four source boxes") << int(Change::SourceCount) << 4.0;
    QTest::newRow("a slant of 90 degrees") << int(Change::SkewAngle) << 90.0;
    QTest::newRow("a placement starting far from its sprite") << int(Change::DestinationX) << 5000.0;
    QTest::newRow("nine placements") << int(Change::PlacementCount) << 9.0;
}

// An object marked in the window is held to the rules an object file is, in the
// same words: each rule stands once.
void PaintingObjectTest::aRuleSaysTheSameOfAnObjectFromAFileAndOneMadeHere()
{
    QFETCH(int, change);
    QFETCH(double, value);
    PaintingObject object = PaintingObject::of(*TemplateCatalogue::byChooserOption(1));
    // Every change starts from Still Life's first placement on its first sprite.
    PaintingObject::Placement& placement = object.sprites[0].placements[0];
    switch (Change(change)) {
    case Change::SourceWidth:
        object.sources[0].setWidth(int(value));
        break;
    case Change::SourceCount:
        // Copies of source box 0 fill the list up to the count in the row.
        object.sources.resize(size_t(value), object.sources[0]);
        break;
    case Change::SkewAngle:
        placement.SkewAngle = float(value);
        break;
    case Change::DestinationX:
        placement.DestinationX = qint32(value);
        break;
    case Change::PlacementCount:
        object.sprites[0].placements.resize(size_t(value), placement);
        break;
    }
    // Returns the refusal's reason, or "(taken)" when no ObjectError was thrown.
    const auto refusal = [](const std::function<void()>& work) {
        try {
            work();
        } catch (const ObjectError& error) {
            return error.reason();
        }
        return QStringLiteral("(taken)");
    };
    const QString madeHere = refusal([&object] { object.check(); });
    // The changed object is serialised and parsed back, so its fields pass through the file rules.
    const QString fromFile = refusal([&object] { PaintingObject::fromJson(object.toJson()); });
    QVERIFY2(madeHere != QLatin1String("(taken)"), "the object was taken");
    // Both paths must refuse in the same words.
    QCOMPARE(fromFile, madeHere);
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
    // Width and height are held one less than the canvas: 65 − 11 = 54 columns apart, and 58 rows
    // from 173 to 231.
    QTest::newRow("top left to bottom right") << QPoint(11, 173) << QPoint(65, 203) << false << stillLife;
    // The four orders of opposite corners must all give the same placement.
    QTest::newRow("bottom right to top left") << QPoint(65, 203) << QPoint(11, 173) << false << stillLife;
    QTest::newRow("bottom left to top right") << QPoint(11, 231) << QPoint(65, 145) << false << stillLife;
    QTest::newRow("top right to bottom left") << QPoint(65, 145) << QPoint(11, 231) << false << stillLife;
    // Admiral's second view, on a wall that falls to the right.
    const PaintingObject::Placement admiral{0, -27.0f, 0, 0, 47, 76, 70, 119};
    // Read as a rising wall, the rise over 47 columns, about 24 rows, is added to the corners' 219
    // − 119 = 100-row gap, giving 124; for Still Life it is 30 + 28 = 58.
    QTest::newRow("falling: top left to bottom right")
        << QPoint(70, 119) << QPoint(117, 219) << false
        << PaintingObject::Placement{0, 27.0f, 0, 0, 47, 124, 70, 119};
    // With the wall falling, the rise is taken off instead: 100 − 24 = 76, and the angle turns
    // negative.
    QTest::newRow("falling, the wall so: top left to bottom right")
        << QPoint(70, 119) << QPoint(117, 219) << true << admiral;
    // From the other diagonal the gap is 195 − 143 = 52, and 52 + 24 gives the same 76.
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
    // The slope must be set before the corners, since those corners are read by it.
    marking.setSlopesDown(slopesDown);
    marking.setFirstCorner(first);
    marking.setSecondCorner(second);
    const std::optional<PaintingObject::Placement> marked = marking.placement();
    QVERIFY(marked);
    QCOMPARE(marked->SkewAngle, expected.SkewAngle);
    // The destination corner and the size are compared as a single rectangle, so a failure shows
    // both.
    QCOMPARE(
        QRect(marked->DestinationX, marked->DestinationY, marked->SourceWidth, marked->SourceHeight),
        QRect(expected.DestinationX, expected.DestinationY, expected.SourceWidth, expected.SourceHeight));
    // The object takes a source box of the canvas's size.
    const std::optional<PaintingObject> object =
        marking.object(QStringLiteral("Mine"), QStringLiteral("a.bmp"));
    QVERIFY(object);
    // The source box is one larger than SourceWidth and SourceHeight each way, so a 54 by 58
    // placement gets a 55 by 59 box.
    QCOMPARE(object->sources.front(), QSize(expected.SourceWidth + 1, expected.SourceHeight + 1));
    // check throws ObjectError if the marked object breaks any rule, which fails the test.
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
    // A 136 by 384 image, the sprite size the refusals above also name.
    QImage exported(136, 384, QImage::Format_RGB32);
    exported.fill(qRgb(255, 255, 0));
    // The exported sprite is drawn 1 right and 2 up, with its frame in another colour.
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
    // No canvas may be proposed for a shape that matches no known object, so it is left to be
    // marked by hand.
    QVERIFY(!CanvasMarking::propose(mirror));
}

// What stands where an object file is named and is none: the file is refused
// before anything is read from it, and a pipe is never waited on.
enum class NoObjectFile
{
    TooLong, // a plain file longer than any object file
    Folder,
    Device,    // /dev/zero, which never ends
    Pipe,      // a named pipe no one writes to
    LinkToPipe // a link to such a pipe
};

void PaintingObjectTest::aFileThatIsNoObjectFileIsRefusedUnread_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    // 1048576 is 1024 * 1024, the size the next case exceeds by 10 bytes.
    QTest::newRow("a plain file longer than any object file")
        << int(NoObjectFile::TooLong) << "it is more than 1048576 bytes long, far more than any object file.";
    QTest::newRow("a folder") << int(NoObjectFile::Folder) << "This is a folder, not a file.";
    QTest::newRow("an endless device")
        << int(NoObjectFile::Device) << "This is not a file but a device, a pipe or a socket.";
    QTest::newRow("a named pipe") << int(NoObjectFile::Pipe)
                                  << "This is not a file but a device, a pipe or a socket.";
    QTest::newRow("a link to a named pipe")
        << int(NoObjectFile::LinkToPipe) << "This is not a file but a device, a pipe or a socket.";
}

void PaintingObjectTest::aFileThatIsNoObjectFileIsRefusedUnread()
{
    QFETCH(int, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("object.json"));
    switch (NoObjectFile(kind)) {
    case NoObjectFile::TooLong:
        // Ten bytes past the limit, so the size alone decides the refusal.
        QVERIFY(TestSupport::writeFile(path, QByteArray(1024 * 1024 + 10, ' ')));
        break;
    case NoObjectFile::Folder:
        QVERIFY(QDir().mkdir(path));
        break;
    case NoObjectFile::Device:
        // /dev/zero lies outside the temporary folder; the row is skipped where it does not exist.
        path = QStringLiteral("/dev/zero");
        if (!QFileInfo::exists(path))
            QSKIP("no endless device here");
        break;
    case NoObjectFile::Pipe:
    case NoObjectFile::LinkToPipe:
#ifdef Q_OS_UNIX
        // A pipe with no writer would block any read, so only a refusal made before opening lets
        // the test finish.
        QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        if (NoObjectFile(kind) == NoObjectFile::LinkToPipe) {
            QVERIFY(QFile::link(path, dir.filePath(QStringLiteral("link.json"))));
            // The link is what gets read, so the refusal has to look through it to the pipe.
            path = dir.filePath(QStringLiteral("link.json"));
        }
#else
        QSKIP("named pipes are made here as Unix makes them");
#endif
        break;
    }
    try {
        PaintingObject::read(path);
        QFAIL("it was taken as an object file");
    } catch (const ObjectError& error) {
        // Each reason is prefixed by the path in native separators and ": ".
        QCOMPARE(error.reason(), QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
    }
}

// What stands where an object file is written.
enum class InTheWay
{
    LinkToAFile,  // a link to a file elsewhere, which must stay as it was
    DanglingLink, // a link to a file not there, which must not be made
    Pipe,
    Device
};

void PaintingObjectTest::anObjectFileIsNeverWrittenThroughALinkNorIntoADevice_data()
{
    QTest::addColumn<int>("inTheWay");
    QTest::addColumn<QString>("reason"); // empty: the object file takes the name
    const QString device =
        QStringLiteral("A device, a pipe or a socket of that name is in the way; a file is "
                       "written only as a file of its own.");
    QTest::newRow("a link to a file elsewhere") << int(InTheWay::LinkToAFile) << QString();
    QTest::newRow("a link to a file not there") << int(InTheWay::DanglingLink) << QString();
    QTest::newRow("a named pipe") << int(InTheWay::Pipe) << device;
    QTest::newRow("a device") << int(InTheWay::Device) << device;
}

void PaintingObjectTest::anObjectFileIsNeverWrittenThroughALinkNorIntoADevice()
{
#ifndef Q_OS_UNIX
    QSKIP("links, pipes and devices are made here as Unix makes them");
#else
    QFETCH(int, inTheWay);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // The link targets live in a folder of their own, so the test can tell whether anything
    // appeared there.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere/passwd"));
    const QString path = dir.filePath(QStringLiteral("object.json"));
    switch (InTheWay(inTheWay)) {
    case InTheWay::LinkToAFile:
        QVERIFY(TestSupport::writeFile(elsewhere, "root:x:0:0"));
        QVERIFY(QFile::link(elsewhere, path));
        break;
    case InTheWay::DanglingLink:
        QVERIFY(QFile::link(elsewhere, path));
        break;
    case InTheWay::Pipe:
        QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        break;
    case InTheWay::Device:
        // A device like /dev/null, made here so that a failing test harms nothing.
        if (mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("a device can be made by the superuser alone");
        break;
    }
    const PaintingObject object = PaintingObject::of(*TemplateCatalogue::byChooserOption(1));
    struct stat before
    {
    };
    // lstat describes the link, pipe or device itself, not its target, and it also works on a
    // dangling link.
    QCOMPARE(lstat(QFile::encodeName(path).constData(), &before), 0);
    try {
        object.write(path);
        // A write that succeeds must belong to a row expecting success.
        QVERIFY2(reason.isEmpty(), "the object file was written");
    } catch (const ObjectError& error) {
        QCOMPARE(error.reason(), path + QStringLiteral(": ") + reason);
    }
    struct stat after
    {
    };
    QCOMPARE(lstat(QFile::encodeName(path).constData(), &after), 0);
    if (reason.isEmpty()) {
        // A successful write leaves a regular file in the link's place, holding the object.
        QVERIFY2(S_ISREG(after.st_mode), "the link is still there");
        QCOMPARE(PaintingObject::read(path), object);
    } else {
        // A refused write leaves whatever stood there exactly as it was.
        QCOMPARE(after.st_mode, before.st_mode);
    }
    // The file a link led to is as it was, or still not there.
    if (InTheWay(inTheWay) == InTheWay::LinkToAFile)
        QCOMPARE(TestSupport::readFile(elsewhere), QByteArray("root:x:0:0"));
    else
        QVERIFY(!QFileInfo::exists(elsewhere));
#endif
}

QTEST_GUILESS_MAIN(PaintingObjectTest)
#include "PaintingObjectTest.moc"
