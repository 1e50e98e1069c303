/*
 * Tests the painting editor with the game's medium and small zooms: the window widening to show
 * them, opening a large sprite together with the smaller sprites of the same export, and saving
 * every zoom back into that export. Each test opens an editor by chooser option and scripts its
 * dialogs through m_desktop.answers, goOnAnswers and the file paths queued there. It then reads
 * what the player was told from m_desktop.errors and confirmations. The helpers in the anonymous
 * namespace lay out export folders as the player's exports would be and list the files found under
 * them afterwards. init and cleanup give every row a fresh bench with its own m_dir.
 */
#include "tests/support/PaintProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/support/painting/PaintingChecks.h"
#include "tests/ui/EditorBench.h"
#include "tests/ui/ProgramTestMain.h"
#include "tests/ui/TextFit.h"
#include "tests/ui/WidgetSupport.h"

#include "imaging/bmp/BmpWriter.h"
#include "painting/PaintingObject.h"
#include "painting/SpriteFiles.h"
#include "painting/TemplateCatalogue.h"
#include "painting/TemplateImages.h"
#include "ui/toolkit/PictureBox.h"
#include "ui/windows/ObjectFiles.h"
#include "ui/windows/PaintingEditorWindow.h"

#include <QDir>
#include <QDirIterator>
#include <QMenu>
#include <QPainter>
#include <QTest>

using TestSupport::action;
using TestSupport::child;
using TestSupport::click;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// The chooser option that the row labels below name as the two-tile Mondrian painting; the tests
// that open it rely on its two destination boxes, tile-1 and tile-2.
constexpr int mondrian = 8;

// The player's export of every zoom, each object in a colour of its own, the
// smaller ones moved by the shift, into the folder given: with sub-folders, as
// "Create Sub Directories" writes them, each zoom into a folder of its own,
// named by the zoom in the case given (large, Large).
void exportEveryZoom(const PaintingTemplate& record, const QString& folder, QPoint shift, bool smaller = true,
                     bool subFolders = false, bool capitalised = false)
{
    // Each destination box is written at each zoom, so a two-box painting with smaller zooms gives
    // six files.
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d)
        for (const Zoom zoom : allZooms) {
            // With smaller false, the first zoom other than large ends this box's loop, so only
            // the zooms reached before it are written; the rows that pass false expect the large
            // sprite alone in the folder.
            if (zoom != Zoom::Large && !smaller)
                break;
            // The colour differs per box and zoom, so a sprite saved into the wrong file is told
            // apart: box 1 gets a red of 20 + 70 = 90, and the blue grows by 50 with each step of
            // the zoom's value.
            QImage sprite =
                PaintingChecks::exportedSprite(record, d, qRgb(20 + 70 * d, 120, 50 * int(zoom)), zoom);
            if (zoom != Zoom::Large) {
                // The smaller sprite is redrawn onto a yellow canvas of its own size at the shift,
                // so the strip it leaves is yellow. A shift of (-1, 0) moves the object one pixel
                // left, cuts off its left column and leaves the rightmost column yellow.
                QImage moved(sprite.size(), QImage::Format_RGB32);
                moved.fill(qRgb(255, 255, 0));
                QPainter(&moved).drawImage(shift, sprite);
                sprite = moved;
            }
            // The file name is the box's default name turned into this zoom's name, which the
            // tests below expect to look like "tile-1_medium_front_p.bmp".
            const QString name = SpriteFiles::zoomName(
                QLatin1String(record.DestinationBoxes[size_t(d)].DefaultFileName), zoom);
            // A fresh QDir for each file, so the cd below never goes into a zoom folder inside
            // another.
            QDir at(folder);
            if (subFolders) {
                // The folder is the zoom's word, "large" or "medium", or with its first letter
                // raised, "Large", when capitalised is set; mkpath does nothing when the folder is
                // already there from the other box.
                const QString zoomFolder =
                    capitalised ? zoomWord(zoom).front().toUpper() + zoomWord(zoom).mid(1) : zoomWord(zoom);
                at.mkpath(zoomFolder);
                at.cd(zoomFolder);
            }
            QVERIFY(writeFile(at.filePath(name), encodeBmp24(sprite)));
        }
}

