#include "tests/support/PaintProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/support/painting/PaintingChecks.h"
#include "tests/ui/EditorBench.h"
#include "tests/ui/ProgramTestMain.h"
#include "tests/ui/TextFit.h"
#include "tests/ui/WidgetSupport.h"

#include "imaging/bmp/BmpWriter.h"
#include "painting/ObjectTemplate.h"
#include "painting/SpriteFiles.h"
#include "painting/TemplateCatalogue.h"
#include "painting/TemplateImages.h"
#include "ui/toolkit/Frame.h"
#include "ui/toolkit/PictureBox.h"
#include "ui/windows/EditorLayout.h"
#include "ui/windows/MainMenuWindow.h"
#include "ui/windows/MarkingBox.h"
#include "ui/windows/MarkingLayout.h"
#include "ui/windows/ObjectFiles.h"
#include "ui/windows/ObjectMarkingWindow.h"
#include "ui/windows/PaintingEditorWindow.h"
#include "ui/windows/TemplateChooserWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using TestSupport::child;
using TestSupport::click;
using TestSupport::readFile;
using TestSupport::writeFile;

Q_DECLARE_METATYPE(PaintingObject::Placement)

// A placement as a failed comparison shows it.
char* toString(const PaintingObject::Placement& p)
{
    return QTest::toString(QStringLiteral("SkewAngle %1, source %2 (%3, %4, %5, %6), at (%7, %8)")
                               .arg(p.SkewAngle)
                               .arg(p.source)
                               .arg(p.SourceX)
                               .arg(p.SourceY)
                               .arg(p.SourceWidth)
                               .arg(p.SourceHeight)
                               .arg(p.DestinationX)
                               .arg(p.DestinationY));
}

namespace {

constexpr QRgb key = qRgb(255, 255, 0);
constexpr QRgb photoColour = qRgb(200, 40, 60);
constexpr int border = PictureBox::sunkenBorderWidth;

// The export of a wall object the program does not know: a round mirror in a
// grey frame, on the key's yellow.
// At a smaller zoom, the same mirror drawn at half or a quarter of the size.
QImage mirrorSprite(Zoom zoom = Zoom::Large)
{
    const int f = zoomFactor(zoom);
    QImage sprite(zoomSpriteSize(zoom), QImage::Format_RGB32);
    sprite.fill(key);
    QPainter painter(&sprite);
    painter.setPen(QPen(QColor(90, 90, 90), 4.0 / f));
    painter.setBrush(QColor(180, 200, 210));
    painter.drawEllipse(QRect(4 / f, 100 / f, 128 / f, 160 / f));
    return sprite;
}

// Where a pixel of the sprite a box shows stands in the box, the sprite being
// shown enlarged.
QPoint at(QWidget* box, QPoint pixel)
{
    auto* marking = qobject_cast<MarkingBox*>(box);
    if (!marking)
        qFatal("%s is no sprite box", qPrintable(box->objectName()));
    return pixel * marking->scale() + QPoint(border, border) +
           QPoint(marking->scale() / 2, marking->scale() / 2);
}

// A mouse drag as a person makes it: pressed on the box at one pixel of its
// sprite, moved there in steps of a pixel or two, released. The end may lie on
// another box of the window. between, when given, runs halfway.
void drag(QWidget* box, QPoint from, QPoint to, QWidget* endBox = nullptr,
          const std::function<void()>& between = {})
{
    const QPoint start = at(box, from);
    const QPoint end = endBox ? box->mapFromGlobal(endBox->mapToGlobal(at(endBox, to))) : at(box, to);
    QTest::mousePress(box, Qt::LeftButton, {}, start);
    const int steps = std::max(std::abs(end.x() - start.x()), std::abs(end.y() - start.y())) / 2 + 1;
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(box, start + (end - start) * i / steps);
        if (i == steps / 2 && between)
            between();
    }
    QTest::mouseRelease(box, Qt::LeftButton, {}, end);
}

// The controls a window shows that stick out of it, by name. What a view
// scrolls is meant to reach past it: the view itself is checked.
QStringList outsideTheWindow(QWidget* window)
{
    const auto scrolled = [window](const QWidget* control) {
        for (const QWidget* up = control->parentWidget(); up && up != window; up = up->parentWidget())
            if (qobject_cast<const QScrollArea*>(up))
                return true;
        return false;
    };
    QStringList outside;
    for (QWidget* control : window->findChildren<QWidget*>())
        if (control->isVisibleTo(window) && !scrolled(control) &&
            !window->rect().contains(QRect(control->mapTo(window, QPoint()), control->size())))
            outside << control->objectName();
    return outside;
}

int pixelsOf(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

} // namespace

// A wall object of the player's own: its canvas marked on its sprite with the
// mouse, kept as an object file, and painted from it as the built-in paintings
// are painted.
class ObjectMarkingTest : public QObject, private EditorBench
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { clearBench(); }

    void aDragMarksTheCanvasAndPaintsThePhotoIntoIt_data();
    void aDragMarksTheCanvasAndPaintsThePhotoIntoIt();
    void theKeyboardAloneMarksACanvas();
    void aCanvasRunsOntoTheSecondTile();
    void theCanvasOfAKnownObjectsCloneIsProposed();
    void theSavedObjectIsReadBackAndReopenedFromTheChooser();
    void theMarkedObjectPaintsInTheEditorAsOnTheCommandLine();
    void everyBuiltInPaintingPaintsTheSameFromItsObjectFile_data();
    void everyBuiltInPaintingPaintsTheSameFromItsObjectFile();
    void anObjectFileThatWillNotDoIsSaid_data();
    void anObjectFileThatWillNotDoIsSaid();
    void aChangedMarkingIsPaintedAsItIsNow_data();
    void aChangedMarkingIsPaintedAsItIsNow();
    void aChangedObjectFileOpensAsItIsNow();
    void aSpriteNamedBeyondAsciiKeepsItsName();
    void saveObjectNeverReplacesAFileUnasked();
    void aDragMayEndOnEitherTile();
    void aCanvasNotYetOnTheSecondTileShowsOnTheFirst();
    void closingWithACanvasNotSavedAsks();
    void theLargestObjectsEditorFitsAScreen_data();
    void theLargestObjectsEditorFitsAScreen();
    void anOwnObjectsEditorShowsEveryZoom();
    void everyZoomCheckedInAnOwnObjectsEditorKeepsIt_data();
    void everyZoomCheckedInAnOwnObjectsEditorKeepsIt();
    void aStrayClickKeepsTheCanvas_data();
    void aStrayClickKeepsTheCanvas();
    void theSpriteIsShownAsLargeAsTheScreenAllows_data();
    void theSpriteIsShownAsLargeAsTheScreenAllows();
    void theKeysKeepTheirCornerInView();
    void theWindowSaysWhichFilesAreOpen();
    void exitCallsAMarkedObjectAnObject_data();
    void exitCallsAMarkedObjectAnObject();
    void theRecentObjectsGoByTheirNames();

