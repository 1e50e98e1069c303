/*
 * Checks painting straight into the game's object files from the editor and the template chooser.
 * Test objects are built from a template with templateObject, written to the bench's temporary
 * folder and offered through the fake desktop's file dialog, choice and confirmation answers. Each
 * object is also parsed independently with ObjectPainting, and its frames are compared with what
 * the editor's session holds and what its picture boxes show, found by the sprite names the
 * template's boxes use at each zoom. Saving is checked on the bytes left on disk, the backup
 * beside them, and the files the command-line painter writes.
 */
#include "tests/support/PaintProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/support/painting/TemplateObject.h"
#include "tests/ui/EditorBench.h"
#include "tests/ui/ProgramTestMain.h"
#include "tests/ui/TextFit.h"
#include "tests/ui/WidgetSupport.h"

#include "game/ObjectFile.h"
#include "painting/ObjectPainting.h"
#include "painting/PaintingSession.h"
#include "painting/SpriteFiles.h"
#include "painting/SpriteKey.h"
#include "painting/TemplateCatalogue.h"
#include "ui/toolkit/PictureBox.h"
#include "ui/windows/ObjectMarkingWindow.h"
#include "ui/windows/PaintingEditorWindow.h"
#include "ui/windows/TemplateChooserWindow.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QtEndian>

using TestSupport::action;
using TestSupport::child;
using TestSupport::click;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// Chooser options of the templates these tests open or take objects from.
constexpr int stillLifeFruit = 1;
constexpr int flowers = 5;
constexpr int mondrian = 8;
constexpr int castle5 = 17;
constexpr int admiral = 19;

// Four little-endian bytes: u32(1) is 01 00 00 00.
QByteArray u32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A FAR archive of the game holding these files, in this order.
QByteArray farArchive(const QList<std::pair<QByteArray, QByteArray>>& files)
{
    // The files' bytes are laid end to end after a 16-byte header, and the list of entries follows
    // them.
    QByteArray data;
    QByteArray list = u32(quint32(files.size()));
    for (const auto& [name, bytes] : files) {
        // Each entry's offset counts the header: the first file starts at 16, and after a 4-byte
        // file the next starts at 20.
        const quint32 offset = quint32(16 + data.size());
        // Each entry holds the size twice, then the offset, the name's length and the name itself.
        list += u32(quint32(bytes.size())) + u32(quint32(bytes.size())) + u32(offset) +
                u32(quint32(name.size())) + name;
        data += bytes;
    }
    // Header: 8 magic bytes, version 1, then the offset of the entry list, 16 plus all file bytes.
    return QByteArray("FAR!byAZ") + u32(1) + u32(quint32(16 + data.size())) + data + list;
}

// A photo of as many colours as pixels, so that no palette of 256 holds a
// painting of it.
QImage manyColours()
{
    // Red follows x and green follows y across their whole ranges, so the photo has far more than
    // 256 colours and no 256-colour palette can reproduce a painting of it.
    QImage photo(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 255 / 319, y * 255 / 239, (x * 7 + y * 13) % 256));
    return photo;
}

// Every colour the pictures show where the object is drawn.
QSet<QRgb> drawnColours(const QList<QImage>& pictures)
{
    // Pixels that SpriteKey::is reports are skipped, and the alpha byte is forced to opaque so
    // colours differing only in alpha count once.
    QSet<QRgb> colours;
    for (const QImage& picture : pictures)
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (!SpriteKey::is(picture.pixel(x, y)))
                    colours.insert(picture.pixel(x, y) | 0xFF000000u);
    return colours;
}

QString boxName(const PaintingTemplate& record, int d, Zoom zoom)
{
    // Large boxes keep their plain name; other zooms put the zoom's word in front of it.
    const QString box = QLatin1String(record.DestinationBoxes[size_t(d)].BoxName);
    return zoom == Zoom::Large ? box : zoomWord(zoom) + box;
}

} // namespace

// Painting straight into an object file of the game from the editor: the
// object's frames opened as the sprites, the painting shown in the colours
// the game will show, saved into the object, and the chooser sending an
// object to its painting's editor.
class EditorObjectFileTest : public QObject, private EditorBench
{
    Q_OBJECT

private slots:
    void init()
    {
        startBench();
        // A second photo beside the bench's, the many-coloured one the palette checks need.
        m_colourful = m_dir->filePath(QStringLiteral("colourful.png"));
        QVERIFY(manyColours().save(m_colourful));
    }
    void cleanup() { clearBench(); }