// Every file in the folder and the folders inside it, by its path from there.
QStringList filesUnder(const QString& folder)
{
    // Paths are kept relative to the folder so that two folders with the same export compare
    // equal.
    QStringList files;
    QDirIterator found(folder, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext())
        files << QDir(folder).relativeFilePath(found.next());
    // Sorted, so the list compares equal to the keys of a QMap filled from it, which QMap keeps in
    // the same order.
    files.sort();
    return files;
}

} // namespace

// The editor with the game's smaller zooms: shown beside the large sprites when
// every zoom is painted, the player's own sprites of every zoom found beside
// the large one, and every zoom saved with it.
class EditorZoomsTest : public QObject, private EditorBench
{
    Q_OBJECT

private slots:
    // Qt runs init before each test function and again for each of its data rows, so no row sees
    // another's files, answers or messages.
    void init() { startBench(); }
    // Cleared after every row, so the next init starts from an empty bench.
    void cleanup() { clearBench(); }

    // Each _data slot fills the rows its namesake runs, one run per row.
    void theWindowGrowsForTheSmallerZoomsAndNothingMoves_data();
    void theWindowGrowsForTheSmallerZoomsAndNothingMoves();
    void theSmallerZoomsBesideAnOpenedSpriteAreOpenedWithIt_data();
    void theSmallerZoomsBesideAnOpenedSpriteAreOpenedWithIt();
    void smallerZoomsAreTakenFromTheirExportAloneAndWhatIsPaintedIsSaid_data();
    void smallerZoomsAreTakenFromTheirExportAloneAndWhatIsPaintedIsSaid();
    void everyZoomIsSavedWithTheLargeSprite_data();
    void everyZoomIsSavedWithTheLargeSprite();
    void aNameWithoutAZoomWordSavesTheLargeSpriteAlone();
    void theOtherTilesSpriteIsAskedAbout_data();
    void theOtherTilesSpriteIsAskedAbout();
    void anObjectsSpritesAreFoundInItsExportsFolders();
};

void EditorZoomsTest::theWindowGrowsForTheSmallerZoomsAndNothingMoves_data()
{
    QTest::addColumn<int>("option");
    QTest::newRow("one sprite: Still Life Fruit") << 1;
    QTest::newRow("three frames: Flowers") << 5;
    QTest::newRow("two tiles: Mondrian") << mondrian;
    QTest::newRow("two views: Admiral") << 19;
}

// The painting's chooser option, covering one sprite, several frames, two tiles and two views.
void EditorZoomsTest::theWindowGrowsForTheSmallerZoomsAndNothingMoves()
{
    QFETCH(int, option);
    PaintingEditorWindow* window = open(option);
    // The window starts at the client size its template gives; the smaller zooms may add only
    // width.
    const QSize own = window->record().clientSize;
    QCOMPARE(window->size(), own);
    // The geometry of every visible, named control is kept, to show below that none moves when the
    // window widens.
    QMap<QString, QRect> layout;
    for (QWidget* control : window->findChildren<QWidget*>())
        if (control->isVisibleTo(window) && !control->objectName().isEmpty())
            layout.insert(control->objectName(), control->geometry());

    // Checked in the painting's menu, as a player does.
    QMenu* menu = window->destinationMenu(0);
    // Painting every zoom starts off and is turned on through the first box's menu only.
    QVERIFY(!action(menu, "everyZoomAction")->isChecked());
    action(menu, "everyZoomAction")->trigger();
    QVERIFY(window->session().paintsEveryZoom());
    QVERIFY(window->width() > own.width());
    QCOMPARE(window->height(), own.height());
    // Each control kept above must be where it was, to the pixel, once the zooms are shown.
    for (auto control = layout.cbegin(); control != layout.cend(); ++control)
        QCOMPARE(child(window, control.key())->geometry(), control.value());
    for (int d = 0; d < int(window->record().DestinationBoxes.size()); ++d)
        for (const Zoom zoom : {Zoom::Medium, Zoom::Small}) {
            // Each box's smaller pictures are found by the zoom's word followed by the box's name.
            auto* box = child<PictureBox>(
                window, zoomWord(zoom) + QLatin1String(window->record().DestinationBoxes[d].BoxName));
            QVERIFY(box->isVisibleTo(window));
            QCOMPARE(box->Image().size(), zoomSpriteSize(zoom)); // at its own size
            // The box's bottom-right corner mapped into the window must lie inside it, so the
            // widened window holds the whole box.
            QVERIFY(window->rect().contains(box->mapTo(window, box->rect().bottomRight())));
        }
    // Any text the helper reports as not fitting fails the row; an empty string means none.
    QCOMPARE(textThatDoesNotFit(window), QString());

    // Unchecked, the window is as it was, to the pixel.
    action(menu, "everyZoomAction")->trigger();
    // Unchecking gives back the starting size exactly, and the frame that holds the smaller zooms
    // is hidden.
    QCOMPARE(window->size(), own);
    QVERIFY(!child(window, QStringLiteral("zoomFrame"))->isVisibleTo(window));
}

