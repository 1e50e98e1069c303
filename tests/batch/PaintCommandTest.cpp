/*
 * Runs the painting command as a separate process and checks its exit code, its standard output
 * and error, and the files it leaves behind. Some reference results come from the editor window,
 * worked in-process through a FakeDesktop. Others come from a PaintingSession run directly, and
 * the command must then write the same bytes. Before every test function and every data row, init
 * builds a fresh temporary folder, an empty output folder and three JPEG photos, which the tests
 * share through m_dir, m_out and m_photos. Tests of refusals also check that files already present
 * are left byte for byte as they were. Tests that need Unix resource limits, permissions or
 * devices skip themselves elsewhere.
 */
#include "tests/support/PaintProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/support/painting/PaintingChecks.h"
#include "tests/ui/FakeDesktop.h"
#include "tests/ui/ProgramTestMain.h"
#include "tests/ui/WidgetSupport.h"

#include "imaging/bmp/BmpWriter.h"
#include "painting/PaintingObject.h"
#include "painting/PaintingSession.h"
#include "painting/SpriteFiles.h"
#include "painting/TemplateCatalogue.h"
#include "painting/TemplateImages.h"
#include "ui/toolkit/WindowRegistry.h"
#include "ui/windows/PaintingEditorWindow.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace PaintingChecks;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

using PaintProcess::Outcome;

// Runs the program with the arguments in folder, its working directory, and gives back its exit
// code and what it printed. clearWritesTheUnchangedSprites passes the output folder here to test
// the default of writing into the current folder.
Outcome paint(const QStringList& arguments, const QString& folder = QDir::tempPath())
{
    return PaintProcess::run(arguments, folder);
}

// Only plain files are listed, sorted by name. A subfolder, such as a zoom's folder or a folder
// standing under a sprite's name, never appears in the list. Two listings compare equal only when
// they hold the same names.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// QtTest runs each private slot as a test function. A slot ending in _data supplies rows, and the
// slot of the same name without that suffix then runs once per row, after init() each time.
class PaintCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void listsEveryTemplateInChooserOrder();
    void listsThemAsJsonForScripts();
    void namesFindTheirTemplate_data();
    void namesFindTheirTemplate();
    void writesWhatTheWindowSaves_data();
    void writesWhatTheWindowSaves();
    void aCropWritesWhatTheWindowSaves();
    void clearWritesTheUnchangedSprites();
    void paintsOntoThePlayersOwnSprites();
    void refusesAndWritesNothing_data();
    void refusesAndWritesNothing();
    void aFailedWriteKeepsTheOldFile();
    void aTwoSpritePaintingIsReplacedWholeOrNotAtAll();
    void aFolderThatMayNotBeWrittenToIsRefused();
    void helpAndVersion();
    void anOutputThatCannotBeWrittenFails();
    void runningOutOfMemoryEndsWithAMessage();
    void paintsEveryZoomOfAnExport_data();
    void paintsEveryZoomOfAnExport();
    void everyZoomThatWillNotDoWritesNothing_data();
    void everyZoomThatWillNotDoWritesNothing();
    void takesWhatTheExportHoldsAndSaysWhatIsNotPainted_data();
    void takesWhatTheExportHoldsAndSaysWhatIsNotPainted();
    void clearWritesTheBuiltInSpritesOfEveryZoom();
    void anObjectFilePaintsWhatItsPaintingPaints_data();
    void anObjectFilePaintsWhatItsPaintingPaints();
    void anObjectThatWillNotDoWritesNothing_data();
    void anObjectThatWillNotDoWritesNothing();
    void anObjectsSpritesGoByTheirOwnNames_data();
    void anObjectsSpritesGoByTheirOwnNames();
    void aLargeFileIsJudgedByItsFirstBytes_data();
    void aLargeFileIsJudgedByItsFirstBytes();

private:
    // Held by pointer so that init can replace it for every test. Destroying the previous
    // QTemporaryDir removes its folder and everything written into it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // An output folder inside m_dir that starts empty for each test, so any file found in it was
    // written by the run under test or put there by the test itself.
    QString m_out;
    // Paths of the three photos that init writes; a test takes as many from the front as its
    // template has source boxes.
    QStringList m_photos;
};

// QtTest calls this before each test function and before each data row, so no test sees another's
// files.
void PaintCommandTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkdir(m_out));
    m_photos.clear();
    for (int i = 0; i < 3; ++i) {
        const QString photo = m_dir->filePath(QStringLiteral("photo %1.jpg").arg(i));
        // Each photo differs in size and orientation, so a painting that took the wrong photo
        // would show it. Photo 0 is 640 by 480 and upright, photo 1 is 680 by 450 mirrored left to
        // right, and photo 2 is 720 by 420 upside down, all saved as JPEG at quality 90.
        QVERIFY(testPhoto(640 + 40 * i, 480 - 30 * i).mirrored(i == 1, i == 2).save(photo, "JPEG", 90));
        m_photos << photo;
    }
}

void PaintCommandTest::listsEveryTemplateInChooserOrder()
{
    // Ordinary listing: one line per template, in the order checked by index below.
    const Outcome listed = paint({"--list"});
    QCOMPARE(listed.exitCode, 0);
    // Empty pieces are dropped, so a trailing newline does not count as a 25th line.
    const QStringList lines = listed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line for each of the 24 templates, the same count the JSON listing gives.
    QCOMPARE(lines.size(), 24);
    // simplified() collapses runs of spaces, so the padding between columns is not part of what is
    // checked, only the words and their order.
    QCOMPARE(lines[0].simplified(),
             QStringLiteral("Still Life Fruit one frame 55x59 Flowers_large_front_p.bmp"));
    QCOMPARE(lines[4].simplified(),
             QStringLiteral("Flowers three frames 19x31 19x31 19x31 Flowers_large_front_p.bmp"));
    QCOMPARE(lines[14].simplified(),
             QStringLiteral("M Abstract two views 58x40 tile-1_large_ne_p.bmp tile-1_large_se_p.bmp"));
    QCOMPARE(lines[23].simplified(), QStringLiteral("Neon two tiles 97x121 Neon-Tile-1_large_front_p.bmp "
                                                    "Neon-Tile-2_large_front_p.bmp"));
    // A successful listing prints nothing on standard error.
    QVERIFY(listed.err.isEmpty());
}

void PaintCommandTest::listsThemAsJsonForScripts()
{
    const Outcome listed = paint({"--list", "--json"});
    QCOMPARE(listed.exitCode, 0);
    // Zero-initialised so that a parse that never touches it still reads as an error-free result
    // for the check below.
    QJsonParseError error{};
    // A JSON array at the top, one record per template in the same order as the plain listing.
    const QJsonArray records = QJsonDocument::fromJson(listed.out.toUtf8(), &error).array();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(records.size(), 24);
    const QJsonObject flowers = records[4].toObject();
    QCOMPARE(flowers["name"].toString(), QStringLiteral("Flowers"));
    // Each record carries its chooser option; Flowers, the fifth record, has option 5.
    QCOMPARE(flowers["option"].toInt(), 5);
    QCOMPARE(flowers["layout"].toString(), QStringLiteral("ThreeFrame"));
    QCOMPARE(flowers["sourceBoxes"].toArray().size(), 3);
    // Each source box record names the box it reads from and its size; Flowers' first box is
    // Picture3, 31 pixels high, matching the 19x31 frames of the plain listing.
    QCOMPARE(flowers["sourceBoxes"].toArray()[0].toObject()["box"].toString(), QStringLiteral("Picture3"));
    QCOMPARE(flowers["sourceBoxes"].toArray()[0].toObject()["height"].toInt(), 31);
    const QJsonArray sprites = records[20].toObject()["sprites"].toArray(); // Retro 2
    QCOMPARE(sprites.size(), 2);
    QCOMPARE(sprites[1].toObject()["fileName"].toString(),
             QStringLiteral("Retro-2-tile-2_large_front_p.bmp"));
    // Each sprite maps every zoom word to its own file name, which differs from the large one only
    // in the zoom word.
    const QJsonObject zoomed = sprites[1].toObject()["zoomFileNames"].toObject();
    QCOMPARE(zoomed["large"].toString(), QStringLiteral("Retro-2-tile-2_large_front_p.bmp"));
    QCOMPARE(zoomed["medium"].toString(), QStringLiteral("Retro-2-tile-2_medium_front_p.bmp"));
    QCOMPARE(zoomed["small"].toString(), QStringLiteral("Retro-2-tile-2_small_front_p.bmp"));
}