    void anObjectsFramesAreOpenedAtEveryZoom_data();
    void anObjectsFramesAreOpenedAtEveryZoom();
    void theBoxesShowWhatTheGameWillShow();
    void savePaintingWritesIntoTheObject();
    void anArchivesObjectIsChosenAndSavedBesideIt();
    void saveSpritesStillWritesBmpFiles();
    void withoutItsNameThePlayerChoosesTheSpriteByItsPicture_data();
    void withoutItsNameThePlayerChoosesTheSpriteByItsPicture();
    void aDamagedObjectIsRefusedAndNothingChanges_data();
    void aDamagedObjectIsRefusedAndNothingChanges();
    void theBuiltInSpriteEndsPaintingIntoTheObject();
    void theChooserSendsAnObjectToItsPaintingsEditor_data();
    void theChooserSendsAnObjectToItsPaintingsEditor();
    void theMarkingWindowTakesAFrameOfAnObject();

private:
    // Aborts with qFatal because QVERIFY only works in functions returning void, and without the
    // object file nothing below can run.
    QString writeObject(int option, const QString& name)
    {
        const QString file = m_dir->filePath(name);
        if (!writeFile(file, templateObject(*TemplateCatalogue::byChooserOption(option))))
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }

    // Right-click on a painting box, and the item of this letter in its menu.
    static void chooseFromPaintingMenu(PaintingEditorWindow* window, int d, Qt::Key letter)
    {
        // Sends a mouse context-menu event at (20, 20) in the box, with the matching global point;
        // the menu's key then picks the item by that letter once the popup is visible.
        QWidget* box = child(window, QLatin1String(window->record().DestinationBoxes[size_t(d)].BoxName));
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(20, 20),
                                     box->mapToGlobal(QPoint(20, 20)));
        QCoreApplication::sendEvent(box, &rightClick);
        QTRY_VERIFY(window->destinationMenu(d)->isVisible());
        QTest::keyClick(window->destinationMenu(d), letter);
    }

    // Open Object File, J in the painting's menu, and the file dialog
    // answered with this file.
    void openObjectByMenu(PaintingEditorWindow* window, const QString& fileName)
    {
        // Replaces any queued answers so the J item's dialog returns exactly this file.
        m_desktop.answers = {fileName};
        chooseFromPaintingMenu(window, 0, Qt::Key_J);
    }

    // What each box shows at each zoom the session paints, by the object's frame.
    static std::map<ObjectPainting::Frame, QImage> shownFrames(PaintingEditorWindow* window,
                                                               const ObjectPainting& painting)
    {
        // Keyed by the object's frame, found under the box's default sprite name at each zoom;
        // zooms other than Large are included only when the session paints every zoom.
        std::map<ObjectPainting::Frame, QImage> shown;
        const PaintingTemplate& record = window->record();
        for (int d = 0; d < int(record.DestinationBoxes.size()); ++d)
            for (const Zoom zoom : allZooms) {
                const auto frame = painting.find(SpriteFiles::zoomName(
                    QLatin1String(record.DestinationBoxes[size_t(d)].DefaultFileName), zoom));
                if (frame && (zoom == Zoom::Large || window->session().paintsEveryZoom()))
                    shown[*frame] = child<PictureBox>(window, boxName(record, d, zoom))->Image();
            }
        return shown;
    }

    // What the session painted in true colour, by the same frames.
    static std::map<ObjectPainting::Frame, QImage> paintedFrames(PaintingEditorWindow* window,
                                                                 const ObjectPainting& painting)
    {
        // Built over the same frames as shownFrames, so the two maps and ObjectPainting::paint
        // line up key for key.
        std::map<ObjectPainting::Frame, QImage> painted;
        const PaintingTemplate& record = window->record();
        for (int d = 0; d < int(record.DestinationBoxes.size()); ++d)
            for (const Zoom zoom : allZooms) {
                const auto frame = painting.find(SpriteFiles::zoomName(
                    QLatin1String(record.DestinationBoxes[size_t(d)].DefaultFileName), zoom));
                if (frame && (zoom == Zoom::Large || window->session().paintsEveryZoom()))
                    painted[*frame] = window->session().destination(d, zoom).Image();
            }
        return painted;
    }

    QString m_colourful;
};