void EditorZoomsTest::theSmallerZoomsBesideAnOpenedSpriteAreOpenedWithIt_data()
{
    // exported chooses whether the smaller sprites are written beside the large ones; with it
    // false only the large sprites are exported.
    QTest::addColumn<bool>("exported");
    QTest::addColumn<bool>("subFolders");
    QTest::addColumn<QPoint>("shift");
    QTest::addColumn<bool>("paintsAll");
    QTest::addColumn<QString>("said"); // in what is said on opening each tile; empty: nothing is
    // When the smaller zooms were taken, each of the two openings says so, listing the files that
    // saving will write into.
    QTest::newRow("every zoom beside it: every zoom painted, and its files named")
        << true << false << QPoint() << true << "were opened with it, from the same export";
    QTest::newRow("each zoom in a folder of its own, another export's beside them")
        << true << true << QPoint() << true << "were opened with it, from the same export";
    QTest::newRow("the smaller objects a pixel left: said, and painted there")
        << true << false << QPoint(-1, 0) << true << "lies 1 pixel left from half its large sprite's place";
    QTest::newRow("the large one alone: the large one painted")
        << false << false << QPoint() << false << QString();
    QTest::newRow("the large one alone in a folder of its own: the large one painted")
        << false << true << QPoint() << false << QString();
}