private:
    ObjectMarkingWindow* markOn(const QImage& sprite, const QString& fileName = {});
    PaintingEditorWindow* ownEditor() const;
    QString m_sprite;
    QString m_redPhoto;
};

void ObjectMarkingTest::init()
{
    startBench();
    m_sprite = m_dir->filePath(QStringLiteral("Mirror_large_front_p.bmp"));
    QVERIFY(writeFile(m_sprite, encodeBmp24(mirrorSprite())));
    m_redPhoto = m_dir->filePath(QStringLiteral("red.png"));
    QImage red(300, 200, QImage::Format_RGB32);
    red.fill(photoColour);
    QVERIFY(red.save(m_redPhoto));
}

// The marking window with the sprite and a photo of one colour opened through
// its buttons.
ObjectMarkingWindow* ObjectMarkingTest::markOn(const QImage& sprite, const QString& fileName)
{
    const QString file = fileName.isEmpty() ? m_sprite : m_dir->filePath(fileName);
    if (!writeFile(file, encodeBmp24(sprite)))
        qFatal("the sprite cannot be written");
    auto* window = ObjectMarkingWindow::show(*m_registry);
    m_desktop.answers = {file};
    click(window, QStringLiteral("Command1"));
    m_desktop.answers = {m_redPhoto};
    click(window, QStringLiteral("Command2"));
    return window;
}

// The editor open for an object of the player's own, if one is.
PaintingEditorWindow* ObjectMarkingTest::ownEditor() const
{
    for (const QString& name : m_registry->openWindows())
        if (auto* editor = m_registry->find<PaintingEditorWindow>(name); editor && editor->record().ownObject)
            return editor;
    return nullptr;
}

void ObjectMarkingTest::aDragMarksTheCanvasAndPaintsThePhotoIntoIt_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("wallFalls");
    QTest::addColumn<PaintingObject::Placement>("expected");
    // A canvas 55 by 59 pixels from (11, 173), its top and bottom rising 27.5
    // rows to the right: Still Life Fruit's.
    const PaintingObject::Placement rising{0, 27.0f, 0, 0, 54, 58, 11, 173};
    QTest::newRow("rising wall, top left to bottom right")
        << QPoint(11, 173) << QPoint(65, 203) << false << rising;
    QTest::newRow("rising wall, bottom left to top right")
        << QPoint(11, 231) << QPoint(65, 145) << false << rising;
    QTest::newRow("falling wall, top left to bottom right")
        << QPoint(70, 119) << QPoint(117, 219) << true
        << PaintingObject::Placement{0, -27.0f, 0, 0, 47, 76, 70, 119};
    QTest::newRow("falling wall, bottom right to top left")
        << QPoint(117, 219) << QPoint(70, 119) << true
        << PaintingObject::Placement{0, -27.0f, 0, 0, 47, 76, 70, 119};
}

void ObjectMarkingTest::aDragMarksTheCanvasAndPaintsThePhotoIntoIt()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(bool, wallFalls);
    QFETCH(PaintingObject::Placement, expected);
    ObjectMarkingWindow* window = markOn(mirrorSprite());
    QVERIFY(m_desktop.errors.isEmpty());
    QVERIFY(!window->marking().placement()); // nothing proposed for an object it does not know
    QCOMPARE(pixelsOf(window->shown(0), photoColour), 0);
    if (wallFalls)
        QTest::mouseClick(child<QCheckBox>(window, QStringLiteral("Check1")), Qt::LeftButton);
    QCOMPARE(window->marking().slopesDown(), wallFalls);

    QWidget* box = child(window, QStringLiteral("Picture1"));
    int paintedHalfway = 0;
    drag(box, from, to, nullptr, [&] { paintedHalfway = pixelsOf(window->shown(0), photoColour); });
    const std::optional<PaintingObject::Placement> marked = window->marking().placement();
    QVERIFY(marked);
    QCOMPARE(*marked, expected);
    QCOMPARE(child<QLabel>(window, QStringLiteral("Label2"))->text(),
             QStringLiteral("Canvas: %1 by %2 pixels, from column %3, row %4.")
                 .arg(expected.SourceWidth + 1)
                 .arg(expected.SourceHeight + 1)
                 .arg(expected.DestinationX)
                 .arg(expected.DestinationY));

    // The photo was painted in as the mouse moved, and fills the canvas now:
    // every pixel of it, and nothing of the sprite outside it.
    const int canvas = (expected.SourceWidth + 1) * (expected.SourceHeight + 1);
    QVERIFY2(paintedHalfway > canvas / 8, qPrintable(QString::number(paintedHalfway)));
    QVERIFY(paintedHalfway < canvas);
    QCOMPARE(pixelsOf(window->shown(0), photoColour), canvas);
    const QImage sprite = mirrorSprite();
    const QPolygon outline = window->marking().outline();
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 136; ++x)
            if (!outline.boundingRect().contains(x, y))
                QCOMPARE(window->shown(0).pixel(x, y), sprite.pixel(x, y));

    // The arrow keys move the corner dragged a pixel.
    QTest::keyClick(box, Qt::Key_Right);
    QTest::keyClick(box, Qt::Key_Right);
    QCOMPARE(window->marking().secondCorner(), to + QPoint(2, 0));
    QCOMPARE(std::abs(window->marking().placement()->SourceWidth - expected.SourceWidth), 2);
    QCOMPARE(textThatDoesNotFit(window), QString());
    QCOMPARE(outsideTheWindow(window), QStringList());
}

// Tabbed to, the sprite takes the arrow keys and shows it has them: the keys
// start in the middle of the sprite and move freely there, marking nothing,
// until Space sets one corner; the arrows then take the opposite corner on,
// ten pixels at a time with Ctrl.
void ObjectMarkingTest::theKeyboardAloneMarksACanvas()
{
    ObjectMarkingWindow* window = markOn(mirrorSprite());
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget* box = child(window, QStringLiteral("Picture1"));
    child(window, QStringLiteral("Command1"))->setFocus();
    QVERIFY(!box->hasFocus());
    const QImage unfocused = box->grab().toImage();
    for (int tab = 0; tab < 10 && !box->hasFocus(); ++tab)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab);
    QVERIFY(box->hasFocus());
    // The dotted mark of a control with the keyboard runs round its edge.
    const QImage focused = box->grab().toImage();
    int marked = 0;
    for (int x = 0; x < focused.width(); ++x)
        marked += focused.pixel(x, 0) != unfocused.pixel(x, 0);
    QVERIFY2(marked > focused.width() / 4, qPrintable(QString::number(marked)));

    const auto press = [box](Qt::Key key, int times, Qt::KeyboardModifiers modifiers = {}) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(box, key, modifiers);
    };
    QCOMPARE(window->marking().secondCorner(), QPoint(68, 192));
    press(Qt::Key_Left, 5, Qt::ControlModifier);
    press(Qt::Key_Left, 7);
    press(Qt::Key_Up, 1, Qt::ControlModifier);
    press(Qt::Key_Up, 9);
    QCOMPARE(window->marking().secondCorner(), QPoint(11, 173));
    QVERIFY(!window->marking().placement()); // nothing marked on the way
    QCOMPARE(pixelsOf(window->shown(0), photoColour), 0);
    QTest::keyClick(box, Qt::Key_Space);
    press(Qt::Key_Right, 5, Qt::ControlModifier);
    press(Qt::Key_Right, 4);
    press(Qt::Key_Down, 3, Qt::ControlModifier);
    QCOMPARE(window->marking().placement(), (PaintingObject::Placement{0, 27.0f, 0, 0, 54, 58, 11, 173}));
    QCOMPARE(pixelsOf(window->shown(0), photoColour), 55 * 59);
}