void PaintCommandTest::namesFindTheirTemplate_data()
{
    // The words typed for a template, matched in-process against the catalogue rather than through
    // the command.
    QTest::addColumn<QString>("words");
    // The captions expected back, compared as an ordered list, so the order byCaption returns them
    // in is part of what is tested.
    QTest::addColumn<QStringList>("found");
    QTest::newRow("a beginning") << "still" << QStringList{"Still Life Fruit"};
    QTest::newRow("any case") << "STILL LIFE FRUIT" << QStringList{"Still Life Fruit"};
    QTest::newRow("spaces do not matter") << "vegas 2" << QStringList{"Vegas2"};
    QTest::newRow("a full name beats the names it begins") << "castle 3" << QStringList{"Castle 3 Tapestry"};
    QTest::newRow("several begin so") << "retro" << QStringList{"Retro 1", "Retro 3", "Retro 2"};
    QTest::newRow("none begins so") << "picasso" << QStringList{};
    // Words of spaces alone match no template at all, not every template.
    QTest::newRow("nothing names nothing") << "  " << QStringList{};
}

void PaintCommandTest::namesFindTheirTemplate()
{
    QFETCH(QString, words);
    QFETCH(QStringList, found);
    QStringList captions;
    // Collects the caption of each template found so that the comparison shows names rather than
    // pointers.
    for (const PaintingTemplate* record : TemplateCatalogue::byCaption(words))
        captions << QLatin1String(record->ChooserCaption);
    QCOMPARE(captions, found);
}

void PaintCommandTest::writesWhatTheWindowSaves_data()
{
    QTest::addColumn<int>("option");
    // One row per catalogue template, named by its caption, carrying its chooser option.
    for (const PaintingTemplate& record : TemplateCatalogue::all())
        QTest::newRow(record.ChooserCaption) << record.ChooserOption;
}

void PaintCommandTest::writesWhatTheWindowSaves()
{
    QFETCH(int, option);
    // The option always comes from the catalogue's own records, so the lookup cannot come back
    // empty here.
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(option);
    const int boxes = int(record.SourceBoxes.size());
    // The first photos, one per source box; three photos cover the largest template, Flowers, with
    // three boxes.
    const QStringList images = m_photos.mid(0, boxes);

    // The window, as a user works it: each Open Image top to bottom, Create
    // Painting, each Save Painting under its proposed name.
    const QString byWindow = m_dir->filePath(QStringLiteral("window"));
    QVERIFY(QDir().mkdir(byWindow));
    FakeDesktop desktop;
    WindowRegistry registry(desktop.services());
    PaintingEditorWindow* window = PaintingEditorWindow::show(registry, record);
    for (int i = 0; i < boxes; ++i) {
        // The fake desktop answers the window's next question with this path, so each Open Image
        // gets its own photo.
        desktop.answers = {images[i]};
        window->openImage(i);
    }
    // Command2 is the window's Create Painting button, clicked as the user would click it.
    TestSupport::click(window, "Command2");
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
        // Each destination is saved under the default name the window proposes, into the window's
        // folder.
        desktop.answers = {
            QDir(byWindow).filePath(QLatin1String(record.DestinationBoxes[d].DefaultFileName))};
        window->savePainting(d);
    }
    // Any error the window reported would make the reference files meaningless.
    QVERIFY(desktop.errors.isEmpty());
    delete window;

    // The command gets the same template by caption, the same photos in the same order, and the
    // output folder.
    const Outcome painted =
        paint(QStringList{QLatin1String(record.ChooserCaption)} + images + QStringList{"-o", m_out});
    QVERIFY2(painted.exitCode == 0, qPrintable(painted.err));
    // The same file names are written, then the same bytes for each, and each written file is
    // named on standard output.
    QCOMPARE(filesIn(m_out), filesIn(byWindow));
    for (const QString& name : filesIn(m_out)) {
        QVERIFY2(readFile(QDir(m_out).filePath(name)) == readFile(QDir(byWindow).filePath(name)),
                 qPrintable(name));
        QVERIFY(painted.out.contains(name));
    }
}

void PaintCommandTest::aCropWritesWhatTheWindowSaves()
{
    // Castle 5 is chosen because its tall box makes cropping differ from stretching, and its two
    // tiles give two files to compare.
    const PaintingTemplate& record =
        *TemplateCatalogue::byChooserOption(17); // Castle 5: a tall box, two tiles
    const QString byWindow = m_dir->filePath(QStringLiteral("window"));
    QVERIFY(QDir().mkdir(byWindow));
    FakeDesktop desktop;
    WindowRegistry registry(desktop.services());
    PaintingEditorWindow* window = PaintingEditorWindow::show(registry, record);
    // The user chooses to crop the photo to fill, opens it, looks as close as it
    // goes and back, and drags it a little left; the command is told the same
    // in the same order. The closest look decodes the photo whole, which the
    // command never does.
    window->setFit(0, PaintingSession::Fit::Crop);
    // Photo 1 is 680 by 450, the size the session reports below when zoomed all the way in, which
    // shows the whole photo was decoded.
    desktop.answers = {m_photos[1]};
    window->openImage(0);
    QWidget* box = window->findChild<QWidget*>(QStringLiteral("Picture2"));
    // Twenty wheel steps in are taken to reach the closest zoom; the same twenty out bring the
    // zoom back to exactly 1.0, so only the focus differs from a fresh crop.
    TestSupport::turnWheel(box, 20);
    QCOMPARE(window->session().croppedPictureSize(0), QSize(680, 450));
    TestSupport::turnWheel(box, -20);
    QCOMPARE(window->session().crop(0).zoom, 1.0);
    // A drag from (60, 60) to (30, 55) moves the picture 30 pixels left and 5 up. The focus must
    // then leave the centre, (0.5, 0.5), or the command's --focus would not be tested.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(60, 60));
    QTest::mouseMove(box, QPoint(30, 55));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(30, 55));
    const QPointF focus = window->session().crop(0).focus;
    QVERIFY(focus != QPointF(0.5, 0.5));
    window->createPainting();
    for (int d = 0; d < 2; ++d) {
        desktop.answers = {
            QDir(byWindow).filePath(QLatin1String(record.DestinationBoxes[d].DefaultFileName))};
        window->savePainting(d);
    }
    QVERIFY(desktop.errors.isEmpty());
    delete window;

    // Seventeen significant digits write any double so that it reads back as the same double. The
    // command's crop then matches the window's to the last bit.
    const QString at = QStringLiteral("%1,%2").arg(focus.x(), 0, 'g', 17).arg(focus.y(), 0, 'g', 17);
    // The --fit and --focus options are given in the same order as the window steps: fit first,
    // then the photo's placement.
    const Outcome painted = paint({"castle 5", m_photos[1], "--fit", "crop", "--focus", at, "-o", m_out});
    QVERIFY2(painted.exitCode == 0, qPrintable(painted.err));
    QCOMPARE(filesIn(m_out), filesIn(byWindow));
    for (const QString& name : filesIn(m_out))
        QVERIFY2(readFile(QDir(m_out).filePath(name)) == readFile(QDir(byWindow).filePath(name)),
                 qPrintable(name));

    // Centred by default, and not what stretching writes.
    const Outcome centred = paint({"castle 5", m_photos[1], "--fit", "crop", "-o", m_dir->path()});
    QCOMPARE(centred.exitCode, 0);
    const QString name = QLatin1String(record.DestinationBoxes[0].DefaultFileName);
    QVERIFY(readFile(QDir(m_dir->path()).filePath(name)) != readFile(QDir(m_out).filePath(name)));
}