void EditorZoomsTest::theSmallerZoomsBesideAnOpenedSpriteAreOpenedWithIt()
{
    QFETCH(bool, exported);
    QFETCH(bool, subFolders);
    QFETCH(QPoint, shift);
    QFETCH(bool, paintsAll);
    QFETCH(QString, said);
    // Mondrian's two tiles give two openings, so the rows with a message expect exactly two.
    PaintingEditorWindow* window = open(mondrian);
    const QString exportFolder = m_dir->filePath(QStringLiteral("export"));
    QVERIFY(QDir().mkdir(exportFolder));
    exportEveryZoom(window->record(), exportFolder, shift, exported, subFolders);
    if (subFolders) {
        // Another object's export in a folder beside, listed first: passed over.
        QVERIFY(QDir(exportFolder).mkdir(QStringLiteral("an older export")));
        for (const char* name : {"tile-1_medium_front_p.bmp", "tile-2_medium_front_p.bmp"})
            QVERIFY(writeFile(
                QDir(exportFolder).filePath(QStringLiteral("an older export/") + QLatin1String(name)),
                encodeBmp24(
                    TemplateImages::sprite(*TemplateCatalogue::byChooserOption(19), 0, Zoom::Medium))));
    }
    // With sub-folders the large sprites sit in "large", and the smaller zooms are to be found in
    // the folders beside it.
    const QString largeFolder =
        subFolders ? QDir(exportFolder).filePath(QStringLiteral("large")) : exportFolder;
    // Each tile is opened in turn through its own menu, with the file dialog answered by that
    // tile's large sprite.
    for (int d = 0; d < 2; ++d) {
        m_desktop.answers = {
            QDir(largeFolder).filePath(QLatin1String(window->record().DestinationBoxes[d].DefaultFileName))};
        action(window->destinationMenu(d), "openSpriteAction")->trigger();
    }
    // The medium sprite must come from the "medium" folder of the same export, not from the older
    // export beside it.
    if (subFolders && exported)
        QCOMPARE(window->session().spriteFile(0, Zoom::Medium),
                 QDir(exportFolder).filePath(QStringLiteral("medium/tile-1_medium_front_p.bmp")));
    // Every zoom is painted only when the smaller sprites were found. The second tile's menu and
    // the zoom frame must agree with the session, although the choice is made for the whole
    // painting.
    QCOMPARE(window->session().paintsEveryZoom(), paintsAll);
    QCOMPARE(action(window->destinationMenu(1), "everyZoomAction")->isChecked(), paintsAll);
    QCOMPARE(child(window, QStringLiteral("zoomFrame"))->isVisibleTo(window), paintsAll);
    for (int d = 0; d < 2; ++d)
        for (const Zoom zoom : {Zoom::Medium, Zoom::Small}) {
            // The shift found is the one the export was written with, and a point of (0, 0) where
            // none was found or none was used.
            QCOMPARE(window->session().ownSprite(d, zoom), exported);
            QCOMPARE(window->session().spriteShift(d, zoom), shift);
        }
    // Saving writes into the smaller sprites taken: each opening names them.
    const QString errors = m_desktop.errors.join(QLatin1Char('\n'));
    if (said.isEmpty()) {
        QVERIFY2(m_desktop.errors.isEmpty(), qPrintable(errors));
    } else {
        // One message per opening. Each one must carry the row's words and both of that tile's
        // smaller file paths, written with the platform's separators.
        QVERIFY2(m_desktop.errors.size() == 2, qPrintable(errors));
        for (int d = 0; d < 2; ++d)
            for (const Zoom zoom : {Zoom::Medium, Zoom::Small})
                QVERIFY2(m_desktop.errors[d].contains(said) &&
                             m_desktop.errors[d].contains(
                                 QDir::toNativeSeparators(window->session().spriteFile(d, zoom))),
                         qPrintable(errors));
    }

    // With the player's large sprites alone, every zoom would go onto the
    // built-in smaller ones under the player's names: it is refused, saying why
    // of which file.
    if (!exported) {
        // Trying to turn every zoom on with only the large sprites open must fail and leave the
        // action unchecked.
        action(window->destinationMenu(0), "everyZoomAction")->trigger();
        QVERIFY(!window->session().paintsEveryZoom());
        QVERIFY(!action(window->destinationMenu(0), "everyZoomAction")->isChecked());
        // The refusal quotes the first tile's large file in native form, so the player sees which
        // file lacks its smaller sprites.
        QVERIFY2(
            m_desktop.errors.last().contains(
                QStringLiteral("Every zoom cannot be painted onto \"%1\": its medium and small sprites")
                    .arg(QDir::toNativeSeparators(
                        QDir(largeFolder)
                            .filePath(QLatin1String(window->record().DestinationBoxes[0].DefaultFileName))))),
            qPrintable(m_desktop.errors.last()));
    }
}