void EditorObjectFileTest::anObjectsFramesAreOpenedAtEveryZoom_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("mirrored"); // a one-view painting is drawn mirrored on the wall's other side
    QTest::newRow("one sprite: Still Life Fruit") << stillLifeFruit << true;
    QTest::newRow("two tiles: Mondrian") << mondrian << true;
    QTest::newRow("two views: Admiral") << admiral << false;
}

void EditorObjectFileTest::anObjectsFramesAreOpenedAtEveryZoom()
{
    QFETCH(int, option);
    QFETCH(bool, mirrored);
    // Windows for each template are opened through the chooser option, and the object is written
    // from that same template.
    PaintingEditorWindow* window = open(option);
    const QString file = writeObject(option, QStringLiteral("painting.iff"));
    openObjectByMenu(window, file);

    // Opening by the menu shows one dialog, filtered to loose objects and archives.
    QCOMPARE(m_desktop.dialogs.size(), 1);
    QCOMPARE(m_desktop.dialogs.last().nameFilter, QStringLiteral("The Sims Objects (*.iff *.far)"));
    QVERIFY(window->objectPainting());
    // Parsed from the file independently of the window, as the reference for every frame.
    const ObjectPainting expected = ObjectPainting::fromBytes(readFile(file), file);
    const PaintingTemplate& record = window->record();
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d)
        for (const Zoom zoom : allZooms) {
            // Every box must have a frame at every zoom under its sprite's zoom name, and both the
            // session and the box show that frame's picture.
            const auto frame = expected.find(SpriteFiles::zoomName(
                QLatin1String(record.DestinationBoxes[size_t(d)].DefaultFileName), zoom));
            QVERIFY(frame);
            QCOMPARE(window->session().destination(d, zoom).Image(), expected.picture(*frame));
            QCOMPARE(child<PictureBox>(window, boxName(record, d, zoom))->Image(), expected.picture(*frame));
        }
    // Every zoom there, every zoom painted, and nothing asked: the outlines are the painting's.
    QVERIFY(window->session().paintsEveryZoom());
    // The zoom frame is shown only once every zoom is painted.
    QVERIFY(child(window, QStringLiteral("zoomFrame"))->isVisibleTo(window));
    QVERIFY(m_desktop.confirmations.isEmpty());

    // The note beneath the painting says where it goes and where it shows mirrored.
    auto* note = child<QLabel>(window, QStringLiteral("objectNote"));
    QVERIFY(note->isVisibleTo(window));
    QVERIFY2(note->text().contains(QStringLiteral("\"painting.iff\"")), qPrintable(note->text()));
    QCOMPARE(note->text().contains(QStringLiteral("mirrored")), mirrored);
    // Said once too, on opening, when there is something to say.
    QCOMPARE(m_desktop.errors.size(), mirrored ? 1 : 0);
    if (mirrored)
        QVERIFY2(m_desktop.errors.first().contains(QStringLiteral("flipped in its other camera view of the wall (direction 0x10)")),
                 qPrintable(m_desktop.errors.first()));
    // No label or button text is cut off by the note's extra height.
    QCOMPARE(textThatDoesNotFit(window), QString());
}