// Mondrian's canvas, marked by hand: the drag begins on the first tile and
// ends on the second, whose sprite the game drew a pixel higher than the
// tile's offset says; Shift and an arrow key move that tile to it.
void ObjectMarkingTest::aCanvasRunsOntoTheSecondTile()
{
    ObjectMarkingWindow* window = markOn(mirrorSprite());
    const QString second = m_dir->filePath(QStringLiteral("Mirror 2_large_front_p.bmp"));
    QVERIFY(writeFile(second, encodeBmp24(mirrorSprite())));
    QWidget* tile2 = child(window, QStringLiteral("Picture3"));
    QVERIFY(!tile2->isVisibleTo(window));
    m_desktop.answers = {second};
    click(window, QStringLiteral("Command3"));
    QVERIFY(tile2->isVisibleTo(window));
    QVERIFY(window->marking().hasSecondTile());
    // Beside the first, across the window; scrolled up and down with it.
    const QRect placed(tile2->mapTo(window, QPoint()), tile2->size());
    QVERIFY2(placed.left() >= 0 && placed.right() < window->width(),
             qPrintable(QStringLiteral("from column %1 to %2").arg(placed.left()).arg(placed.right())));

    QWidget* tile1 = child(window, QStringLiteral("Picture1"));
    // Tile 2's pixel (47, 209) is the first tile's (111, 177).
    drag(tile1, QPoint(29, 151), QPoint(47, 209), tile2);
    QCOMPARE(window->marking().secondCorner(), QPoint(111, 177));
    QTest::keyClick(tile1, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(window->marking().secondTileOrigin(), QPoint(64, -33));

    const std::optional<PaintingObject> object = window->object();
    QVERIFY(object);
    QCOMPARE(object->sprites.size(), size_t(2));
    QCOMPARE(object->sprites[0].file, QStringLiteral("Mirror_large_front_p.bmp"));
    QCOMPARE(object->sprites[1].file, QStringLiteral("Mirror 2_large_front_p.bmp"));
    QCOMPARE(object->sprites[0].placements.size(), size_t(1));
    QCOMPARE(object->sprites[1].placements.size(), size_t(1));
    QCOMPARE(object->sprites[0].placements.front(),
             (PaintingObject::Placement{0, 27.0f, 0, 0, 82, 68, 29, 151}));
    QCOMPARE(object->sprites[1].placements.front(),
             (PaintingObject::Placement{0, 27.0f, 0, 0, 82, 68, -35, 184}));
    object->check();
    // The canvas lies wholly on the first tile; the second shows its 48
    // columns from the second tile's left edge on, where the game draws that
    // tile over the first.
    QCOMPARE(pixelsOf(window->shown(0), photoColour), 83 * 69);
    QCOMPARE(pixelsOf(window->shown(1), photoColour), 48 * 69);

    // Removed again, the object is one sprite's.
    click(window, QStringLiteral("Command3"));
    QVERIFY(!tile2->isVisibleTo(window));
    QCOMPARE(window->object()->sprites.size(), size_t(1));
}

// The export of a clone of Mondrian's second tile, its frame another colour
// and a pixel off: opened, its canvas is marked already where its picture is.
void ObjectMarkingTest::theCanvasOfAKnownObjectsCloneIsProposed()
{
    const PaintingTemplate& mondrian = *TemplateCatalogue::byChooserOption(8);
    QImage exported(136, 384, QImage::Format_RGB32);
    exported.fill(key);
    QPainter(&exported).drawImage(QPoint(-1, 1),
                                  PaintingChecks::exportedSprite(mondrian, 1, qRgb(60, 20, 120)));
    ObjectMarkingWindow* window = markOn(exported);
    const std::optional<PaintingObject> object = window->object();
    QVERIFY(object);
    PaintingObject::Placement own = PaintingObject::of(mondrian).sprites[1].placements.front();
    own.DestinationX -= 1;
    own.DestinationY += 1;
    QCOMPARE(object->sprites[0].placements.front(), own);
    QCOMPARE(pixelsOf(window->shown(0), photoColour) > 0, true);
}

void ObjectMarkingTest::theSavedObjectIsReadBackAndReopenedFromTheChooser()
{
    ObjectMarkingWindow* window = markOn(mirrorSprite());
    drag(child(window, QStringLiteral("Picture1")), QPoint(20, 150), QPoint(110, 240));
    const QString file = m_dir->filePath(QStringLiteral("My mirror.json"));
    m_desktop.answers = {file};
    click(window, QStringLiteral("Command4"));
    QVERIFY2(m_desktop.errors.isEmpty(), qPrintable(m_desktop.errors.join(QLatin1Char('\n'))));
    // Proposed beside the sprite, under the outside tool's name of the object.
    QCOMPARE(m_desktop.dialogs.last().fileName, QStringLiteral("Mirror.json"));
    QCOMPARE(QDir(m_desktop.dialogs.last().folder), QDir(m_dir->path()));
    QVERIFY(m_desktop.dialogs.last().nameFilter.contains(QStringLiteral("*.json")));

    PaintingObject expected = *window->object();
    expected.name = QStringLiteral("My mirror");
    QCOMPARE(PaintingObject::read(file), expected);

    // The chooser's own menu lists it among the objects used last, and opens it
    // in an editor with its sprite.
    TemplateChooserWindow* chooser = TemplateChooserWindow::show(*m_registry);
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(20, 20),
                              chooser->mapToGlobal(QPoint(20, 20)));
    QCoreApplication::sendEvent(chooser, &menuKey);
    QMenu* menu = chooser->objectMenu();
    QVERIFY(menu->isVisible());
    QAction* recent = menu->findChild<QAction*>(QStringLiteral("recentObjectAction"));
    QVERIFY(recent);
    QCOMPARE(recent->text(), QStringLiteral("&1 My mirror"));
    menu->hide();
    recent->trigger();
    PaintingEditorWindow* editor = ownEditor();
    QVERIFY(editor);
    QCOMPARE(QLatin1String(editor->record().ChooserCaption), QStringLiteral("My mirror"));
    QVERIFY(editor->session().ownSprite(0));
    QCOMPARE(editor->session().destination(0).Image().convertToFormat(QImage::Format_RGB32), mirrorSprite());
}