void EditorZoomsTest::smallerZoomsAreTakenFromTheirExportAloneAndWhatIsPaintedIsSaid_data()
{
    // layout picks how the export is rearranged before opening; the rows below name each case it
    // handles.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("ownMedium");
    QTest::addColumn<bool>("ownSmall");
    QTest::addColumn<QString>("said"); // empty: nothing is
    // The large sprite in a/ and the smaller ones of the same names in b/: they belong to a
    // different folder, so nothing is taken and nothing is said.
    QTest::newRow("the smaller ones in a folder of another export: not taken")
        << "unrelated" << false << false << QString();
    QTest::newRow("each zoom in a folder named by it, capitalised: taken")
        << "Large Medium Small" << true << true << "were opened with it, from the same export";
    QTest::newRow("the small one missing: the large one alone painted, said")
        << "no small" << true << false
        << "alone is painted, without its medium and small sprites.\n\nThere is no small sprite "
           "\"tile-1_small_front_p.bmp\" beside it";
    // A folder bearing the small sprite's file name cannot be read as a sprite, so the large one
    // is painted alone and the reason is given.
    QTest::newRow("a folder by the small one's name: said")
        << "small is a folder" << true << false << "\" cannot be used as its small sprite: ";
    // The medium sprite found both beside the large one and in the medium folder is ambiguous, so
    // neither copy is taken, while the small one still is.
    QTest::newRow("the medium one beside it and in the medium folder: neither taken, said")
        << "medium twice" << false << true << "Its medium sprite is in two places";
}

// Only the export the large sprite came from is painted onto: its smaller
// sprites beside it, or in the folders of their zooms beside its folder. The
// player is told which were taken, and when the large one is painted alone
// although some of them were there.
void EditorZoomsTest::smallerZoomsAreTakenFromTheirExportAloneAndWhatIsPaintedIsSaid()
{
    QFETCH(QString, layout);
    QFETCH(bool, ownMedium);
    QFETCH(bool, ownSmall);
    QFETCH(QString, said);
    PaintingEditorWindow* window = open(mondrian);
    const PaintingTemplate& record = window->record();
    QDir exportFolder(m_dir->filePath(QStringLiteral("export")));
    QVERIFY(QDir().mkpath(exportFolder.path()));
    // Only these two layouts need zoom folders, and only "Large Medium Small" names them with a
    // capital letter.
    const bool subFolders =
        layout == QLatin1String("Large Medium Small") || layout == QLatin1String("medium twice");
    exportEveryZoom(record, exportFolder.path(), QPoint(), true, subFolders,
                    layout == QLatin1String("Large Medium Small"));
    // The flat layouts open the large sprite from the export's own folder; the branches below move
    // it where their layout needs.
    QString large = exportFolder.filePath(QStringLiteral("tile-1_large_front_p.bmp"));
    if (layout == QLatin1String("unrelated")) {
        // a/ holds the large sprite, b/ the smaller ones of the same name.
        QVERIFY(exportFolder.mkdir(QStringLiteral("a")) && exportFolder.mkdir(QStringLiteral("b")));
        // Only tile-1's files are moved; tile-2's stay where they were, which also puts them in
        // neither a/ nor b/.
        for (const QString& name : exportFolder.entryList({QStringLiteral("tile-1_*")}, QDir::Files))
            QVERIFY(exportFolder.rename(
                name,
                (name.contains(QLatin1String("_large_")) ? QStringLiteral("a/") : QStringLiteral("b/")) +
                    name));
        large = exportFolder.filePath(QStringLiteral("a/tile-1_large_front_p.bmp"));
    } else if (layout == QLatin1String("Large Medium Small")) {
        large = exportFolder.filePath(QStringLiteral("Large/tile-1_large_front_p.bmp"));
    } else if (layout == QLatin1String("no small")) {
        QVERIFY(exportFolder.remove(QStringLiteral("tile-1_small_front_p.bmp")));
    } else if (layout == QLatin1String("small is a folder")) {
        QVERIFY(exportFolder.remove(QStringLiteral("tile-1_small_front_p.bmp")));
        // The removed file's name is given to a folder, so a path by that name exists but is no
        // sprite.
        QVERIFY(exportFolder.mkdir(QStringLiteral("tile-1_small_front_p.bmp")));
    } else if (layout == QLatin1String("medium twice")) {
        // The copy puts a second medium sprite beside the large one, while the original stays in
        // "medium".
        QVERIFY(QFile::copy(exportFolder.filePath(QStringLiteral("medium/tile-1_medium_front_p.bmp")),
                            exportFolder.filePath(QStringLiteral("large/tile-1_medium_front_p.bmp"))));
        large = exportFolder.filePath(QStringLiteral("large/tile-1_large_front_p.bmp"));
    }
    // The bytes of every file under the export are kept, so that what saving writes can be told
    // from what it leaves alone.
    QMap<QString, QByteArray> before;
    for (const QString& file : filesUnder(exportFolder.path()))
        before.insert(file, readFile(exportFolder.filePath(file)));

    m_desktop.answers = {large};
    action(window->destinationMenu(0), "openSpriteAction")->trigger();
    QCOMPARE(window->session().spriteFile(0), large);
    QCOMPARE(window->session().ownSprite(0, Zoom::Medium), ownMedium);
    QCOMPARE(window->session().ownSprite(0, Zoom::Small), ownSmall);
    // Painting every zoom needs both smaller sprites; one alone leaves the large sprite painted by
    // itself.
    QCOMPARE(window->session().paintsEveryZoom(), ownMedium && ownSmall);
    if (said.isEmpty()) {
        QVERIFY2(m_desktop.errors.isEmpty(), qPrintable(m_desktop.errors.join(QLatin1Char('\n'))));
    } else {
        // A single opening gives exactly one message when there is one.
        QCOMPARE(m_desktop.errors.size(), 1);
        QVERIFY2(m_desktop.errors.first().contains(said), qPrintable(m_desktop.errors.first()));
    }

    // Saved back, the large sprite goes into its file, and every zoom taken
    // into its own; nothing of another export is touched.
    m_desktop.answers = {m_photo};
    click(window, QStringLiteral("Command1"));
    click(window, QStringLiteral("Command2"));
    m_desktop.answers = {large};
    click(window, QStringLiteral("Command3"));
    // Both lists hold full paths under the same folder and are sorted, so they compare in order.
    QStringList changed;
    for (auto file = before.cbegin(); file != before.cend(); ++file)
        if (readFile(exportFolder.filePath(file.key())) != file.value())
            changed << exportFolder.filePath(file.key());
    // The large sprite is always written. The smaller ones are written only when both were taken,
    // since painting every zoom needs both.
    QStringList expected{large};
    if (ownMedium && ownSmall)
        expected << window->session().spriteFile(0, Zoom::Medium)
                 << window->session().spriteFile(0, Zoom::Small);
    expected.sort();
    QCOMPARE(changed, expected);
}