void EditorObjectFileTest::theBoxesShowWhatTheGameWillShow()
{
    PaintingEditorWindow* window = open(mondrian);
    const QString file = writeObject(mondrian, QStringLiteral("mondrian.iff"));
    openObjectByMenu(window, file);
    // Opens the many-coloured photo into source 0 and creates the painting from it.
    window->openImageFile(0, m_colourful);
    click(window, QStringLiteral("Command2")); // Create Painting

    ObjectPainting game = ObjectPainting::fromBytes(readFile(file), file);
    // What the boxes show is what the object painted with what the session
    // painted shows, each sprite's frames in one palette, which the
    // true-colour painting would not fit.
    const auto problem = [&]() -> QString {
        // Compares the boxes against what the object reader paints from the session's true-colour
        // frames.
        const std::map<ObjectPainting::Frame, QImage> painted = paintedFrames(window, game);
        const std::map<ObjectPainting::Frame, QImage> expected = game.paint(painted);
        const std::map<ObjectPainting::Frame, QImage> shown = shownFrames(window, game);
        if (shown.size() != 6) // two tiles at three zooms
            return QStringLiteral("%1 frames shown").arg(shown.size());
        for (const auto& [frame, picture] : shown)
            if (picture != expected.at(frame))
                return QStringLiteral("frame %1 of sprite %2 is not the game's")
                    .arg(frame.frame)
                    .arg(frame.sprite);
        // Both sprites are Mondrian's two tiles, each checked on its own palette.
        for (const size_t sprite : {size_t(0), size_t(1)}) {
            QList<QImage> inGame, truth;
            for (const auto& [frame, picture] : shown)
                if (frame.sprite == sprite) {
                    inGame << picture;
                    truth << painted.at(frame);
                }
            // The true-colour painting must need more than 256 colours, or the test would prove
            // nothing, while what is shown must fit in 256.
            if (drawnColours(truth).size() <= 256 || drawnColours(inGame).size() > 256)
                return QStringLiteral("sprite %1: %2 colours painted, %3 shown")
                    .arg(sprite)
                    .arg(drawnColours(truth).size())
                    .arg(drawnColours(inGame).size());
        }
        return {};
    };
    QCOMPARE(problem(), QString());
    // Kept to check that the crop and drag below change what the boxes show.
    const auto created = shownFrames(window, game);

    // Crop to Fill, then a drag of many small moves, as a hand makes it.
    QTest::keyClick(child(window, QStringLiteral("Picture2")), Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(window->sourceMenu(0)->isVisible());
    QTest::keyClick(window->sourceMenu(0), Qt::Key_C);
    QCOMPARE(window->session().fit(0), PaintingSession::Fit::Crop);
    auto* source = child(window, QStringLiteral("Picture2"));
    QTest::mousePress(source, Qt::LeftButton, {}, QPoint(10, 30));
    // Thirty one-pixel moves, each of which repaints through the same palette path checked again
    // below.
    for (int x = 11; x <= 40; ++x)
        QTest::mouseMove(source, QPoint(x, 30));
    QTest::mouseRelease(source, Qt::LeftButton, {}, QPoint(40, 30));
    QCOMPARE(problem(), QString());
    QVERIFY(shownFrames(window, game) != created);

    // Cleared, the boxes show the object's frames as they are.
    click(window, QStringLiteral("Command6"));
    for (const auto& [frame, picture] : shownFrames(window, game))
        QCOMPARE(picture, game.picture(frame));
    QVERIFY(m_desktop.errors.size() <= 1); // the mirrored views, said on opening
}

void EditorObjectFileTest::savePaintingWritesIntoTheObject()
{
    PaintingEditorWindow* window = open(stillLifeFruit);
    const QString file = writeObject(stillLifeFruit, QStringLiteral("fruit.iff"));
    const QByteArray original = readFile(file);
    openObjectByMenu(window, file);
    window->openImageFile(0, m_colourful);
    click(window, QStringLiteral("Command2"));
    // Creating the painting makes unsaved work even though nothing has been written yet.
    QVERIFY(window->hasUnsavedWork());

    // Going back writes nothing.
    m_desktop.goOnAnswers = {false};
    click(window, QStringLiteral("Command3"));
    QCOMPARE(m_desktop.confirmations.last(),
             QStringLiteral("Replace fruit.iff?\nThe original is kept as fruit.iff.bak."));
    QCOMPARE(readFile(file), original);
    QVERIFY(!QFileInfo::exists(file + QStringLiteral(".bak")));
    QVERIFY(window->hasUnsavedWork());

    // Confirming writes into the object itself, keeping the original bytes as the backup.
    m_desktop.goOnAnswers = {true};
    click(window, QStringLiteral("Command3"));
    QVERIFY(m_desktop.dialogs.size() == 1); // no file dialog: the object is the file
    QCOMPARE(readFile(file + QStringLiteral(".bak")), original);
    const ObjectPainting saved = ObjectPainting::fromBytes(readFile(file), file);
    ObjectFile::read(readFile(file)); // the game's reader takes it whole
    // Still Life Fruit's object names its sprite Flowers_large_front_p.bmp, and that frame is
    // where the painting goes.
    const auto frame = saved.find(QStringLiteral("Flowers_large_front_p.bmp"));
    QVERIFY(frame);
    // The game shows what the window showed.
    QCOMPARE(saved.picture(*frame), child<PictureBox>(window, QStringLiteral("Picture1"))->Image());
    // The frame now differs from the one in the original bytes, so the save really changed it.
    QVERIFY(saved.picture(*frame) != ObjectPainting::fromBytes(original).picture(*frame));
    QVERIFY(!window->hasUnsavedWork());

    // Saved again, painted otherwise: the first original stays the backup.
    window->setFit(0, PaintingSession::Fit::Crop);
    QVERIFY(window->hasUnsavedWork());
    m_desktop.goOnAnswers = {true};
    const QByteArray first = readFile(file);
    click(window, QStringLiteral("Command3"));
    QCOMPARE(m_desktop.confirmations.last(),
             QStringLiteral("Replace fruit.iff?\nThe backup fruit.iff.bak made before is kept as it is."));
    QVERIFY(readFile(file) != first);
    QCOMPARE(readFile(file + QStringLiteral(".bak")), original);

    // The window closes without asking: nothing is lost.
    QVERIFY(window->close());
    // Nothing unsaved, so closing asks no question.
    QVERIFY(m_desktop.questions.isEmpty());
}

void EditorObjectFileTest::anArchivesObjectIsChosenAndSavedBesideIt()
{
    // The archive holds two objects and a text file; answering 1 picks the second object offered,
    // Fruit.iff.
    const QByteArray castle = templateObject(*TemplateCatalogue::byChooserOption(castle5));
    const QByteArray fruit = templateObject(*TemplateCatalogue::byChooserOption(stillLifeFruit));
    const QString archive = m_dir->filePath(QStringLiteral("Paintings.far"));
    const QByteArray archived = farArchive(
        {{"Paintings\\Castle5.iff", castle}, {"readme.txt", "notes"}, {"Paintings\\Fruit.iff", fruit}});
    QVERIFY(writeFile(archive, archived));
    PaintingEditorWindow* window = open(stillLifeFruit);
    m_desktop.choiceAnswers = {1};
    openObjectByMenu(window, archive);

    // The archive's objects alone are offered, by their names in it.
    QCOMPARE(m_desktop.choices.size(), 1);
    const Choice& asked = m_desktop.choices.first();
    // The text file is not offered, only the two .iff entries, by their full names inside the
    // archive.
    QCOMPARE(asked.items.size(), size_t(2));
    QCOMPARE(asked.items[0].text, QStringLiteral("Paintings\\Castle5.iff"));
    QCOMPARE(asked.items[1].text, QStringLiteral("Paintings\\Fruit.iff"));
    // Archive entries are offered by name only, without pictures.
    QVERIFY(!asked.withPictures());
    QVERIFY(window->objectPainting());
    // The archive is never rewritten; saving goes to a loose file with the entry's base name in
    // the archive's folder.
    QCOMPARE(window->objectPainting()->savedFileName(), m_dir->filePath(QStringLiteral("Fruit.iff")));

    window->openImageFile(0, m_colourful);
    click(window, QStringLiteral("Command2"));
    m_desktop.goOnAnswers = {true};
    click(window, QStringLiteral("Command3"));
    QVERIFY2(m_desktop.confirmations.last().startsWith(
                 QStringLiteral("Save the painted object as \"Fruit.iff\" beside \"Paintings.far\"?")),
             qPrintable(m_desktop.confirmations.last()));
    // The archive's bytes are unchanged after the save.
    QCOMPARE(readFile(archive), archived); // the archive as it was
    const ObjectPainting loose = ObjectPainting::open(m_dir->filePath(QStringLiteral("Fruit.iff")));
    const auto frame = loose.find(QStringLiteral("Flowers_large_front_p.bmp"));
    QVERIFY(frame);
    QCOMPARE(loose.picture(*frame), child<PictureBox>(window, QStringLiteral("Picture1"))->Image());
    // The player is told the painted object went beside the archive.
    QVERIFY2(m_desktop.errors.last().contains(QStringLiteral("a loose file beside the archive")),
             qPrintable(m_desktop.errors.last()));
    QVERIFY(!window->hasUnsavedWork());
}

void EditorObjectFileTest::saveSpritesStillWritesBmpFiles()
{
    PaintingEditorWindow* window = open(stillLifeFruit);
    const QString file = writeObject(stillLifeFruit, QStringLiteral("fruit.iff"));
    const QByteArray original = readFile(file);
    openObjectByMenu(window, file);
    window->openImageFile(0, m_colourful);
    click(window, QStringLiteral("Command2"));

    // From the painting's menu, opened by the keyboard; S for Save Sprites.
    const QString large = m_dir->filePath(QStringLiteral("Flowers_large_front_p.bmp"));
    // Shift+F10 opens the painting box's menu from the keyboard; S chooses Save Sprites.
    m_desktop.answers = {large};
    QTest::keyClick(child(window, QStringLiteral("Picture1")), Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(window->destinationMenu(0)->isVisible());
    QTest::keyClick(window->destinationMenu(0), Qt::Key_S);
    // A save dialog for BMP files, not for objects.
    QCOMPARE(m_desktop.dialogs.last().mode, FileDialogRequest::Mode::Save);
    QCOMPARE(m_desktop.dialogs.last().nameFilter, QStringLiteral("BMP (*.bmp)"));
    // Every zoom, in true colour, as Save Painting writes sprite files; the object untouched.
    for (const Zoom zoom : allZooms)
        QCOMPARE(PaintingSession::readSprite(SpriteFiles::zoomName(large, zoom), zoom),
                 window->session().destination(0, zoom).Image());
    // The object itself is left as it was and no confirmation is asked.
    QCOMPARE(readFile(file), original);
    QVERIFY(m_desktop.confirmations.isEmpty());
}

void EditorObjectFileTest::withoutItsNameThePlayerChoosesTheSpriteByItsPicture_data()
{
    // An empty optional answers the choice as cancelled.
    QTest::addColumn<std::optional<int>>("chosen");
    QTest::newRow("the second tile's sprite chosen") << std::optional<int>(1);
    QTest::newRow("nothing chosen: nothing changes") << std::optional<int>();
}

void EditorObjectFileTest::withoutItsNameThePlayerChoosesTheSpriteByItsPicture()
{
    QFETCH(std::optional<int>, chosen);
    // Castle 5's object, whose labels name no sprite of Warhol's.
    PaintingEditorWindow* window = open(2);
    // Kept to check that a cancelled choice leaves the sprite as it was.
    const QImage before = window->session().destination(0).Image();
    const QString file = writeObject(castle5, QStringLiteral("castle.iff"));
    // The choice answer decides which frame becomes the sprite; the confirmation is answered yes
    // in advance.
    m_desktop.choiceAnswers = {chosen};
    m_desktop.goOnAnswers = {true}; // the outline, another painting's, is asked about
    openObjectByMenu(window, file);

    QCOMPARE(m_desktop.choices.size(), 1);
    const Choice& asked = m_desktop.choices.first();
    // Asked because no frame carries the sprite name the Warhol template looks for.
    QVERIFY2(asked.question.contains(
                 QStringLiteral("No sprite of \"castle.iff\" is named \"Warhol_large_front_p.bmp\"")),
             qPrintable(asked.question));
    // Each of the object's drawn large frames, as a picture of what it draws.
    QCOMPARE(asked.items.size(), size_t(2));
    QCOMPARE(asked.items[0].text, QStringLiteral("Castle-5-tile-1_large_front_p.bmp"));
    QCOMPARE(asked.items[1].text, QStringLiteral("Castle-5-tile-2_large_front_p.bmp"));
    const ObjectPainting castle = ObjectPainting::open(file);
    for (const Choice::Item& item : asked.items) {
        QVERIFY(!item.picture.isNull());
        // The offered pictures are cut to the object's drawn area, narrower than a full large
        // sprite.
        QVERIFY(item.picture.width() < zoomSpriteSize(Zoom::Large).width()); // cut to the object
    }
    // Cancelled: no object, the built-in sprite, no confirmation and no note.
    if (!chosen) {
        QVERIFY(!window->objectPainting());
        QCOMPARE(window->session().destination(0).Image(), before);
        QVERIFY(m_desktop.confirmations.isEmpty());
        QVERIFY(!child(window, QStringLiteral("objectNote"))->isVisibleTo(window));
        return;
    }
    // Choosing a frame of another painting's outline asks for confirmation once.
    QCOMPARE(m_desktop.confirmations.size(), 1);
    QVERIFY2(m_desktop.confirmations.first().startsWith(QStringLiteral(
                 "\"Castle-5-tile-2_large_front_p.bmp\" does not look like the sprite of Warhol")),
             qPrintable(m_desktop.confirmations.first()));
    const auto frame = castle.find(QStringLiteral("Castle-5-tile-2_large_front_p.bmp"));
    // The chosen frame is now the first box's sprite.
    QCOMPARE(window->session().destination(0).Image(), castle.picture(*frame));
    // Its smaller frames follow from its name.
    const auto small = castle.find(QStringLiteral("Castle-5-tile-2_small_front_p.bmp"));
    QCOMPARE(window->session().destination(0, Zoom::Small).Image(), castle.picture(*small));
    QVERIFY(window->session().paintsEveryZoom());
}

void EditorObjectFileTest::aDamagedObjectIsRefusedAndNothingChanges_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QByteArray whole = templateObject(*TemplateCatalogue::byChooserOption(stillLifeFruit));
    // Rows with an empty reason only check that some explanation of more than 10 characters
    // follows the fixed start.
    QTest::newRow("cut short") << whole.left(whole.size() / 2) << QString();
    QTest::newRow("a text file") << QByteArray("a list of things to paint\n") << QString();
    QTest::newRow("an archive without objects") << farArchive({{"readme.txt", "notes"}})
                                                << QStringLiteral("The archive holds no object file (.iff).");
}

void EditorObjectFileTest::aDamagedObjectIsRefusedAndNothingChanges()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    PaintingEditorWindow* window = open(stillLifeFruit);
    const QString file = m_dir->filePath(QStringLiteral("broken.iff"));
    QVERIFY(writeFile(file, bytes));
    const QImage before = window->session().destination(0).Image();
    openObjectByMenu(window, file);

    // Refusal is reported once, naming the file in the platform's separators.
    QCOMPARE(m_desktop.errors.size(), 1);
    const QString said = m_desktop.errors.first();
    const QString start =
        QStringLiteral("The object file \"%1\" cannot be opened.\n\n").arg(QDir::toNativeSeparators(file));
    QVERIFY2(said.startsWith(start) && said.size() > start.size() + 10, qPrintable(said));
    if (!reason.isEmpty())
        QCOMPARE(said.mid(start.size()), reason);
    QVERIFY(!window->objectPainting());
    QCOMPARE(window->session().destination(0).Image(), before);
    // Nothing of the window changed: no object, the same sprite, and no sprite of the player's
    // own.
    QVERIFY(!window->session().ownSprite(0));
    // Opening never writes to the refused file.
    QCOMPARE(readFile(file), bytes);
}