void PaintCommandTest::clearWritesTheUnchangedSprites()
{
    // Admiral has two views, so two sprite files are expected.
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(19); // Admiral, two views
    // The current folder is the default.
    const Outcome cleared = paint({"admiral", "--clear"}, m_out);
    QCOMPARE(cleared.exitCode, 0);
    QCOMPARE(filesIn(m_out), QStringList({"Admiral_large_ne_p.bmp", "Admiral_large_se_p.bmp"}));
    // --clear writes each built-in sprite unpainted, encoded as a 24-bit BMP.
    for (int d = 0; d < 2; ++d)
        QCOMPARE(readFile(QDir(m_out).filePath(QLatin1String(record.DestinationBoxes[d].DefaultFileName))),
                 encodeBmp24(TemplateImages::sprite(record, d)));
}

void PaintCommandTest::paintsOntoThePlayersOwnSprites()
{
    // Mondrian has two tiles, each a 136 by 384 sprite.
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(8); // Mondrian
    // What the outside tool exported: a frame unlike ours, every pixel of its own.
    const QString exported = m_dir->filePath(QStringLiteral("export"));
    QVERIFY(QDir().mkdir(exported));
    QList<QImage> own;
    for (int d = 0; d < 2; ++d) {
        // Every pixel is set by its place: red from x, which is at most 135, green from y modulo
        // 256 to stay within a byte, and blue 60 or 160 by tile. Any pixel moved or lost would
        // therefore change its colour.
        QImage sprite(136, 384, QImage::Format_RGB32);
        for (int y = 0; y < 384; ++y)
            for (int x = 0; x < 136; ++x)
                sprite.setPixel(x, y, qRgb(x, y % 256, 60 + 100 * d));
        own << sprite;
        QVERIFY(writeFile(QDir(exported).filePath(QLatin1String(record.DestinationBoxes[d].DefaultFileName)),
                          encodeBmp24(sprite)));
    }
    // With --onto and no -o, the painted sprites replace the exported ones in their own folder.
    const Outcome painted = paint({"Mondrian", m_photos[0], "--onto", exported});
    QVERIFY2(painted.exitCode == 0, qPrintable(painted.err));
    // No extra file is left beside them.
    QCOMPARE(filesIn(exported), QStringList({"tile-1_large_front_p.bmp", "tile-2_large_front_p.bmp"}));
    for (int d = 0; d < 2; ++d) {
        const QImage saved =
            QImage::fromData(
                readFile(QDir(exported).filePath(QLatin1String(record.DestinationBoxes[d].DefaultFileName))),
                "BMP")
                .convertToFormat(QImage::Format_RGB32);
        // Pixels outside the painting's canvas must come back exactly as exported.
        const QSet<QPair<int, int>> canvas = canvasOf(record, d);
        int kept = 0;
        for (int y = 0; y < 384; ++y)
            for (int x = 0; x < 136; ++x)
                if (!canvas.contains({x, y})) {
                    QCOMPARE(saved.pixel(x, y), own[d].pixel(x, y));
                    ++kept;
                }
        // More than half the sprite's 52,224 pixels must be kept; the bound is 26,112. This rules
        // out a canvas set that covered almost everything and would make the loop above check
        // nothing.
        QVERIFY(kept > 136 * 384 / 2);
        QVERIFY(saved != own[d]); // and the painting is on it
    }
    // Sprites with no yellow around their object are not shaped like the
    // painting's: each is painted onto, and said to look like another object.
    for (int d = 0; d < 2; ++d)
        QVERIFY2(painted.err.contains(QDir::toNativeSeparators(QDir(exported).filePath(
                                          QLatin1String(record.DestinationBoxes[d].DefaultFileName))) +
                                      QStringLiteral(": this does not look like the sprite of Mondrian")),
                 qPrintable(painted.err));

    // Sprites shaped as the painting's own pass without a word.
    for (int d = 0; d < 2; ++d)
        QVERIFY(writeFile(QDir(exported).filePath(QLatin1String(record.DestinationBoxes[d].DefaultFileName)),
                          encodeBmp24(PaintingChecks::exportedSprite(record, d, qRgb(20, 90 * d, 60)))));
    const Outcome alike = paint({"Mondrian", m_photos[0], "--onto", exported});
    QCOMPARE(alike.exitCode, 0);
    // Standard error is empty, not just free of the warning.
    QCOMPARE(alike.err, QString());
}

void PaintCommandTest::refusesAndWritesNothing_data()
{
    // These placeholders are replaced with paths before the run, since the paths exist only once
    // init and the test have made them.
    QTest::addColumn<QStringList>(
        "arguments"); // $photo, $text, $broken, $out, $file, $export stand for fixtures
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Turns one refusal into a row: its arguments, the exit code expected, and a part of the
    // message on standard error.
    const auto row = [](const char* name, QStringList arguments, int code, const char* message) {
        QTest::newRow(name) << arguments << code << QString::fromUtf8(message);
    };
    // Exit code 1 is used for files and names that will not do, exit code 2 for arguments that are
    // wrong in themselves, as the rows below pair them.
    row("an unknown template", {"picasso", "$photo", "-o", "$out"}, 1, "picasso: no painting is called so");
    row("an ambiguous template", {"vegas", "$photo", "-o", "$out"}, 1,
        "vegas: this could be Vegas 1, Vegas 3, Vegas2; say which.");
    row("no template at all", {}, 2, "name a painting");
    row("no image", {"warhol", "-o", "$out"}, 2, "Warhol needs one image to paint.");
    row("two images for one box", {"warhol", "$photo", "$photo", "-o", "$out"}, 2,
        "Warhol takes one image; 2 were given.");
    // Flowers takes from one to three images, so four are refused with the range named.
    row("four images for Flowers", {"flowers", "$photo", "$photo", "$photo", "$photo", "-o", "$out"}, 2,
        "Flowers takes one to three images; 4 were given.");
    row("an image with --clear", {"warhol", "$photo", "--clear", "-o", "$out"}, 2, "takes no image");
    row("an unknown option", {"warhol", "$photo", "--colour", "-o", "$out"}, 2,
        "there is no option --colour.");
    row("-o without a folder", {"warhol", "$photo", "-o"}, 2, "-o needs a folder.");
    row("a fit that is neither", {"warhol", "$photo", "--fit", "squeeze", "-o", "$out"}, 2,
        "--fit takes stretch or crop.");
    row("a focus outside the picture",
        {"warhol", "$photo", "--fit", "crop", "--focus", "1.5,0.5", "-o", "$out"}, 2,
        "--focus takes two fractions from 0 to 1");
    row("a focus without cropping", {"warhol", "$photo", "--focus", "0.2,0.5", "-o", "$out"}, 2,
        "--focus goes with --fit crop.");
    // The text file carries a photo's extension, so the refusal must come from its content, not
    // its name.
    row("an image that is text", {"warhol", "$text", "-o", "$out"}, 1,
        "notes.jpg: The file is not a picture");
    row("an image cut short", {"warhol", "$broken", "-o", "$out"}, 1,
        "holiday.jpg: The picture is incomplete");
    row("an image that is not there", {"warhol", "$missing", "-o", "$out"}, 1,
        "gone.jpg: The file does not exist.");
    // Only the second image is broken, so checking must reach every image before anything is
    // written.
    row("the second of Flowers' images unreadable", {"flowers", "$photo", "$broken", "-o", "$out"}, 1,
        "holiday.jpg: The picture is incomplete");
    // A missing output folder is reported under its own name, the same gone.jpg path used for a
    // missing image.
    row("an output folder that is not there", {"warhol", "$photo", "-o", "$missing"}, 1,
        "gone.jpg: there is no such folder.");
    row("an output folder that is a file", {"warhol", "$photo", "-o", "$text"}, 1,
        "notes.jpg: this is not a folder.");
    row("--onto without the exported sprite", {"warhol", "$photo", "--onto", "$export", "-o", "$out"}, 1,
        "Warhol_large_front_p.bmp: The file does not exist.");
    // m_out holds a Warhol sprite that is only text, so --onto m_out finds a file of the right
    // name that is no BMP.
    row("--onto with a sprite that is no BMP", {"warhol", "$photo", "--onto", "$out"}, 1,
        "Warhol_large_front_p.bmp: This is not a BMP file");
    // Soda's second exported sprite is cut to 100 by 50, so the size check names that file and the
    // size a sprite must be.
    row("--onto with a sprite of the wrong size", {"soda", "$photo", "--onto", "$export", "-o", "$out"}, 1,
        "Soda_large_se_p.bmp: The picture is 100 by 50 pixels; a sprite is 136 by 384.");
}