// Start Painting! takes the marked object, its sprite and photo to an editor;
// what it saves there is what the command line paints from the object file.
void ObjectMarkingTest::theMarkedObjectPaintsInTheEditorAsOnTheCommandLine()
{
    ObjectMarkingWindow* window = markOn(mirrorSprite());
    QTest::mouseClick(child<QCheckBox>(window, QStringLiteral("Check1")), Qt::LeftButton);
    drag(child(window, QStringLiteral("Picture1")), QPoint(14, 120), QPoint(121, 250));
    const QString file = m_dir->filePath(QStringLiteral("Mirror.json"));
    m_desktop.answers = {file};
    click(window, QStringLiteral("Command4"));
    m_desktop.answers.clear();
    const int windows = int(m_registry->openWindows().size());
    m_desktop.answers = {m_photo};
    click(window, QStringLiteral("Command2")); // the four-colour photo this time
    click(window, QStringLiteral("Command5"));
    QCOMPARE(int(m_registry->openWindows().size()), windows + 1);
    PaintingEditorWindow* editor = ownEditor();
    QVERIFY(editor);
    QVERIFY(editor->session().ownSprite(0));
    QCOMPARE(editor->session().fileName(0), m_photo);
    click(editor, QStringLiteral("Command2"));
    // Saved away from the export, which the command line reads the sprite from.
    const QTemporaryDir elsewhere;
    const QString byWindow = elsewhere.path();
    m_desktop.answers = {QDir(byWindow).filePath(QStringLiteral("Mirror_large_front_p.bmp"))};
    click(editor, QStringLiteral("Command3"));
    QVERIFY2(m_desktop.errors.isEmpty(), qPrintable(m_desktop.errors.join(QLatin1Char('\n'))));

    const QString byCommand = m_dir->filePath(QStringLiteral("command"));
    QVERIFY(QDir().mkdir(byCommand));
    const PaintProcess::Outcome painted = PaintProcess::run({"--object", file, m_photo, "-o", byCommand});
    QVERIFY2(painted.exitCode == 0, qPrintable(painted.err));
    QCOMPARE(QDir(byCommand).entryList(QDir::Files), QStringList{"Mirror_large_front_p.bmp"});
    QVERIFY(readFile(QDir(byWindow).filePath(QStringLiteral("Mirror_large_front_p.bmp"))) ==
            readFile(QDir(byCommand).filePath(QStringLiteral("Mirror_large_front_p.bmp"))));
}

void ObjectMarkingTest::everyBuiltInPaintingPaintsTheSameFromItsObjectFile_data()
{
    QTest::addColumn<int>("option");
    for (const PaintingTemplate& record : TemplateCatalogue::all())
        QTest::newRow(record.ChooserCaption) << record.ChooserOption;
}

// Each built-in painting written as an object file, its built-in sprites
// beside it as an export: opened from the chooser's menu, painted and saved,
// it writes the bytes the built-in painting's editor writes.
void ObjectMarkingTest::everyBuiltInPaintingPaintsTheSameFromItsObjectFile()
{
    QFETCH(int, option);
    const PaintingTemplate& record = *TemplateCatalogue::byChooserOption(option);
    const QString objectFolder = m_dir->filePath(QStringLiteral("object"));
    QVERIFY(QDir().mkdir(objectFolder));
    const QString file = QDir(objectFolder).filePath(QStringLiteral("painting.json"));
    PaintingObject::of(record).write(file);
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d)
        QVERIFY(
            writeFile(QDir(objectFolder).filePath(QLatin1String(record.DestinationBoxes[d].DefaultFileName)),
                      encodeBmp24(TemplateImages::sprite(record, d))));

    TemplateChooserWindow* chooser = TemplateChooserWindow::show(*m_registry);
    m_desktop.answers = {file};
    TestSupport::action(chooser->objectMenu(), "openObjectAction")->trigger();
    QVERIFY2(m_desktop.errors.isEmpty(), qPrintable(m_desktop.errors.join(QLatin1Char('\n'))));
    PaintingEditorWindow* own = ownEditor();
    QVERIFY(own);
    QCOMPARE(textThatDoesNotFit(own), QString());
    QCOMPARE(outsideTheWindow(own), QStringList());
    PaintingEditorWindow* builtIn = open(option);
    QVERIFY(own != builtIn);

    const QStringList photos = {m_photo, m_redPhoto, m_photo};
    QMap<QString, QByteArray> saved[2];
    int which = 0;
    for (PaintingEditorWindow* editor : {own, builtIn}) {
        for (int s = 0; s < int(record.SourceBoxes.size()); ++s)
            editor->openImageFile(s, photos[s]);
        editor->createPainting();
        const QString out = m_dir->filePath(QStringLiteral("out%1").arg(which));
        QVERIFY(QDir().mkdir(out));
        for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
            const QString name = QLatin1String(record.DestinationBoxes[d].DefaultFileName);
            m_desktop.answers = {QDir(out).filePath(name)};
            QVERIFY(editor->savePainting(d));
            saved[which].insert(name, readFile(QDir(out).filePath(name)));
        }
        ++which;
    }
    QVERIFY2(m_desktop.errors.isEmpty(), qPrintable(m_desktop.errors.join(QLatin1Char('\n'))));
    QCOMPARE(saved[0].keys(), saved[1].keys());
    for (const QString& name : saved[0].keys())
        QVERIFY2(saved[0][name] == saved[1][name], qPrintable(name));
}

void ObjectMarkingTest::anObjectFileThatWillNotDoIsSaid_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("editorOpens");
    QTest::newRow("not an object") << "not json"
                                   << "painting.json: this is not JSON" << false;
    QTest::newRow("a placement reading past its box")
        << "reads past"
        << "painting.json: sprites[0].placements[0]: it reads outside its source box" << false;
    QTest::newRow("its sprite not beside it")
        << "no sprite"
        << "The object's sprite \"Warhol_large_front_p.bmp\" is not beside its file" << true;
    QTest::newRow("its sprite not 136 by 384") << "small sprite"
                                               << "The picture is 68 by 192 pixels" << true;
}

void ObjectMarkingTest::anObjectFileThatWillNotDoIsSaid()
{
    QFETCH(QString, trouble);
    QFETCH(QString, message);
    QFETCH(bool, editorOpens);
    const PaintingTemplate& warhol = *TemplateCatalogue::byChooserOption(2);
    const QString file = m_dir->filePath(QStringLiteral("painting.json"));
    PaintingObject::of(warhol).write(file);
    const QString sprite = m_dir->filePath(QStringLiteral("Warhol_large_front_p.bmp"));
    if (trouble != QLatin1String("no sprite"))
        QVERIFY(writeFile(
            sprite, encodeBmp24(TemplateImages::sprite(
                        warhol, 0, trouble == QLatin1String("small sprite") ? Zoom::Medium : Zoom::Large))));
    if (trouble == QLatin1String("not json"))
        QVERIFY(writeFile(file, "Dear diary"));
    else if (trouble == QLatin1String("reads past"))
        QVERIFY(writeFile(file, readFile(file).replace("\"SourceWidth\": 46", "\"SourceWidth\": 47")));

    TemplateChooserWindow* chooser = TemplateChooserWindow::show(*m_registry);
    m_desktop.answers = {file};
    chooser->openObjectFile();
    QCOMPARE(m_desktop.errors.size(), 1);
    QVERIFY2(m_desktop.errors.first().contains(message), qPrintable(m_desktop.errors.first()));
    QCOMPARE(int(m_registry->openWindows().size()), editorOpens ? 2 : 1);
    // Only a file that is an object is remembered.
    QCOMPARE(ObjectFiles::recent(*m_registry).size(), editorOpens ? 1 : 0);
}