void EditorObjectFileTest::theBuiltInSpriteEndsPaintingIntoTheObject()
{
    PaintingEditorWindow* window = open(mondrian);
    const QString file = writeObject(mondrian, QStringLiteral("mondrian.iff"));
    const QByteArray original = readFile(file);
    openObjectByMenu(window, file);
    window->openImageFile(0, m_colourful);
    click(window, QStringLiteral("Command2"));
    // The window's size with the object note showing, compared after the object is let go.
    const QSize withNote = window->size();

    // The first tile back on the built-in sprite shows and saves true colour;
    // the second still goes into the object.
    chooseFromPaintingMenu(window, 0, Qt::Key_B);
    QVERIFY(!window->paintsIntoObject(0));
    QVERIFY(window->paintsIntoObject(1));
    QCOMPARE(child<PictureBox>(window, QStringLiteral("Picture1"))->Image(),
             window->session().destination(0).Image());
    // Tile 2 still goes into the object, so its box shows the palette picture, not the session's
    // true-colour one.
    QVERIFY(child<PictureBox>(window, QStringLiteral("Picture3"))->Image() !=
            window->session().destination(1).Image());

    // Both back: the object is let go, and the window is its own size again.
    chooseFromPaintingMenu(window, 1, Qt::Key_B);
    // With both tiles back on built-in sprites the object is dropped and the note hidden, so the
    // window is shorter.
    QVERIFY(!window->objectPainting());
    QVERIFY(!child(window, QStringLiteral("objectNote"))->isVisibleTo(window));
    QVERIFY(window->height() < withNote.height());
    const QString sprite = m_dir->filePath(QStringLiteral("tile-1_large_front_p.bmp"));
    m_desktop.answers = {sprite};
    // Save Painting now writes BMP sprite files through its dialog and leaves the object file as
    // it was.
    click(window, QStringLiteral("Command3"));
    QVERIFY(QFileInfo::exists(sprite));
    QCOMPARE(readFile(file), original);
}