void PaintCommandTest::refusesAndWritesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QString text = m_dir->filePath(QStringLiteral("notes.jpg"));
    // A file named like a photo that holds only text.
    QVERIFY(writeFile(text, "Dear diary, today I painted.\n"));
    const QString broken = m_dir->filePath(QStringLiteral("holiday.jpg"));
    // The first 3000 bytes of a real photo: a JPEG start that ends early.
    QVERIFY(writeFile(broken, readFile(m_photos[0]).left(3000)));
    const QString exported = m_dir->filePath(QStringLiteral("export"));
    QVERIFY(QDir().mkdir(exported));
    QImage good(136, 384, QImage::Format_RGB32);
    good.fill(Qt::yellow);
    // A correct, all-yellow Soda sprite for the first view, so the size refusal can only come from
    // the second.
    QVERIFY(writeFile(QDir(exported).filePath("Soda_large_ne_p.bmp"), encodeBmp24(good)));
    QVERIFY(writeFile(QDir(exported).filePath("Soda_large_se_p.bmp"), encodeBmp24(good.copy(0, 0, 100, 50))));
    const QByteArray old = "an older sprite";
    // A file already in the output folder that every refusal must leave exactly as it is.
    QVERIFY(writeFile(QDir(m_out).filePath("Warhol_large_front_p.bmp"), old));

    // replaceInStrings replaces each placeholder wherever it occurs in an argument.
    arguments.replaceInStrings(QStringLiteral("$photo"), m_photos[0]);
    arguments.replaceInStrings(QStringLiteral("$text"), text);
    arguments.replaceInStrings(QStringLiteral("$broken"), broken);
    arguments.replaceInStrings(QStringLiteral("$missing"), m_dir->filePath(QStringLiteral("gone.jpg")));
    arguments.replaceInStrings(QStringLiteral("$export"), exported);
    arguments.replaceInStrings(QStringLiteral("$out"), m_out);
    const Outcome refused = paint(arguments);
    QCOMPARE(refused.exitCode, exitCode);
    // The message may sit inside a longer line, but the line must start with the program's name.
    QVERIFY2(refused.err.contains(message), qPrintable(refused.err));
    QVERIFY2(refused.err.startsWith(QStringLiteral("easelcraft-paint: ")), qPrintable(refused.err));
    // A refused run prints nothing on standard output, where written files are named.
    QVERIFY(refused.out.isEmpty());
    // Neither the output folder nor the export may gain, lose or change a file on any refusal.
    QCOMPARE(filesIn(m_out), QStringList{"Warhol_large_front_p.bmp"});
    QCOMPARE(readFile(QDir(m_out).filePath("Warhol_large_front_p.bmp")), old);
    QCOMPARE(filesIn(exported), QStringList({"Soda_large_ne_p.bmp", "Soda_large_se_p.bmp"}));
}

void PaintCommandTest::aFailedWriteKeepsTheOldFile()
{
    // FileSizeLimit reports whether this system can cap the size of a file a process may write.
    if (!TestSupport::FileSizeLimit::available())
        QSKIP("only Unix limits how large a file may grow, as a full disk would");
    const QString target = QDir(m_out).filePath(QStringLiteral("Castle-1_large_front_p.bmp"));
    QVERIFY(writeFile(target, "the sprite the outside tool exported"));
    Outcome refused;
    {
        // The program started now inherits the limit, as if the disk were full.
        const TestSupport::FileSizeLimit fullDisk(10000);
        // The limit lasts only for this block, so the test's own reads and writes afterwards are
        // not capped.
        refused = paint({"castle 1", m_photos[0], "-o", m_out});
    }
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(
                 QStringLiteral("Castle-1_large_front_p.bmp: The file cannot be written: File too large")),
             qPrintable(refused.err));
    // The old file survives whole, and no half-written or temporary file is left beside it.
    QCOMPARE(readFile(target), QByteArray("the sprite the outside tool exported"));
    QCOMPARE(filesIn(m_out), QStringList{"Castle-1_large_front_p.bmp"});
}

void PaintCommandTest::aTwoSpritePaintingIsReplacedWholeOrNotAtAll()
{
    // The first sprite can be written, the second cannot: a folder holds its name.
    const QString first = QDir(m_out).filePath(QStringLiteral("Soda_large_ne_p.bmp"));
    QVERIFY(writeFile(first, "the first sprite the outside tool exported"));
    // A folder under the second sprite's name makes its write fail after the first could succeed.
    // filesIn does not list that folder.
    QVERIFY(QDir(m_out).mkdir(QStringLiteral("Soda_large_se_p.bmp")));
    const Outcome refused = paint({"soda", m_photos[0], "-o", m_out});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(
        refused.err.contains(QStringLiteral("Soda_large_se_p.bmp: A folder of that name is in the way.")),
        qPrintable(refused.err));
    // The first sprite must also stay as it was: neither file of the painting is replaced unless
    // both can be.
    QCOMPARE(readFile(first), QByteArray("the first sprite the outside tool exported"));
    QCOMPARE(filesIn(m_out), QStringList{"Soda_large_ne_p.bmp"});
}