void ObjectMarkingTest::aChangedMarkingIsPaintedAsItIsNow_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("paintedBefore");
    QTest::newRow("a second tile added") << "second tile" << false;
    QTest::newRow("the canvas marked again") << "marked again" << false;
    QTest::newRow("the canvas marked again, the painting before kept") << "marked again" << true;
}

// Start Painting! again, once the marking has changed, paints what is marked
// now: the editor of the marking before gives way, asking first when its
// painting is not saved; kept, it stays as it was.
void ObjectMarkingTest::aChangedMarkingIsPaintedAsItIsNow()
{
    QFETCH(QString, change);
    QFETCH(bool, paintedBefore);
    ObjectMarkingWindow* window = markOn(mirrorSprite());
    QWidget* tile1 = child(window, QStringLiteral("Picture1"));
    drag(tile1, QPoint(29, 151), QPoint(90, 200));
    click(window, QStringLiteral("Command5"));
    const QPointer<PaintingEditorWindow> before = ownEditor();
    QVERIFY(before);
    if (paintedBefore)
        click(before, QStringLiteral("Command2"));

    if (change == QLatin1String("second tile")) {
        const QString second = m_dir->filePath(QStringLiteral("Mirror 2_large_front_p.bmp"));
        QVERIFY(writeFile(second, encodeBmp24(mirrorSprite())));
        m_desktop.answers = {second};
        click(window, QStringLiteral("Command3"));
        drag(tile1, QPoint(29, 151), QPoint(47, 209), child(window, QStringLiteral("Picture3")));
    } else {
        drag(tile1, QPoint(40, 160), QPoint(100, 230));
    }
    click(window, QStringLiteral("Command5"));
    QVERIFY2(m_desktop.errors.isEmpty(), qPrintable(m_desktop.errors.join(QLatin1Char('\n'))));
    QCOMPARE(m_desktop.questions.size(), paintedBefore ? 1 : 0);
    PaintingEditorWindow* now = ownEditor();
    QVERIFY(now);
    if (paintedBefore) { // the player went back to it
        QCOMPARE(now, before.data());
        return;
    }
    QVERIFY(now != before);
    PaintingObject painted = PaintingObject::of(now->record());
    QCOMPARE(painted.sources, window->object()->sources);
    QCOMPARE(painted.sprites, window->object()->sprites);
    QVERIFY(now->session().ownSprite(int(painted.sprites.size()) - 1));
    QCOMPARE(now->session().fileName(0), m_redPhoto);
}

// An object file changed since its editor opened is opened as it is now.
void ObjectMarkingTest::aChangedObjectFileOpensAsItIsNow()
{
    const PaintingTemplate& stillLife = *TemplateCatalogue::byChooserOption(1);
    const QString file = m_dir->filePath(QStringLiteral("painting.json"));
    PaintingObject object = PaintingObject::of(stillLife);
    object.write(file);
    QVERIFY(ObjectFiles::open(*m_registry, nullptr, file));
    object.sprites[0].placements[0].DestinationX = 15;
    object.write(file);
    PaintingEditorWindow* editor = ObjectFiles::open(*m_registry, nullptr, file);
    QVERIFY(editor);
    QCOMPARE(editor->record().Placements.front().DestinationX, 15);
    QCOMPARE(ownEditor(), editor);
}

// Names are the player's, in any script: the sprite's file name is proposed
// as it was exported, and the object is called as the file is.
void ObjectMarkingTest::aSpriteNamedBeyondAsciiKeepsItsName()
{
    const QString name = QStringLiteral("Spiegel-groß_large_front_p.bmp");
    ObjectMarkingWindow* window = markOn(mirrorSprite(), name);
    drag(child(window, QStringLiteral("Picture1")), QPoint(20, 150), QPoint(110, 240));
    click(window, QStringLiteral("Command5"));
    PaintingEditorWindow* editor = ownEditor();
    QVERIFY(editor);
    QCOMPARE(child<QLabel>(editor, QStringLiteral("Label1"))->text(),
             QStringLiteral("This Painting is known as: Spiegel-groß"));
    click(editor, QStringLiteral("Command2"));
    const QTemporaryDir elsewhere;
    m_desktop.answers = {QDir(elsewhere.path()).filePath(name)};
    click(editor, QStringLiteral("Command3"));
    QCOMPARE(m_desktop.dialogs.last().fileName, name);
    QVERIFY(QFileInfo::exists(QDir(elsewhere.path()).filePath(name)));
}

void ObjectMarkingTest::saveObjectNeverReplacesAFileUnasked()
{
    ObjectMarkingWindow* window = markOn(mirrorSprite());
    QWidget* box = child(window, QStringLiteral("Picture1"));
    drag(box, QPoint(20, 150), QPoint(110, 240));
    const QString mirror = m_dir->filePath(QStringLiteral("Mirror.json"));
    m_desktop.answers = {mirror};
    click(window, QStringLiteral("Command4"));
    const QByteArray saved = readFile(mirror);
    QVERIFY(!saved.isEmpty());

    // Another object's sprite is another object, proposed under its own name.
    const QString clock = m_dir->filePath(QStringLiteral("Clock_large_front_p.bmp"));
    QVERIFY(writeFile(clock, encodeBmp24(mirrorSprite().mirrored(true, false))));
    m_desktop.answers = {clock};
    click(window, QStringLiteral("Command1"));
    drag(box, QPoint(30, 160), QPoint(100, 230));
    m_desktop.answers = {mirror}; // the player takes the other object's file
    click(window, QStringLiteral("Command4"));
    QCOMPARE(m_desktop.dialogs.last().fileName, QStringLiteral("Clock.json"));
    QCOMPARE(m_desktop.confirmations.size(), 1);
    QVERIFY2(m_desktop.confirmations.first().startsWith(QStringLiteral("\"Mirror.json\" is there already.")),
             qPrintable(m_desktop.confirmations.first()));
    QCOMPARE(readFile(mirror), saved); // went back: kept
    QVERIFY(window->hasUnsavedWork());

    m_desktop.goOnAnswers = {true};
    m_desktop.answers = {mirror};
    click(window, QStringLiteral("Command4"));
    QCOMPARE(PaintingObject::read(mirror).sprites[0].file, QStringLiteral("Clock_large_front_p.bmp"));
    QVERIFY(!window->hasUnsavedWork());
}