void EditorObjectFileTest::theChooserSendsAnObjectToItsPaintingsEditor_data()
{
    QTest::addColumn<int>("objectOf");
    QTest::addColumn<int>("editorOf"); // 0: none; the marking window
    QTest::newRow("Castle 5's object to Castle 5") << castle5 << castle5;
    QTest::newRow("Admiral's object to Admiral") << admiral << admiral;
    QTest::newRow("Still Life Fruit's object to Still Life Fruit") << stillLifeFruit << stillLifeFruit;
    // The object's sprite names are Still Life Fruit's, yet it must still reach the Flowers editor
    // by its outline.
    QTest::newRow("Flowers' object, named as Still Life Fruit's, to Flowers by its outline")
        << flowers << flowers;
}

void EditorObjectFileTest::theChooserSendsAnObjectToItsPaintingsEditor()
{
    QFETCH(int, objectOf);
    QFETCH(int, editorOf);
    TemplateChooserWindow* chooser = TemplateChooserWindow::show(*m_registry);
    const QString file = writeObject(objectOf, QStringLiteral("object.iff"));
    m_desktop.answers = {file};
    // A keyboard context-menu event opens the chooser's object menu; O picks Open Object File.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(20, 20),
                              chooser->mapToGlobal(QPoint(20, 20)));
    QCoreApplication::sendEvent(chooser, &menuKey);
    QTRY_VERIFY(chooser->objectMenu()->isVisible());
    QTest::keyClick(chooser->objectMenu(), Qt::Key_O);

    // The dialog takes the program's own objects and the game's.
    QVERIFY2(m_desktop.dialogs.last().nameFilter.contains(QStringLiteral("*.iff *.far")),
             qPrintable(m_desktop.dialogs.last().nameFilter));
    // The same dialog also accepts the program's own .json objects.
    QVERIFY(m_desktop.dialogs.last().nameFilter.contains(QStringLiteral("*.json")));
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(editorOf);
    auto* editor = m_registry->find<PaintingEditorWindow>(QLatin1String(record.WindowName));
    QVERIFY(editor);
    // Only the chooser and the one editor are open.
    QCOMPARE(m_registry->openWindows().size(), 2);
    QVERIFY(editor->objectPainting());
    QCOMPARE(editor->objectPainting()->fileName(), file);
    // The editor was picked without any choice or confirmation.
    QVERIFY(m_desktop.choices.isEmpty());
    QVERIFY(m_desktop.confirmations.isEmpty());
}