void PaintCommandTest::aFolderThatMayNotBeWrittenToIsRefused()
{
#ifndef Q_OS_UNIX
    QSKIP("a folder is made read-only here as Unix makes it, by its permissions");
#else
    const QString locked = m_dir->filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(locked));
    std::unique_ptr<TestSupport::SmallDisk> readOnly;
    // The superuser writes past permission bits, so a read-only mounted disk stands in for the
    // locked folder then. The test skips if none can be mounted.
    if (geteuid() == 0) {
        readOnly =
            std::make_unique<TestSupport::SmallDisk>(locked, 64 * 1024, TestSupport::SmallDisk::ReadOnly);
        if (!readOnly->mounted())
            QSKIP("the superuser may write anywhere, and no read-only folder can be mounted here");
    } else {
        // Owner may read and enter the folder but not create files in it.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    }
    const Outcome refused = paint({"neon", m_photos[0], "-o", locked});
    // Write permission is restored before any check, because a failing QCOMPARE returns at once
    // and the temporary folder could not be removed without it.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("locked: this folder may not be written to.")),
             qPrintable(refused.err));
    // The refusal leaves the folder empty.
    QVERIFY(filesIn(locked).isEmpty());
#endif
}

void PaintCommandTest::helpAndVersion()
{
    const Outcome help = paint({"--help"});
    QCOMPARE(help.exitCode, 0);
    // Every option of the command appears somewhere in the help text.
    for (const char* option :
         {"--output", "--onto", "--fit", "--focus", "--clear", "--list", "--json", "--help", "--version", "--into",
          "--archive-object", "--sprites", "--export"})
        QVERIFY2(help.out.contains(QLatin1String(option)), option);
    // The examples are lines starting with two spaces and the program's name; exactly three are
    // expected.
    QCOMPARE(help.out.count(QStringLiteral("\n  easelcraft-paint ")), 3); // the examples
    // One example paints onto a folder under the home folder.
    QVERIFY(help.out.contains(QStringLiteral("--onto ~/")));
    const Outcome version = paint({"--version"});
    QCOMPARE(version.exitCode, 0);
    // The version line is the whole of standard output, ending with one newline.
    QCOMPARE(version.out, QStringLiteral("easelcraft-paint 1.0\n"));
}

void PaintCommandTest::anOutputThatCannotBeWrittenFails()
{
    // A device that is always full stands for a full disk under a redirected listing.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("this system has no always-full device");
    // Both the plain and the JSON listing must notice that writing their output failed.
    for (const QStringList& arguments : {QStringList{"--list"}, QStringList{"--list", "--json"}}) {
        QProcess process;
        // /dev/full takes no bytes and fails every write with no space left. The listing can never
        // be written, and the program must report it.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        // The process is started directly, not through paint, because its standard output must go
        // to the device.
        process.start(QStringLiteral(EASELCRAFT_PAINT), arguments);
        // Waits up to 60 seconds before treating the run as hung.
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(QString::fromUtf8(process.readAllStandardError())
                     .contains(QStringLiteral("could not be written")),
                 qPrintable(arguments.join(' ')));
    }
}

void PaintCommandTest::runningOutOfMemoryEndsWithAMessage()
{
#if !defined(Q_OS_UNIX)
    QSKIP("the program's memory is limited here as Unix limits it, with RLIMIT_AS");
#elif defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("the program's memory is limited here, which the sanitizers' shadow memory cannot live with");
#else
    // A photo larger than the memory the program may have: reading it fails to
    // allocate, as on a machine that has run out.
    const QString photo = m_dir->filePath(QStringLiteral("huge.jpg"));
    QFile file(photo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The four bytes this file shares with the start of the test photos, so it is opened as a
    // photo.
    QVERIFY(file.write("\xFF\xD8\xFF\xE0", 4) == 4);
    // 900 MiB, more than the 600 MiB of address space the program is given below. Reading it must
    // fail to allocate.
    QVERIFY(file.resize(qint64(900) << 20)); // a sparse file takes no room on the disk
    file.close();
    const PaintProcess::Outcome refused =
        PaintProcess::run({"neon", photo, "-o", m_out}, QDir::tempPath(), [] {
            const rlimit limit{rlim_t(600) << 20, rlim_t(600) << 20};
            setrlimit(RLIMIT_AS, &limit);
        });
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.startsWith(QStringLiteral("easelcraft-paint: ")), qPrintable(refused.err));
    // The run ends with a message on standard error rather than a crash, and writes no file.
    QVERIFY2(refused.err.contains(QStringLiteral("not enough memory")), qPrintable(refused.err));
    QVERIFY(filesIn(m_out).isEmpty());
#endif
}

void PaintCommandTest::aLargeFileIsJudgedByItsFirstBytes_data()
{
    // The first bytes written to the file; the rest of it is zeros up to size.
    QTest::addColumn<QByteArray>("start");
    // The file's size in bytes, well beyond the 600 MiB of memory the program may take.
    QTest::addColumn<qint64>("size");
    // Part of the message that must explain why the file is refused.
    QTest::addColumn<QString>("reason");
    // An MP4 video begins with an 'ftyp' box that names no picture brand.
    QTest::newRow("a 3 GB video handed over as a photo")
        << QByteArray("\0\0\0\x18"
                      "ftypisom\0\0\x02\0isomiso2",
                      24)
        << (qint64(3) << 30) << "not a picture that this program can open";
    QTest::newRow("a file of 1.6 GB that starts as a JPEG")
        << QByteArray("\xFF\xD8\xFF\xE0", 4) << (qint64(3) << 29)
        << "The file holds 1.6 GB, more than any picture this program opens takes (at most 1 GB).";
}

void PaintCommandTest::aLargeFileIsJudgedByItsFirstBytes()
{
#if !defined(Q_OS_UNIX)
    QSKIP("the program's memory is limited here as Unix limits it, with RLIMIT_AS");
#elif defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("the program's memory is limited here, which the sanitizers' shadow memory cannot live with");
#else
    QFETCH(QByteArray, start);
    QFETCH(qint64, size);
    QFETCH(QString, reason);
    // The program may have far less memory than the file holds: reading it
    // whole before judging it would fail for want of memory.
    const QString path = m_dir->filePath(QStringLiteral("large.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(start) == start.size());
    // resize extends the file with zeros without writing them.
    QVERIFY(file.resize(size)); // sparse: it takes no room on the disk
    file.close();
    const PaintProcess::Outcome refused =
        PaintProcess::run({"neon", path, "-o", m_out}, QDir::tempPath(), [] {
            const rlimit limit{rlim_t(600) << 20, rlim_t(600) << 20};
            setrlimit(RLIMIT_AS, &limit);
        });
    // Removed straight away rather than left for the temporary folder, since its size exceeds what
    // the file needs on disk.
    QFile::remove(path);
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(reason), qPrintable(refused.err));
    QVERIFY(filesIn(m_out).isEmpty());
#endif
}

namespace {

// An export of every zoom of a painting as the outside tool writes it: each
// sprite's object in a colour of its own, the medium and small ones moved by
// the shift; into the folder, or with each zoom in a folder of its own. Returns
// where each sprite went.
QMap<QString, QString> exportEveryZoom(const PaintingTemplate& record, const QString& folder, bool subFolders,
                                       QPoint shift, bool withSmallerZooms = true)
{
    // Each sprite's file name is mapped to the path it was written to. That path depends on
    // whether zoom folders are used.
    QMap<QString, QString> written;
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d)
        for (const Zoom zoom : allZooms) {
            // The break stops at the first zoom other than large, so only the large sprite of each
            // destination is written when the smaller ones are not wanted.
            if (zoom != Zoom::Large && !withSmallerZooms)
                break;
            // The colour depends on destination and zoom, so sprites written under the wrong name
            // would differ from the expected ones.
            QImage sprite = exportedSprite(record, d, qRgb(30 + 60 * d, 90, 40 * int(zoom)), zoom);
            if (zoom != Zoom::Large) {
                // A smaller sprite is redrawn on yellow, shifted: a shift of (1, -1) places its
                // object one pixel right and one up. The uncovered edge stays yellow, the colour
                // around an object.
                QImage moved(sprite.size(), QImage::Format_RGB32);
                moved.fill(qRgb(255, 255, 0));
                QPainter(&moved).drawImage(shift, sprite);
                sprite = moved;
            }
            const QString name = SpriteFiles::zoomName(
                QLatin1String(record.DestinationBoxes[size_t(d)].DefaultFileName), zoom);
            QDir at(folder);
            if (subFolders) {
                // Each zoom goes into its own folder: "large zoom", "medium zoom" or "small zoom".
                at.mkpath(zoomWord(zoom) + QStringLiteral(" zoom"));
                at.cd(zoomWord(zoom) + QStringLiteral(" zoom"));
            }
            writeFile(at.filePath(name), encodeBmp24(sprite));
            written.insert(name, at.filePath(name));
        }
    return written;
}

} // namespace