// A drag begun on the second tile may end back on the first.
void ObjectMarkingTest::aDragMayEndOnEitherTile()
{
    ObjectMarkingWindow* window = markOn(mirrorSprite());
    const QString second = m_dir->filePath(QStringLiteral("Mirror 2_large_front_p.bmp"));
    QVERIFY(writeFile(second, encodeBmp24(mirrorSprite())));
    m_desktop.answers = {second};
    click(window, QStringLiteral("Command3"));
    drag(child(window, QStringLiteral("Picture3")), QPoint(47, 209), QPoint(29, 151),
         child(window, QStringLiteral("Picture1")));
    QCOMPARE(window->marking().firstCorner(), QPoint(111, 177));
    QCOMPARE(window->marking().secondCorner(), QPoint(29, 151));
}

// With a second tile added, a canvas that does not reach it yet is still shown
// on the first; painting it says what is missing.
void ObjectMarkingTest::aCanvasNotYetOnTheSecondTileShowsOnTheFirst()
{
    ObjectMarkingWindow* window = markOn(mirrorSprite());
    const QString second = m_dir->filePath(QStringLiteral("Mirror 2_large_front_p.bmp"));
    QVERIFY(writeFile(second, encodeBmp24(mirrorSprite())));
    m_desktop.answers = {second};
    click(window, QStringLiteral("Command3"));
    drag(child(window, QStringLiteral("Picture1")), QPoint(20, 150), QPoint(60, 200));
    QCOMPARE(pixelsOf(window->shown(0), photoColour), 41 * window->marking().placement()->SourceHeight + 41);
    QCOMPARE(pixelsOf(window->shown(1), photoColour), 0);
    click(window, QStringLiteral("Command5"));
    QCOMPARE(m_desktop.errors.size(), 1);
    QVERIFY2(m_desktop.errors.first().contains(QStringLiteral("does not reach the second tile")),
             qPrintable(m_desktop.errors.first()));
    QVERIFY(!ownEditor());
}

void ObjectMarkingTest::closingWithACanvasNotSavedAsks()
{
    ObjectMarkingWindow* window = markOn(mirrorSprite());
    QVERIFY(window->close()); // nothing marked yet: nothing to lose
    window = markOn(mirrorSprite());
    drag(child(window, QStringLiteral("Picture1")), QPoint(20, 150), QPoint(110, 240));
    QVERIFY(!window->close()); // asked, and went back
    QCOMPARE(m_desktop.questions.size(), 1);
    QVERIFY(m_desktop.questions.first().startsWith(QStringLiteral("Save the object before closing?")));
    m_desktop.saveAnswers = {SaveAnswer::Save};
    m_desktop.answers = {m_dir->filePath(QStringLiteral("Mirror.json"))};
    QVERIFY(window->close());
    QVERIFY(QFileInfo::exists(m_dir->filePath(QStringLiteral("Mirror.json"))));
}

void ObjectMarkingTest::theLargestObjectsEditorFitsAScreen_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("a box of 384 by 384 on two tiles")
        << QByteArray(R"({"name": "Big", "sources": [[384, 384]],
        "sprites": [{"file": "a_large_front_p.bmp", "placements": [{"source": 0, "SkewAngle": 27, "SourceX": 0,
                     "SourceY": 0, "SourceWidth": 383, "SourceHeight": 383, "DestinationX": 0, "DestinationY": 0}]},
                    {"file": "b_large_front_p.bmp", "placements": [{"source": 0, "SkewAngle": 27, "SourceX": 0,
                     "SourceY": 0, "SourceWidth": 383, "SourceHeight": 383, "DestinationX": -64, "DestinationY": 32}]}]})");
    QTest::newRow("three boxes of 384 by 128")
        << QByteArray(R"({"name": "Tall", "sources": [[384, 128], [384, 128], [384, 128]],
        "sprites": [{"file": "a_large_front_p.bmp", "placements": [
            {"source": 0, "SkewAngle": 27, "SourceX": 0, "SourceY": 0, "SourceWidth": 383, "SourceHeight": 127, "DestinationX": 0, "DestinationY": 0},
            {"source": 1, "SkewAngle": 27, "SourceX": 0, "SourceY": 0, "SourceWidth": 383, "SourceHeight": 127, "DestinationX": 0, "DestinationY": 128},
            {"source": 2, "SkewAngle": 27, "SourceX": 0, "SourceY": 0, "SourceWidth": 383, "SourceHeight": 127, "DestinationX": 0, "DestinationY": 256}]}]})");
}

// The editor shows an object's boxes at their own size: for the largest an
// object file may hold, it still fits a screen of 1024 by 768 with its title bar.
void ObjectMarkingTest::theLargestObjectsEditorFitsAScreen()
{
    QFETCH(QByteArray, json);
    PaintingEditorWindow* editor = PaintingEditorWindow::showObject(
        *m_registry, std::make_shared<const ObjectTemplate>(PaintingObject::fromJson(json)));
    QVERIFY(editor);
    QVERIFY2(editor->width() <= 1024 && editor->height() <= 720,
             qPrintable(QStringLiteral("%1 by %2").arg(editor->width()).arg(editor->height())));
    QCOMPARE(outsideTheWindow(editor), QStringList());
    QCOMPARE(textThatDoesNotFit(editor), QString());
}

// The player's export of every zoom of a wall object of their own beside the
// large sprite: the object's editor opens with every zoom, whole, from the
// marking window and from the chooser's list of objects used last.
void ObjectMarkingTest::anOwnObjectsEditorShowsEveryZoom()
{
    for (const Zoom zoom : {Zoom::Medium, Zoom::Small})
        QVERIFY(writeFile(m_dir->filePath(QStringLiteral("Poster_%1_front_p.bmp").arg(zoomWord(zoom))),
                          encodeBmp24(mirrorSprite(zoom))));
    ObjectMarkingWindow* window = markOn(mirrorSprite(), QStringLiteral("Poster_large_front_p.bmp"));
    drag(child(window, QStringLiteral("Picture1")), QPoint(20, 150), QPoint(110, 240));
    m_desktop.answers = {m_dir->filePath(QStringLiteral("Poster.json"))};
    click(window, QStringLiteral("Command4"));
    const auto showsEveryZoom = [this](const char* how) {
        PaintingEditorWindow* editor = ownEditor();
        QVERIFY2(editor, how);
        QVERIFY2(editor->isVisible(), how);
        QVERIFY2(editor->session().paintsEveryZoom(), how);
        QWidget* zooms = child(editor, QStringLiteral("zoomFrame"));
        QVERIFY2(zooms->isVisibleTo(editor), how);
        // As high as the object's own layout, and wide enough for the zooms.
        QCOMPARE(editor->height(), EditorLayout::of(editor->record()).clientSize.height());
        QCOMPARE(outsideTheWindow(editor), QStringList());
        QVERIFY2(editor->rect().contains(QRect(zooms->mapTo(editor, QPoint()), zooms->size())), how);
        for (const Zoom zoom : {Zoom::Medium, Zoom::Small})
            QVERIFY2(editor->session().ownSprite(0, zoom), how);
    };
    click(window, QStringLiteral("Command5"));
    showsEveryZoom("from Start Painting!");
    if (QTest::currentTestFailed())
        return;
    QVERIFY(ownEditor()->close()); // nothing painted: nothing asked

    TemplateChooserWindow* chooser = TemplateChooserWindow::show(*m_registry);
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(20, 20),
                              chooser->mapToGlobal(QPoint(20, 20)));
    QCoreApplication::sendEvent(chooser, &menuKey);
    chooser->objectMenu()->hide();
    TestSupport::action(chooser->objectMenu(), "recentObjectAction")->trigger();
    showsEveryZoom("from the chooser's list");
}