void EditorObjectFileTest::theMarkingWindowTakesAFrameOfAnObject()
{
    // An object of no painting of the program's: Castle 5's, its labels changed
    // as a player's clone of it would have them.
    QByteArray bytes = templateObject(*TemplateCatalogue::byChooserOption(castle5));
    // Renaming the labels makes the object match no template by name.
    bytes.replace("Castle 5 tile", "Tapestry tile");
    const QString file = m_dir->filePath(QStringLiteral("tapestry.iff"));
    QVERIFY(writeFile(file, bytes));
    TemplateChooserWindow* chooser = TemplateChooserWindow::show(*m_registry);
    m_desktop.answers = {file};
    // Answers the frame choice with its first item.
    m_desktop.choiceAnswers = {0};
    chooser->openObjectFile();

    auto* marking = m_registry->find<ObjectMarkingWindow>(ObjectMarkingWindow::name);
    QVERIFY(marking);
    QCOMPARE(m_desktop.choices.size(), 1);
    QVERIFY(m_desktop.choices.first().withPictures());
    const ObjectPainting object = ObjectPainting::open(file);
    const auto frame = object.find(QStringLiteral("Tapestry-tile-1_large_front_p.bmp"));
    // If the frame is missing, the message shows the object's first sprite file name.
    QVERIFY2(frame, qPrintable(object.object().fileName(0, 0)));
    // The frame's picture is the sprite marked on; the program knows its
    // outline, Castle 5's, and proposes the canvas.
    QCOMPARE(marking->shown(0).size(), zoomSpriteSize(Zoom::Large));
    QVERIFY(marking->object());
    // The first marked sprite names the chosen frame of the object.
    QCOMPARE(marking->object()->sprites[0].file, object.object().fileName(frame->sprite, frame->frame));

    // Saved beside the game's object, the command line paints into it by that name.
    const QString saved = m_dir->filePath(QStringLiteral("tapestry.json"));
    m_desktop.answers = {saved};
    // saveObject writes the marking as .json beside the game's object, at the queued path.
    QVERIFY(marking->saveObject());
    // Runs the command-line painter in the temporary folder: the saved .json, the bench photo, and
    // the object to paint into.
    const PaintProcess::Outcome painted = PaintProcess::run(
        {QStringLiteral("--object"), saved, m_photo, QStringLiteral("--into"), file}, m_dir->path());
    QVERIFY2(painted.exitCode == 0, qPrintable(painted.err));
    QVERIFY(readFile(file) != bytes);
    // The painter changed the object and kept its original bytes as the .bak backup.
    QCOMPARE(readFile(file + QStringLiteral(".bak")), bytes);
}

EASELCRAFT_TEST_MAIN(EditorObjectFileTest)
#include "EditorObjectFileTest.moc"