void EditorZoomsTest::everyZoomIsSavedWithTheLargeSprite_data()
{
    QTest::addColumn<bool>("subFolders");
    QTest::newRow("every zoom in the export folder") << false;
    QTest::newRow("each zoom in a folder of its own") << true;
}

// Saved back into the export, every zoom goes back into the file it came
// from, all of them or none, with the bytes easelcraft-paint writes.
void EditorZoomsTest::everyZoomIsSavedWithTheLargeSprite()
{
    QFETCH(bool, subFolders);
    PaintingEditorWindow* window = open(mondrian);
    // Two copies of the same export: one is saved into by the editor, the other painted by the
    // command, and the two are compared byte for byte.
    const QString byWindow = m_dir->filePath(QStringLiteral("window"));
    const QString byCommand = m_dir->filePath(QStringLiteral("command"));
    QVERIFY(QDir().mkdir(byWindow) && QDir().mkdir(byCommand));
    // The (1, 1) shift must survive saving, since the command's output is written with the same
    // shift.
    exportEveryZoom(window->record(), byWindow, QPoint(1, 1), true, subFolders);
    exportEveryZoom(window->record(), byCommand, QPoint(1, 1), true, subFolders);
    QMap<QString, QByteArray> before;
    for (const QString& file : filesUnder(byWindow))
        before.insert(file, readFile(QDir(byWindow).filePath(file)));
    const QDir largeFolder(subFolders ? QDir(byWindow).filePath(QStringLiteral("large")) : byWindow);
    // Both tiles are opened from the large folder, so each takes its smaller sprites from the same
    // export.
    for (int d = 0; d < 2; ++d) {
        m_desktop.answers = {
            largeFolder.filePath(QLatin1String(window->record().DestinationBoxes[d].DefaultFileName))};
        action(window->destinationMenu(d), "openSpriteAction")->trigger();
    }
    m_desktop.answers = {m_photo};
    click(window, QStringLiteral("Command1"));
    click(window, QStringLiteral("Command2"));
    // Messages from the openings are dropped, so only saving is checked for them.
    m_desktop.errors.clear();
    for (int d = 0; d < 2; ++d) {
        m_desktop.answers = {
            largeFolder.filePath(QLatin1String(window->record().DestinationBoxes[d].DefaultFileName))};
        // The first tile saves through Command3 and the second through Command7, each dialog
        // answered with that tile's own large file.
        click(window, d == 0 ? QStringLiteral("Command3") : QStringLiteral("Command7"));
    }
    QVERIFY2(m_desktop.errors.isEmpty(), qPrintable(m_desktop.errors.join(QLatin1Char('\n'))));
    QVERIFY(!window->session().unsaved(0) && !window->session().unsaved(1));

    // The command paints the photo onto the second copy of the export; a non-zero exit fails with
    // its error output.
    const PaintProcess::Outcome painted = PaintProcess::run({"Mondrian", m_photo, "--onto", byCommand});
    QVERIFY2(painted.exitCode == 0, qPrintable(painted.err));
    // No file added, none left with the old picture.
    QCOMPARE(filesUnder(byWindow), before.keys());
    QCOMPARE(filesUnder(byCommand), before.keys());
    // Two tiles at three zooms each make six files.
    QCOMPARE(before.size(), 6);
    for (const QString& name : filesUnder(byWindow)) {
        // Every file was rewritten, and holds the same bytes the command wrote into its twin.
        QVERIFY2(readFile(QDir(byWindow).filePath(name)) != before[name], qPrintable(name));
        QVERIFY2(readFile(QDir(byWindow).filePath(name)) == readFile(QDir(byCommand).filePath(name)),
                 qPrintable(name));
    }
}