void ObjectMarkingTest::everyZoomCheckedInAnOwnObjectsEditorKeepsIt_data()
{
    QTest::addColumn<bool>("spriteBeside");
    QTest::addColumn<bool>("painted"); // every zoom: refused onto the player's large sprite alone
    QTest::newRow("its large sprite beside it alone: refused, saying why") << true << false;
    QTest::newRow("no sprite beside it: every zoom of the blank sprite") << false << true;
}

// Paint Every Zoom checked in the painting's menu of an own object's editor:
// the editor stays, grown or as it was.
void ObjectMarkingTest::everyZoomCheckedInAnOwnObjectsEditorKeepsIt()
{
    QFETCH(bool, spriteBeside);
    QFETCH(bool, painted);
    const PaintingTemplate& stillLife = *TemplateCatalogue::byChooserOption(1);
    const QString file = m_dir->filePath(QStringLiteral("painting.json"));
    PaintingObject::of(stillLife).write(file);
    if (spriteBeside)
        QVERIFY(writeFile(m_dir->filePath(QLatin1String(stillLife.DestinationBoxes[0].DefaultFileName)),
                          encodeBmp24(TemplateImages::sprite(stillLife, 0))));
    PaintingEditorWindow* editor = ObjectFiles::open(*m_registry, nullptr, file);
    QVERIFY(editor);
    const QSize own = editor->size();
    QVERIFY(!own.isEmpty());
    m_desktop.errors.clear();
    TestSupport::action(editor->destinationMenu(0), "everyZoomAction")->trigger();
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->session().paintsEveryZoom(), painted);
    QCOMPARE(editor->height(), own.height());
    QCOMPARE(editor->width() > own.width(), painted);
    QCOMPARE(outsideTheWindow(editor), QStringList());
    QCOMPARE(m_desktop.errors.size(), painted ? 0 : 1);
    if (!painted)
        QVERIFY2(m_desktop.errors.first().contains(
                     QStringLiteral("its medium and small sprites are not beside it")),
                 qPrintable(m_desktop.errors.first()));
}

void ObjectMarkingTest::aStrayClickKeepsTheCanvas_data()
{
    QTest::addColumn<QList<QPoint>>("path"); // in screen pixels from where the button went down
    QTest::newRow("a click") << QList<QPoint>{};
    QTest::newRow("a click with a tremble") << QList<QPoint>{{1, 0}, {2, 1}, {1, 2}, {0, 1}};
    QTest::newRow("a tremble up to the edge of a drag") << QList<QPoint>{{2, 1}, {4, 2}, {6, 2}};
}

// A click on the sprite, by chance or to give it the keyboard, leaves the
// canvas marked as it was; only a drag of a few pixels marks another.
void ObjectMarkingTest::aStrayClickKeepsTheCanvas()
{
    QFETCH(QList<QPoint>, path);
    ObjectMarkingWindow* window = markOn(mirrorSprite());
    QWidget* box = child(window, QStringLiteral("Picture1"));
    drag(box, QPoint(20, 150), QPoint(110, 240));
    const std::optional<PaintingObject::Placement> marked = window->marking().placement();
    QVERIFY(marked);
    const QImage shown = window->shown(0);

    const QPoint down = at(box, QPoint(60, 300));
    QTest::mousePress(box, Qt::LeftButton, {}, down);
    for (const QPoint& step : path)
        QTest::mouseMove(box, down + step);
    QTest::mouseRelease(box, Qt::LeftButton, {}, down + (path.isEmpty() ? QPoint() : path.last()));
    QCOMPARE(window->focusWidget(), box); // given the keyboard, and nothing else
    QCOMPARE(window->marking().placement(), marked);
    QCOMPARE(window->shown(0), shown);

    // A drag marks anew from where it began.
    drag(box, QPoint(60, 300), QPoint(80, 330));
    QCOMPARE(window->marking().firstCorner(), QPoint(60, 300));
    QCOMPARE(window->marking().secondCorner(), QPoint(80, 330));
}

void ObjectMarkingTest::theSpriteIsShownAsLargeAsTheScreenAllows_data()
{
    QTest::addColumn<QSize>("room");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("a high screen: three times, whole") << QSize(2560, 1400) << 3 << false;
    QTest::newRow("1280 by 1024: twice, whole") << QSize(1280, 994) << 2 << false;
    QTest::newRow("a laptop's 1366 by 768: twice, scrolled") << QSize(1366, 728) << 2 << true;
    QTest::newRow("800 by 600: twice, scrolled") << QSize(800, 570) << 2 << true;
    QTest::newRow("a screen too narrow for twice: its own size") << QSize(700, 500) << 1 << false;
}

// The sprite at two or three times its size, each of its pixels a square of
// screen pixels, as the screen's room allows; the window fits in that room.
void ObjectMarkingTest::theSpriteIsShownAsLargeAsTheScreenAllows()
{
    QFETCH(QSize, room);
    QFETCH(int, scale);
    QFETCH(bool, scrolls);
    const std::unique_ptr<ObjectMarkingWindow> window =
        std::make_unique<ObjectMarkingWindow>(*m_registry, room);
    m_desktop.answers = {m_sprite};
    click(window.get(), QStringLiteral("Command1"));
    window->QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto* box = child<MarkingBox>(window.get(), QStringLiteral("Picture1"));
    QCOMPARE(box->scale(), scale);
    QCOMPARE(box->size(), QSize(136, 384) * scale + QSize(2 * border, 2 * border));
    QVERIFY(window->width() <= room.width());
    QVERIFY(window->height() + MarkingLayout::titleBarRoom <=
            std::max(room.height(), MarkingLayout::lowest + 40));
    auto* view = child<QScrollArea>(window.get(), QStringLiteral("spriteView"));
    QCOMPARE(view->verticalScrollBar()->maximum() > 0, scrolls);
    QCOMPARE(outsideTheWindow(window.get()), QStringList());
    QCOMPARE(textThatDoesNotFit(window.get()), QString());

    // Every pixel of the sprite fills its square, unblurred.
    const QImage shown = box->grab().toImage();
    const QImage sprite = mirrorSprite();
    for (const QPoint pixel :
         {QPoint(0, 0), QPoint(4, 180), QPoint(5, 180), QPoint(68, 100), QPoint(135, 383)})
        for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx)
                QCOMPARE(shown.pixel(pixel * scale + QPoint(border + dx, border + dy)), sprite.pixel(pixel));
    // A drag from pixel to pixel marks those very pixels.
    drag(box, QPoint(4, 180), QPoint(70, 250));
    QCOMPARE(window->marking().firstCorner(), QPoint(4, 180));
    QCOMPARE(window->marking().secondCorner(), QPoint(70, 250));
}