void PaintCommandTest::paintsEveryZoomOfAnExport_data()
{
    // An empty list leaves the choice of zooms to the program.
    QTest::addColumn<QStringList>("zooms"); // what is asked for; none: the default
    // Whether the export put each zoom in a folder of its own.
    QTest::addColumn<bool>("subFolders");
    // The offset of the smaller sprites' object, which the program must find and report.
    QTest::addColumn<QPoint>("shift");
    // False writes the large sprites alone.
    QTest::addColumn<bool>("exportedEveryZoom");
    // What the program is expected to paint, and what the reference session is set to paint.
    QTest::addColumn<bool>("everyZoomPainted");
    QTest::newRow("every zoom exported: all painted by default")
        << QStringList() << false << QPoint() << true << true;
    QTest::newRow("each zoom in a folder of its own") << QStringList() << true << QPoint() << true << true;
    QTest::newRow("the smaller zooms a pixel right and up: found and said")
        << QStringList() << true << QPoint(1, -1) << true << true;
    // With no smaller sprites to hand, the default paints the large ones alone, and it does not
    // refuse.
    QTest::newRow("the large zoom alone exported: the large painted by default")
        << QStringList() << false << QPoint() << false << false;
    QTest::newRow("every zoom exported, the large asked for")
        << QStringList{"--zooms", "large"} << false << QPoint() << true << false;
}

// Every zoom the player exported is painted onto their own sprite and written
// back beside the file it replaces, with the bytes the painting session gives.
void PaintCommandTest::paintsEveryZoomOfAnExport()
{
    QFETCH(QStringList, zooms);
    QFETCH(bool, subFolders);
    QFETCH(QPoint, shift);
    QFETCH(bool, exportedEveryZoom);
    QFETCH(bool, everyZoomPainted);
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(8); // Mondrian: two tiles
    const QString exported = m_dir->filePath(QStringLiteral("export"));
    QVERIFY(QDir().mkdir(exported));
    // Each sprite's bytes as exported are kept, to tell afterwards which files the run changed.
    const QMap<QString, QString> sprites =
        exportEveryZoom(record, exported, subFolders, shift, exportedEveryZoom);
    QMap<QString, QByteArray> before;
    for (const QString& path : sprites)
        before.insert(path, readFile(path));

    const Outcome painted = paint(QStringList{"Mondrian", m_photos[0], "--onto", exported} + zooms);
    QVERIFY2(painted.exitCode == 0, qPrintable(painted.err));

    // What the session paints from the same photo onto the same sprites.
    PaintingSession session(record);
    // The reference session is given the same photo and the same sprite files, read the same way,
    // for exactly the zooms the command should paint.
    session.setPaintsEveryZoom(everyZoomPainted);
    session.openImage(0, m_photos[0]);
    for (int d = 0; d < 2; ++d)
        for (const Zoom zoom : allZooms)
            if (zoom == Zoom::Large || everyZoomPainted) {
                const QString file = sprites[SpriteFiles::zoomName(
                    QLatin1String(record.DestinationBoxes[size_t(d)].DefaultFileName), zoom)];
                session.useSprite(d, file, PaintingSession::readSprite(file, zoom), zoom);
            }
    session.createPainting();
    QStringList written;
    for (int d = 0; d < 2; ++d)
        for (const Zoom zoom : allZooms) {
            const QString name = SpriteFiles::zoomName(
                QLatin1String(record.DestinationBoxes[size_t(d)].DefaultFileName), zoom);
            // A zoom that was not exported has no file to check.
            if (!sprites.contains(name))
                continue;
            const QString path = sprites[name];
            const bool paintedHere = zoom == Zoom::Large || everyZoomPainted;
            // A file is changed exactly when its zoom is painted. With the large zoom asked for,
            // the exported smaller sprites stay untouched.
            QCOMPARE(readFile(path) != before[path], paintedHere);
            if (!paintedHere)
                continue;
            QVERIFY2(readFile(path) == encodeBmp24(session.destination(d, zoom).Image()), qPrintable(name));
            written << QDir::toNativeSeparators(path);
            // The session found the same shift the export used, so the reference bytes were
            // painted where the command painted.
            if (zoom != Zoom::Large)
                QCOMPARE(session.spriteShift(d, zoom), shift);
        }
    // Standard output names each written file in the same order as this loop: destination first,
    // then zoom.
    QCOMPARE(painted.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), written);
    // The shift is reported only when there is one, with its direction in words.
    QCOMPARE(painted.err.contains(QStringLiteral("from half its large sprite's place")), !shift.isNull());
    if (!shift.isNull())
        QVERIFY2(painted.err.contains(QStringLiteral("its object lies 1 pixel right and 1 up from half")),
                 qPrintable(painted.err));
}

void PaintCommandTest::everyZoomThatWillNotDoWritesNothing_data()
{
    // The way the export is spoiled, applied after it is written.
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("--zooms all, no smaller zooms exported")
        << "no smaller zooms" << 1
        << "tile-1_medium_front_p.bmp is neither beside its large sprite nor in the folder of its zoom";
    QTest::newRow("a small sprite of the medium zoom's size")
        << "small too large" << 1 << "a small sprite is 34 by 96";
    QTest::newRow("another object's medium sprite")
        << "another object" << 1
        << "This medium sprite does not match the large sprite opened at any place: it is not the same "
           "object's.";
    QTest::newRow("a smaller sprite beside its large one and in its zoom's folder")
        << "twice" << 1 << "tile-1_medium_front_p.bmp is in more than one folder here";
    QTest::newRow("a large sprite in two folders inside the export")
        << "large twice" << 1 << "tile-2_large_front_p.bmp is in more than one folder here";
    QTest::newRow("--zooms of another word") << "wrong word" << 2 << "--zooms takes large or all.";
}