void EditorZoomsTest::aNameWithoutAZoomWordSavesTheLargeSpriteAlone()
{
    PaintingEditorWindow* window = open(1);
    // Every zoom is turned on directly, not through the menu, since this window's sprite comes
    // from no export.
    window->setPaintsEveryZoom(true);
    click(window, QStringLiteral("Command2"));
    // A name without a zoom word gives no names for the smaller sprites, so only the large one can
    // be written.
    m_desktop.answers = {m_dir->filePath(QStringLiteral("my painting.bmp"))};
    click(window, QStringLiteral("Command3"));
    // Only the file named is written; no smaller sprite appears beside it.
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.bmp")}), QStringList{"my painting.bmp"});
    QCOMPARE(m_desktop.errors.size(), 1);
    // The message names the file name carrying the zoom word that would have saved every zoom.
    QVERIFY2(m_desktop.errors.first().contains(QStringLiteral("Only the large sprite was saved")) &&
                 m_desktop.errors.first().contains(QStringLiteral("Flowers_large_front_p.bmp")),
             qPrintable(m_desktop.errors.first()));
    // Because the smaller zooms were not written, the painting stays unsaved.
    QVERIFY(window->session().unsaved(0)); // the smaller zooms are still to be saved

    // Saved under the name with the zoom word, the medium and small files are written beside the
    // large one and the painting counts as saved.
    m_desktop.answers = {m_dir->filePath(QStringLiteral("Flowers_large_front_p.bmp"))};
    click(window, QStringLiteral("Command3"));
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.bmp")}),
             QStringList({"Flowers_large_front_p.bmp", "Flowers_medium_front_p.bmp",
                          "Flowers_small_front_p.bmp", "my painting.bmp"}));
    QVERIFY(!window->session().unsaved(0));
}