// Where the sprite scrolls, the corner the keys move stays in view.
void ObjectMarkingTest::theKeysKeepTheirCornerInView()
{
    const std::unique_ptr<ObjectMarkingWindow> window =
        std::make_unique<ObjectMarkingWindow>(*m_registry, QSize(1366, 728));
    m_desktop.answers = {m_sprite};
    click(window.get(), QStringLiteral("Command1"));
    window->QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto* box = child<MarkingBox>(window.get(), QStringLiteral("Picture1"));
    QWidget* viewport = child<QScrollArea>(window.get(), QStringLiteral("spriteView"))->viewport();
    const auto inView = [&] {
        return viewport->rect().contains(
            box->mapTo(viewport, box->positionOf(window->marking().secondCorner())));
    };
    QVERIFY(inView()); // the keys start in the middle, shown
    box->setFocus();
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        for (int i = 0; i < 18; ++i) {
            QTest::keyClick(box, key, Qt::ControlModifier);
            QVERIFY2(inView(),
                     qPrintable(QStringLiteral("at row %1").arg(window->marking().secondCorner().y())));
        }
    }
}

// The sprites' names stand in their frame's caption, the photo's beside; the
// whole paths in their tips.
void ObjectMarkingTest::theWindowSaysWhichFilesAreOpen()
{
    ObjectMarkingWindow* window = ObjectMarkingWindow::show(*m_registry);
    auto* sprites = child<Frame>(window, QStringLiteral("Frame1"));
    auto* photo = child<QLabel>(window, QStringLiteral("Label3"));
    QCOMPARE(sprites->caption(), QStringLiteral("Sprite:"));
    QCOMPARE(photo->text(), QStringLiteral("No photo opened yet."));
    window = markOn(mirrorSprite());
    QCOMPARE(sprites->caption(), QStringLiteral("Sprite: Mirror_large_front_p.bmp"));
    QCOMPARE(photo->text(), QStringLiteral("Photo: red.png"));
    QCOMPARE(sprites->toolTip(), QDir::toNativeSeparators(m_sprite));
    QCOMPARE(photo->toolTip(), QDir::toNativeSeparators(m_redPhoto));

    // A name too long for the line keeps its start and its end.
    const QString second =
        m_dir->filePath(QStringLiteral("A mirror of a length that no caption holds whole, "
                                       "however wide the screen may be, tile 2_large_front_p.bmp"));
    QVERIFY(writeFile(second, encodeBmp24(mirrorSprite())));
    m_desktop.answers = {second};
    click(window, QStringLiteral("Command3"));
    QVERIFY2(sprites->caption().startsWith(QStringLiteral("Sprites: Mirror_large_front_p.bmp, A mirror")) &&
                 sprites->caption().endsWith(QStringLiteral("2_large_front_p.bmp")) &&
                 sprites->caption().contains(QChar(0x2026)),
             qPrintable(sprites->caption()));
    QCOMPARE(sprites->toolTip(),
             QDir::toNativeSeparators(m_sprite) + QLatin1Char('\n') + QDir::toNativeSeparators(second));
    QCOMPARE(textThatDoesNotFit(window), QString());
}

void ObjectMarkingTest::exitCallsAMarkedObjectAnObject_data()
{
    QTest::addColumn<bool>("paintingToo"); // a Still Life Fruit painting never saved
    QTest::addColumn<QString>("question");
    QTest::newRow("the object alone") << false << "Save the wall object \"Mirror\" before the program ends?";
    QTest::newRow("with a painting") << true
                                     << "Save the painting and the wall object before the program ends?";
}

// Exit asks about a canvas marked and never saved as what it is, and each Save
// dialog it leads to says which work it saves.
void ObjectMarkingTest::exitCallsAMarkedObjectAnObject()
{
    QFETCH(bool, paintingToo);
    QFETCH(QString, question);
    if (paintingToo)
        click(open(1), QStringLiteral("Command2"));
    ObjectMarkingWindow* window = markOn(mirrorSprite());
    drag(child(window, QStringLiteral("Picture1")), QPoint(20, 150), QPoint(110, 240));
    m_desktop.saveAnswers = {SaveAnswer::Save};
    m_desktop.answers = {m_dir->filePath(QStringLiteral("one")), m_dir->filePath(QStringLiteral("two"))};
    const qsizetype dialogsBefore = m_desktop.dialogs.size();
    click(MainMenuWindow::show(*m_registry), QStringLiteral("Command3"));
    QCOMPARE(m_desktop.questions.size(), 1);
    QCOMPARE(m_desktop.questions.first().section(QLatin1Char('\n'), 0, 0), question);
    QVERIFY2(!m_desktop.questions.first().contains(QStringLiteral("painting \"Mirror\"")),
             qPrintable(m_desktop.questions.first()));
    QStringList titles;
    for (const FileDialogRequest& dialog : m_desktop.dialogs.mid(dialogsBefore))
        titles << dialog.title;
    titles.sort();
    const QStringList expected =
        paintingToo ? QStringList{"Save Object \"Mirror\"", "Save Painting \"Still Life Fruit\""}
                    : QStringList{"Save Object \"Mirror\""};
    QCOMPARE(titles, expected);
    QCOMPARE(m_programEnds, 1);
}

// The chooser lists the objects used last by the names they were given, the
// file beside a name that is not the file's, and the whole path in the tip.
void ObjectMarkingTest::theRecentObjectsGoByTheirNames()
{
    PaintingObject mondrian = PaintingObject::of(*TemplateCatalogue::byChooserOption(8));
    const QString painting = m_dir->filePath(QStringLiteral("painting.json"));
    mondrian.write(painting);
    PaintingObject mine = PaintingObject::of(*TemplateCatalogue::byChooserOption(1));
    mine.name = QStringLiteral("Fruit & Flowers");
    const QString fruit = m_dir->filePath(QStringLiteral("Fruit & Flowers.json"));
    mine.write(fruit);
    ObjectFiles::remember(*m_registry, painting);
    ObjectFiles::remember(*m_registry, fruit);

    TemplateChooserWindow* chooser = TemplateChooserWindow::show(*m_registry);
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(20, 20),
                              chooser->mapToGlobal(QPoint(20, 20)));
    QCoreApplication::sendEvent(chooser, &menuKey);
    QMenu* menu = chooser->objectMenu();
    QStringList texts, tips;
    for (const QAction* item : menu->actions())
        if (item->objectName() == QLatin1String("recentObjectAction")) {
            texts << item->text();
            tips << item->toolTip();
        }
    menu->hide();
    QCOMPARE(texts, (QStringList{"&1 Fruit && Flowers", "&2 Mondrian (painting.json)"}));
    QCOMPARE(tips, (QStringList{QDir::toNativeSeparators(fruit), QDir::toNativeSeparators(painting)}));
    QVERIFY(menu->toolTipsVisible());
}

EASELCRAFT_TEST_MAIN(ObjectMarkingTest)
#include "ObjectMarkingTest.moc"