void PaintCommandTest::everyZoomThatWillNotDoWritesNothing()
{
    QFETCH(QString, trouble);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(8);
    const QString exported = m_dir->filePath(QStringLiteral("export"));
    QVERIFY(QDir().mkdir(exported));
    const QMap<QString, QString> sprites =
        exportEveryZoom(record, exported, true, QPoint(), trouble != QLatin1String("no smaller zooms"));
    const QString small = QStringLiteral("tile-2_small_front_p.bmp"),
                  medium = QStringLiteral("tile-1_medium_front_p.bmp");
    // Small is tile 2's and medium is tile 1's, so the size row copies the bytes of one tile's
    // medium sprite over the other tile's small one.
    if (trouble == QLatin1String("small too large"))
        QVERIFY(writeFile(sprites[small], readFile(sprites[medium])));
    else if (trouble == QLatin1String("another object"))
        QVERIFY(writeFile(sprites[medium], encodeBmp24(TemplateImages::sprite(
                                               *TemplateCatalogue::byChooserOption(19), 0, Zoom::Medium))));
    else if (trouble == QLatin1String("twice"))
        QVERIFY(
            QFile::copy(sprites[medium], QDir(exported).filePath(QStringLiteral("large zoom/") + medium)));
    else if (trouble == QLatin1String("large twice"))
        QVERIFY(QDir(exported).mkdir(QStringLiteral("older")) &&
                QFile::copy(sprites[QStringLiteral("tile-2_large_front_p.bmp")],
                            QDir(exported).filePath(QStringLiteral("older/tile-2_large_front_p.bmp"))));
    // Taken after the damage, so the check compares with the files as the program found them.
    QMap<QString, QByteArray> before;
    for (const QString& path : sprites)
        before.insert(path, readFile(path));

    const Outcome refused = paint({"Mondrian", m_photos[0], "--onto", exported, "--zooms",
                                   trouble == QLatin1String("wrong word") ? "medium" : "all"});
    QCOMPARE(refused.exitCode, exitCode);
    QVERIFY2(refused.err.contains(message), qPrintable(refused.err));
    // Nothing is printed as written, and no exported sprite changes, whatever the refusal.
    QVERIFY(refused.out.isEmpty());
    for (auto sprite = before.cbegin(); sprite != before.cend(); ++sprite)
        QVERIFY2(readFile(sprite.key()) == sprite.value(), qPrintable(sprite.key()));
}

void PaintCommandTest::takesWhatTheExportHoldsAndSaysWhatIsNotPainted_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QStringList>("zooms");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    // Paths are relative to the export folder and sorted. The sort matches the order the sorted
    // QMap gives when changes are collected.
    QTest::addColumn<QStringList>("painted"); // the files changed, from the export folder
    const QStringList larges{"large zoom/Castle-5-tile-1_large_front_p.bmp",
                             "large zoom/Castle-5-tile-2_large_front_p.bmp"};
    QTest::newRow("five of the six sprites exported: the large ones alone, said")
        << "no small" << QStringList() << 0
        << "the large sprites alone are painted: not every smaller zoom was exported (missing beside its "
           "large "
           "sprite and in the folder of its zoom: Castle-5-tile-2_small_front_p.bmp). Left as they are: "
        << larges;
    QTest::newRow("a small sprite in a folder of another export: not taken, said")
        << "small elsewhere" << QStringList() << 0
        << "(missing beside its large sprite and in the folder of its zoom: "
           "Castle-5-tile-2_small_front_p.bmp)"
        << larges;
    QTest::newRow("a folder by a small sprite's name: refused, said")
        << "small is a folder" << QStringList() << 1 << "tile-2_small_front_p.bmp: This is a folder"
        << QStringList();
    QTest::newRow("the other tile's sprite under the first one's name: said")
        << "tile 2 as tile 1" << QStringList{"--zooms", "large"} << 0
        << "Castle-5-tile-1_large_front_p.bmp: this does not look like the sprite of Castle 5" << larges;
    QTest::newRow("every zoom of the export: said of none")
        << "nothing" << QStringList() << 0 << QString()
        << QStringList{"large zoom/Castle-5-tile-1_large_front_p.bmp",
                       "large zoom/Castle-5-tile-2_large_front_p.bmp",
                       "medium zoom/Castle-5-tile-1_medium_front_p.bmp",
                       "medium zoom/Castle-5-tile-2_medium_front_p.bmp",
                       "small zoom/Castle-5-tile-1_small_front_p.bmp",
                       "small zoom/Castle-5-tile-2_small_front_p.bmp"};
}

// The sprites of an export are taken where it put them, and no others; what is
// painted and what is not, and why, is said.
void PaintCommandTest::takesWhatTheExportHoldsAndSaysWhatIsNotPainted()
{
    QFETCH(QString, trouble);
    QFETCH(QStringList, zooms);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QFETCH(QStringList, painted);
    // The first template whose caption begins with "Castle 5".
    const PaintingTemplate& record = *TemplateCatalogue::byCaption(QStringLiteral("Castle 5")).front();
    QDir exported(m_dir->filePath(QStringLiteral("export")));
    QVERIFY(QDir().mkdir(exported.path()));
    // Every zoom in its own folder, unshifted.
    QMap<QString, QString> sprites = exportEveryZoom(record, exported.path(), true, QPoint());
    const QString small = sprites[QStringLiteral("Castle-5-tile-2_small_front_p.bmp")];
    if (trouble == QLatin1String("no small")) {
        QVERIFY(QFile::remove(small));
    } else if (trouble == QLatin1String("small elsewhere")) {
        QVERIFY(exported.mkdir(QStringLiteral("another export")));
        // Moved into a folder that is neither beside its large sprite nor its zoom's folder, so
        // the program must not use it.
        QVERIFY(QFile::rename(
            small, exported.filePath(QStringLiteral("another export/") + QFileInfo(small).fileName())));
    } else if (trouble == QLatin1String("small is a folder")) {
        // A folder under a sprite's name is refused outright with exit 1, unlike a sprite that is
        // merely missing.
        QVERIFY(QFile::remove(small) && QDir().mkdir(small));
    } else if (trouble == QLatin1String("tile 2 as tile 1")) {
        // Tile 2's shape under tile 1's name passes the size check, so it is painted but reported.
        QVERIFY(writeFile(sprites[QStringLiteral("Castle-5-tile-1_large_front_p.bmp")],
                          encodeBmp24(exportedSprite(record, 1, qRgb(30, 90, 0)))));
    }
    QMap<QString, QByteArray> before;
    // Every file under the export, in any folder, is recorded with its relative path, including
    // files the program should ignore.
    for (QDirIterator file(exported.path(), QDir::Files, QDirIterator::Subdirectories); file.hasNext();) {
        const QString path = file.next();
        before.insert(exported.relativeFilePath(path), readFile(path));
    }

    const Outcome outcome = paint(QStringList{"Castle 5", m_photos[0], "--onto", exported.path()} + zooms);
    QCOMPARE(outcome.exitCode, exitCode);
    if (said.isEmpty())
        QVERIFY2(outcome.err.isEmpty(), qPrintable(outcome.err));
    else
        QVERIFY2(outcome.err.contains(said), qPrintable(outcome.err));
    QStringList changed;
    // The keys come in sorted order, so changed is sorted like the expected list.
    for (auto file = before.cbegin(); file != before.cend(); ++file)
        if (readFile(exported.filePath(file.key())) != file.value())
            changed << file.key();
    QCOMPARE(changed, painted);
    QStringList written;
    for (const QString& file : painted)
        written << QDir::toNativeSeparators(exported.filePath(file));
    // The order of written files is not tested here, so standard output is sorted before
    // comparing.
    QStringList out = outcome.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    out.sort();
    QCOMPARE(out, written);
}

void PaintCommandTest::clearWritesTheBuiltInSpritesOfEveryZoom()
{
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(19); // Admiral, two views
    // -o is given this time, and --zooms all writes the medium and small built-in sprites as well.
    const Outcome cleared = paint({"admiral", "--clear", "--zooms", "all", "-o", m_out});
    QCOMPARE(cleared.exitCode, 0);
    // Two views, each at three zooms, make six files sorted by name.
    QCOMPARE(filesIn(m_out),
             QStringList({"Admiral_large_ne_p.bmp", "Admiral_large_se_p.bmp", "Admiral_medium_ne_p.bmp",
                          "Admiral_medium_se_p.bmp", "Admiral_small_ne_p.bmp", "Admiral_small_se_p.bmp"}));
    for (int d = 0; d < 2; ++d)
        for (const Zoom zoom : allZooms)
            QVERIFY(readFile(QDir(m_out).filePath(SpriteFiles::zoomName(
                        QLatin1String(record.DestinationBoxes[size_t(d)].DefaultFileName), zoom))) ==
                    encodeBmp24(TemplateImages::sprite(record, d, zoom)));
}