void EditorZoomsTest::theOtherTilesSpriteIsAskedAbout_data()
{
    QTest::addColumn<QString>("caption");
    // Their tiles' outlines are alike enough for each to pass for the other on
    // its own: told apart by which one it is likest.
    for (const char* caption : {"Castle 5", "Retro 2", "Pet Store - Large", "Mondrian"})
        QTest::newRow(caption) << QString::fromLatin1(caption);
}

void EditorZoomsTest::theOtherTilesSpriteIsAskedAbout()
{
    QFETCH(QString, caption);
    // The first template with this caption is the one tested.
    const PaintingTemplate& record = *TemplateCatalogue::byCaption(caption).front();
    PaintingEditorWindow* window = open(record.ChooserOption);
    const QString first = m_dir->filePath(QLatin1String(record.DestinationBoxes[0].DefaultFileName));
    const QString second = m_dir->filePath(QLatin1String(record.DestinationBoxes[1].DefaultFileName));
    // Both tiles' sprites are exported in one colour, so only their outlines tell them apart.
    QVERIFY(writeFile(first, encodeBmp24(PaintingChecks::exportedSprite(record, 0, qRgb(60, 30, 90)))));
    QVERIFY(writeFile(second, encodeBmp24(PaintingChecks::exportedSprite(record, 1, qRgb(60, 30, 90)))));

    // Its own sprite passes without a question; the second tile's, opened as
    // the first, is asked about, and the player goes on as chosen.
    m_desktop.answers = {first};
    action(window->destinationMenu(0), "openSpriteAction")->trigger();
    QVERIFY2(m_desktop.confirmations.isEmpty(), qPrintable(m_desktop.confirmations.join(QLatin1Char('\n'))));
    m_desktop.answers = {second};
    // The player's answer to the question is to go on, so the second tile's sprite is kept for the
    // first box.
    m_desktop.goOnAnswers = {true};
    action(window->destinationMenu(0), "openSpriteAction")->trigger();
    QCOMPARE(m_desktop.confirmations.size(), 1);
    // The question names the file opened and the painting's caption.
    QVERIFY2(m_desktop.confirmations.first().startsWith(
                 QStringLiteral("\"%1\" does not look like the sprite of %2")
                     .arg(QLatin1String(record.DestinationBoxes[1].DefaultFileName), caption)),
             qPrintable(m_desktop.confirmations.first()));
    QCOMPARE(window->session().spriteFile(0), second);
}

// An object file kept in the export folder of an export made with sub-folders
// finds its sprite in the large zoom's folder.
void EditorZoomsTest::anObjectsSpritesAreFoundInItsExportsFolders()
{
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(1);
    const QDir exportFolder(m_dir->filePath(QStringLiteral("export")));
    // Only the large zoom's folder is made, and the object file is written beside it, at the
    // export's top level.
    QVERIFY(QDir().mkpath(exportFolder.filePath(QStringLiteral("large"))));
    const QString sprite = exportFolder.filePath(QStringLiteral("large/") +
                                                 QLatin1String(record.DestinationBoxes[0].DefaultFileName));
    QVERIFY(writeFile(sprite, encodeBmp24(PaintingChecks::exportedSprite(record, 0, qRgb(20, 90, 40)))));
    const QString objectFile = exportFolder.filePath(QStringLiteral("My painting.json"));
    PaintingObject::of(record).write(objectFile);

    // The editor is opened from the object file, with the bench's registry.
    PaintingEditorWindow* editor = ObjectFiles::open(*m_registry, nullptr, objectFile);
    QVERIFY(editor);
    QVERIFY2(m_desktop.errors.isEmpty(), qPrintable(m_desktop.errors.join(QLatin1Char('\n'))));
    // The sprite is found in "large" although the object file sits one folder above it, and it
    // counts as the player's own.
    QCOMPARE(editor->session().spriteFile(0), sprite);
    QVERIFY(editor->session().ownSprite(0));
}

EASELCRAFT_TEST_MAIN(EditorZoomsTest)
#include "EditorZoomsTest.moc"