void PaintCommandTest::anObjectFilePaintsWhatItsPaintingPaints_data()
{
    QTest::addColumn<int>("option");
    // One row per catalogue template, named by its caption.
    for (const PaintingTemplate& record : TemplateCatalogue::all())
        QTest::newRow(record.ChooserCaption) << record.ChooserOption;
}

// Every built-in painting written as an object file paints the same bytes from
// it as by its name, onto the same sprites: the object's lying beside it.
void PaintCommandTest::anObjectFilePaintsWhatItsPaintingPaints()
{
    QFETCH(int, option);
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(option);
    const QString caption = QLatin1String(record.ChooserCaption);
    const QString object = m_dir->filePath(QStringLiteral("object"));
    const QString named = m_dir->filePath(QStringLiteral("named"));
    QVERIFY(QDir().mkdir(object) && QDir().mkdir(named));
    const QString file = QDir(object).filePath(QStringLiteral("painting.json"));
    // --write-object writes the template as an object file, and prints its path.
    const Outcome written = paint({caption, "--write-object", file});
    QVERIFY2(written.exitCode == 0, qPrintable(written.err));
    QCOMPARE(written.out.trimmed(), QDir::toNativeSeparators(file));
    // --clear gives both folders the built-in sprites, so both runs paint onto identical starting
    // sprites.
    for (const QString& folder : {object, named})
        QCOMPARE(paint({caption, "--clear", "-o", folder}).exitCode, 0);

    const QStringList images = m_photos.mid(0, int(record.SourceBoxes.size()));
    // No output option is given, so the object's sprites are looked for, and written, beside the
    // object file.
    const Outcome fromObject = paint(QStringList{"--object", file} + images);
    QVERIFY2(fromObject.exitCode == 0, qPrintable(fromObject.err));
    const Outcome byName = paint(QStringList{caption} + images + QStringList{"--onto", named});
    QVERIFY2(byName.exitCode == 0, qPrintable(byName.err));
    QStringList sprites = filesIn(object);
    // The object file itself is not a sprite.
    sprites.removeAll(QStringLiteral("painting.json"));
    QCOMPARE(sprites, filesIn(named));
    for (const QString& name : sprites)
        QVERIFY2(readFile(QDir(object).filePath(name)) == readFile(QDir(named).filePath(name)),
                 qPrintable(name));
}

void PaintCommandTest::anObjectThatWillNotDoWritesNothing_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QString>("message");
    QTest::newRow("no object file") << "no file"
                                    << "painting.json: The file does not exist.";
    QTest::newRow("not an object") << "not json"
                                   << "painting.json: this is not JSON";
    QTest::newRow("a placement reading past its box")
        << "reads past"
        << "painting.json: sprites[0].placements[0]: it reads outside its source box";
    QTest::newRow("its sprite missing") << "no sprite"
                                        << "Warhol_large_front_p.bmp: The file does not exist.";
    QTest::newRow("its sprite not 136 by 384")
        << "small sprite"
        << "Warhol_large_front_p.bmp: The picture is 68 by 192 pixels; a sprite is 136 by 384.";
}

void PaintCommandTest::anObjectThatWillNotDoWritesNothing()
{
    QFETCH(QString, trouble);
    QFETCH(QString, message);
    const QString file = m_dir->filePath(QStringLiteral("painting.json"));
    // Every row except the first writes a valid object file for Warhol, and every row except the
    // sprite row puts its built-in sprite beside it. Each row then spoils one thing.
    if (trouble != QLatin1String("no file"))
        QCOMPARE(paint({"warhol", "--write-object", file}).exitCode, 0);
    if (trouble != QLatin1String("no sprite"))
        QCOMPARE(paint({"warhol", "--clear", "-o", m_dir->path()}).exitCode, 0);
    const QString sprite = m_dir->filePath(QStringLiteral("Warhol_large_front_p.bmp"));
    if (trouble == QLatin1String("not json"))
        QVERIFY(writeFile(file, "Dear diary"));
    else if (trouble == QLatin1String("reads past"))
        QVERIFY(writeFile(file, readFile(file).replace("\"SourceWidth\": 46", "\"SourceWidth\": 47")));
    else if (trouble == QLatin1String("small sprite"))
        QVERIFY(writeFile(sprite, encodeBmp24(TemplateImages::sprite(*TemplateCatalogue::byChooserOption(2),
                                                                     0, Zoom::Medium))));
    // Read after the damage, so a refused run must leave the sprite exactly as it is now.
    const QByteArray before = readFile(sprite);
    const Outcome refused = paint({"--object", file, m_photos[0]});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(message), qPrintable(refused.err));
    QVERIFY(refused.out.isEmpty());
    QCOMPARE(readFile(sprite), before);
}

void PaintCommandTest::anObjectsSpritesGoByTheirOwnNames_data()
{
    QTest::addColumn<QString>("sprite");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("refusal");
    // The object names its sprite with a letter beyond ASCII, which must reach the file system
    // unchanged.
    QTest::newRow("letters beyond ASCII") << "Bild-groß_large_front_p.bmp" << QStringList() << QString();
    QTest::newRow("no zoom word") << "mirror.bmp" << QStringList() << QString();
    // Without the "_large_" zoom word, names for the smaller zooms cannot be made from the
    // sprite's name, so asking for every zoom is refused.
    QTest::newRow("no zoom word, every zoom asked for")
        << "mirror.bmp" << QStringList{"--zooms", "all"}
        << "mirror.bmp: the sprite's name has no zoom word (\"_large_\")";
}

// An object's sprite is painted under the name its file gives it, whatever
// the name; only its smaller zooms need the outside tool's zoom word.
void PaintCommandTest::anObjectsSpritesGoByTheirOwnNames()
{
    QFETCH(QString, sprite);
    QFETCH(QStringList, options);
    QFETCH(QString, refusal);
    const PaintingTemplate& warhol = *TemplateCatalogue::byChooserOption(2);
    // Warhol's own object, with the file name of its single sprite replaced.
    PaintingObject object = PaintingObject::of(warhol);
    object.sprites[0].file = sprite;
    const QString file = m_dir->filePath(QStringLiteral("painting.json"));
    object.write(file);
    const QString path = m_dir->filePath(sprite);
    // Warhol's built-in large sprite is written under that name, beside the object file.
    QVERIFY(writeFile(path, encodeBmp24(TemplateImages::sprite(warhol, 0))));
    const QByteArray before = readFile(path);

    const Outcome painted = paint(QStringList{"--object", file, m_photos[0]} + options);
    if (!refusal.isEmpty()) {
        QCOMPARE(painted.exitCode, 1);
        QVERIFY2(painted.err.contains(refusal), qPrintable(painted.err));
        QCOMPARE(readFile(path), before);
        return;
    }
    QVERIFY2(painted.exitCode == 0, qPrintable(painted.err));
    // The sprite is written back under the name the object gives it, and that path alone is
    // printed.
    QCOMPARE(painted.out.trimmed(), QDir::toNativeSeparators(path));
    QVERIFY(readFile(path) != before);
    // The painted file is still a 136 by 384 sprite.
    QCOMPARE(PaintingSession::readSprite(path).size(), QSize(136, 384));
}

EASELCRAFT_TEST_MAIN(PaintCommandTest)
#include "PaintCommandTest.moc"
