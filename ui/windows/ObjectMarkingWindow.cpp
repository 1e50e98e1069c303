/*
 * Lets the player mark, on a wall object's sprite, the canvas a photo is painted into, and turn
 * that marking into an object file or a painting editor. The sprite comes from a bitmap, or from
 * one frame of a game .iff or .far object chosen in dialogs; a second tile's sprite can join it,
 * and a photo can be opened to preview the result. Per tile, the window keeps the sprite image,
 * the file name it goes by and, for game objects, the object file and archive member it came from.
 * Each change to these or to m_marking ends in markingChanged, which repaints both tiles through a
 * PaintingSession, and showFiles, which refreshes the captions. Saving writes m_marking's
 * PaintingObject and records it in m_saved; hasUnsavedWork compares against that, and closing asks
 * before a differing marking is lost.
 */
#include "ui/windows/ObjectMarkingWindow.h"

#include "ui/windows/MarkingBox.h"
#include "ui/windows/MarkingLayout.h"
#include "ui/windows/ObjectFiles.h"
#include "ui/windows/PaintingEditorWindow.h"

#include "imaging/PictureError.h"
#include "imaging/PictureFiles.h"
#include "imaging/PictureLoader.h"
#include "imaging/ShownNames.h"
#include "painting/ObjectFrames.h"
#include "painting/ObjectPainting.h"
#include "painting/ObjectTemplate.h"
#include "painting/PaintingSession.h"
#include "painting/SpriteKey.h"
#include "painting/TemplateImages.h"
#include "ui/toolkit/BusyWork.h"
#include "ui/toolkit/Frame.h"
#include "ui/toolkit/WindowRegistry.h"
#include "ui/toolkit/WindowStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>

namespace {

const QString spriteFilter = QStringLiteral(
    "Sprites and Objects (*.bmp *.iff *.far)|*.bmp;*.iff;*.far|BMP (*.bmp)|*.bmp|The Sims Objects "
    "(*.iff *.far)|*.iff;*.far|");
// The last folders of the two open dialogs. The sprite folder is stored only after a bitmap sprite
// is read, not after a game object is opened.
const QString spritesFolderKey = QStringLiteral("folders/openSprite");
const QString imageFolderKey = QStringLiteral("folders/openImage");

using ShownNames::native;

// The photo is shown small: what the canvas of one or two tiles needs.
constexpr QSize photoSize{400, 400};

} // namespace

// The window is built with the registry alone, so screenRoom takes its default.
ObjectMarkingWindow* ObjectMarkingWindow::show(WindowRegistry& registry)
{
    return registry.show<ObjectMarkingWindow>(name,
                                              [&registry] { return new ObjectMarkingWindow(registry); });
}

ObjectMarkingWindow::ObjectMarkingWindow(WindowRegistry& registry, QSize screenRoom)
    : m_registry(registry), m_dialog(std::make_unique<CommonDialog>(this, registry.services().promptForFile))
{
    using WindowStyle::button;
    // An empty room means the primary screen's available size, or 1024 by 768 when there is no
    // screen. The layout is also given the scroll bar's width, because the view scrolls
    // vertically.
    if (screenRoom.isEmpty()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        screenRoom = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    }
    const MarkingLayout layout =
        MarkingLayout::of(screenRoom, QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    WindowStyle::applyToWindow(this, name, layout.clientSize, TemplateImages::windowIcon());
    WindowStyle::label(
        this, QStringLiteral("Label1"),
        QStringLiteral("Open the sprite The Sims Transmogrifier exported, then press at one corner of "
                       "its picture and drag to the opposite corner: the photo is painted into what "
                       "you mark; a click alone changes nothing. The arrow keys move that corner a "
                       "pixel; with Shift, the second tile."),
        {8, 8, layout.clientSize.width() - 16, 44});

    m_spriteFrame =
        WindowStyle::frame(this, QStringLiteral("Frame1"), QStringLiteral("Sprite:"), layout.spriteFrame);
    // The sprite at twice or three times its size may be taller than the
    // screen: it scrolls up and down, following the corner that moves.
    m_view = new QScrollArea(m_spriteFrame);
    m_view->setObjectName(QStringLiteral("spriteView"));
    m_view->setGeometry(layout.view);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setFocusPolicy(Qt::NoFocus); // the keyboard goes to the tiles themselves
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("spriteSheet"));
    sheet->resize(layout.sheet);
    // Both tiles are built the same way and start on an empty sprite. Each lambda captures its
    // tile index, so a box's signals read pixels in its own coordinates.
    for (int tile = 0; tile < 2; ++tile) {
        m_sprites[size_t(tile)] = SpriteKey::emptySprite();
        auto* box = new MarkingBox(tile == 0 ? QStringLiteral("Picture1") : QStringLiteral("Picture3"),
                                   PictureImage(m_sprites[size_t(tile)]), layout.scale, sheet);
        box->move(tile == 0 ? 0 : layout.secondTileLeft, 0);
        box->setAccessibleName(tile == 0 ? QStringLiteral("Sprite, the canvas marked on it")
                                         : QStringLiteral("Sprite of the second tile"));
        box->setToolTip(QStringLiteral("Press at one corner of the picture and drag to the opposite one;\n"
                                       "a click alone keeps the canvas marked as it is.\n"
                                       "The arrow keys move the second corner a pixel, with Ctrl ten; with "
                                       "Shift, they move the second tile.\n"
                                       "From the keyboard: move to one corner, press Space, move to the "
                                       "opposite one."));
        // Both corners start at the pressed pixel of this tile; a later drag moves only the second
        // one.
        connect(box, &MarkingBox::cornerPressed, this, [this, tile](QPoint global) {
            const QPoint at = m_tiles[size_t(tile)]->pixelAt(global);
            m_marking.setFirstCorner(at);
            m_marking.setSecondCorner(at);
            markingChanged();
        });
        connect(box, &MarkingBox::cornerDragged, this, [this, tile](QPoint global) {
            // The corner is the pixel of whichever tile's box the mouse is over;
            // off both, the nearest of the box the drag began in.
            QPoint corner = m_tiles[size_t(tile)]->pixelAt(global);
            // Tile 0 is tried before tile 1, so the first box that reports the point inside
            // decides the corner.
            for (const MarkingBox* over : m_tiles) {
                bool inside = false;
                if (const QPoint at = over->pixelAt(global, &inside); inside) {
                    corner = at;
                    break;
                }
            }
            m_marking.setSecondCorner(corner);
            markingChanged();
        });
        // Keyboard marking: the arrows move the cursor corner, and Space (cornerDropped) fixes the
        // first corner where it stands.
        connect(box, &MarkingBox::cornerMoved, this, [this](QPoint by) {
            m_marking.moveCursor(by);
            markingChanged();
        });
        connect(box, &MarkingBox::cornerDropped, this, [this] {
            m_marking.placeFirstCorner();
            markingChanged();
        });
        // With only one tile there is nothing to move, and the preview is left as it is.
        connect(box, &MarkingBox::tileMoved, this, [this](QPoint by) {
            if (!m_marking.hasSecondTile())
                return;
            m_marking.moveSecondTile(by);
            markingChanged();
        });
        m_tiles[size_t(tile)] = box;
    }
    // Stays hidden until setSecondTile(true); the note below stands in its place until then.
    m_tiles[1]->hide();
    // Where the second tile's sprite will stand, what brings it there.
    m_secondTileNote = WindowStyle::label(
        sheet, QStringLiteral("Label4"),
        QStringLiteral("A picture that runs onto a second wall tile: \"Add Second Tile...\" opens that "
                       "tile's sprite here."),
        {layout.secondTileLeft + 8, 8, layout.tileBox.width() - 16, 64});
    m_view->setWidget(sheet);
    // The frame's navy shows round the tiles, as in every other window.
    m_view->viewport()->setAutoFillBackground(false);
    sheet->setAutoFillBackground(false);

    const int left = layout.column, width = layout.columnWidth, bottom = layout.clientSize.height();
    m_registry.connectAction(
        button(this, QStringLiteral("Command1"), QStringLiteral("Open Sprite..."), {left, 64, width, 25}),
        this, [this] { openSprite(0); });
    m_registry.connectAction(
        button(this, QStringLiteral("Command2"), QStringLiteral("Open Image..."), {left, 96, width, 25}),
        this, [this] { openImage(); });
    m_falls = new QCheckBox(QStringLiteral("The wall falls to the right"), this);
    m_falls->setObjectName(QStringLiteral("Check1"));
    m_falls->setGeometry(left, 128, width, 25);
    m_falls->setToolTip(
        QStringLiteral("For a wall facing the other way: the painting's top and bottom fall to "
                       "the right."));
    // setSlopesDown sets the box again with its signals blocked, so this handler does not run a
    // second time.
    connect(m_falls, &QCheckBox::toggled, this,
            [this](bool down) { m_registry.runAction(this, [this, down] { setSlopesDown(down); }); });
    m_secondTile = button(this, QStringLiteral("Command3"), QStringLiteral("Add Second Tile..."),
                          {left, 160, width, 25});
    // One button both adds and removes the tile; markingChanged changes its caption to match.
    m_registry.connectAction(m_secondTile, this, [this] { setSecondTile(!m_marking.hasSecondTile()); });
    m_canvas = WindowStyle::label(this, QStringLiteral("Label2"), QString(), {left, 196, width, 64});
    m_files = WindowStyle::label(this, QStringLiteral("Label3"), QString(), {left, 264, width, 34});
    m_registry.connectAction(button(this, QStringLiteral("Command4"), QStringLiteral("Save Object..."),
                                    {left, bottom - 104, width, 25}),
                             this, [this] { saveObject(); });
    m_registry.connectAction(button(this, QStringLiteral("Command5"), QStringLiteral("Start Painting!"),
                                    {left, bottom - 72, width, 25}),
                             this, [this] { startPainting(); });
    m_registry.connectAction(
        button(this, QStringLiteral("Command6"), QStringLiteral("Close"), {left, bottom - 40, width, 25}),
        this, [this] { close(); });
    // Paints the empty sprites and fills the captions before the first show.
    markingChanged();
    showFiles();
}

ObjectMarkingWindow::~ObjectMarkingWindow() = default;

// The saved file's name comes first. Otherwise the name is sprite 0's base name cut before
// "_large_": "Easel_large_1.bmp" gives "Easel". A name that begins with "_large_" (index 0) is
// kept whole, and no sprite at all gives "My Object".
QString ObjectMarkingWindow::objectName() const
{
    if (!m_savedFile.isEmpty())
        return QFileInfo(m_savedFile).completeBaseName();
    // The outside tool's name of the object: what comes before the zoom.
    const QString file = QFileInfo(m_spriteFiles[0]).completeBaseName();
    const qsizetype zoom = file.indexOf(QLatin1String("_large_"), 0, Qt::CaseInsensitive);
    return zoom > 0 ? file.left(zoom) : file.isEmpty() ? QStringLiteral("My Object") : file;
}

// Only the sprites' file names go into the object, not their folders; this is empty whenever
// m_marking gives no object.
std::optional<PaintingObject> ObjectMarkingWindow::object() const
{
    return m_marking.object(objectName(), QFileInfo(m_spriteFiles[0]).fileName(),
                            QFileInfo(m_spriteFiles[1]).fileName());
}

// The painted preview on that tile, not the raw sprite in m_sprites.
const QImage& ObjectMarkingWindow::shown(int tile) const
{
    return m_tiles[size_t(tile)]->Image();
}

// The sprites with the photo painted into the marked canvas, as the object paints.
void ObjectMarkingWindow::markingChanged()
{
    // The raw sprites are the fallback when nothing can be painted. The placeholder names are
    // there because the preview loads no files by name.
    std::array<QImage, 2> painted = m_sprites;
    std::optional<PaintingObject> marked =
        m_marking.object(QStringLiteral("marked"), QStringLiteral("1.bmp"), QStringLiteral("2.bmp"));
    // A canvas not reaching the second tile yet shows on the first.
    if (marked && marked->sprites.size() == 2 && !whatWillNotDo(*marked).isEmpty())
        marked->sprites.pop_back();
    // The preview builds the object's template and session just as painting would, handing over
    // the images already in memory. Any ObjectError drops back to the raw sprites.
    if (marked) {
        try {
            marked->check();
            const ObjectTemplate own(*marked);
            PaintingSession session(own.record());
            for (int d = 0; d < int(marked->sprites.size()); ++d)
                session.useSprite(d, m_spriteFiles[size_t(d)], m_sprites[size_t(d)]);
            // Without a photo, the canvas is still painted, just with no picture opened.
            if (!m_photo.isNull())
                session.openPicture(0, m_photo);
            session.createPainting();
            for (int d = 0; d < int(marked->sprites.size()); ++d)
                painted[size_t(d)] = session.destination(d).Image();
        } catch (const ObjectError&) {
            marked.reset(); // a canvas off the sprite: nothing to show on it
        }
    }
    // Both tiles are updated even while tile 1 is hidden, so showing it later needs no extra pass.
    for (int tile = 0; tile < 2; ++tile) {
        m_tiles[size_t(tile)]->setImage(PictureImage(painted[size_t(tile)]));
        m_tiles[size_t(tile)]->setOrigin(tile == 0 ? QPoint() : m_marking.secondTileOrigin());
        m_tiles[size_t(tile)]->setOutline(m_marking.outline(), m_marking.secondCorner());
    }
    const std::optional<PaintingObject::Placement> p = m_marking.placement();
    // One is added to the source size, so SourceWidth 99 reads as "100 by ...".
    m_canvas->setText(p ? QStringLiteral("Canvas: %1 by %2 pixels, from column %3, row %4.")
                              .arg(p->SourceWidth + 1)
                              .arg(p->SourceHeight + 1)
                              .arg(p->DestinationX)
                              .arg(p->DestinationY)
                        : QStringLiteral("No canvas marked yet."));
    m_secondTile->setText(m_marking.hasSecondTile() ? QStringLiteral("Remove Second Tile")
                                                    : QStringLiteral("Add Second Tile..."));
    // The corner the mouse or the keys move stays in view, with room round it.
    const QPoint corner = m_marking.secondCorner();
    // A corner whose x lies past the first sprite's large width belongs to the second tile's box,
    // when that box is shown. The margin is 16 sprite pixels at the box's scale.
    const MarkingBox* box = m_tiles[1]->isVisibleTo(this) && corner.x() >= zoomSpriteSize(Zoom::Large).width()
                                ? m_tiles[1]
                                : m_tiles[0];
    const QPoint at = box->pos() + box->positionOf(corner);
    const int room = 16 * box->scale();
    m_view->ensureVisible(at.x(), at.y(), room, room);
}

// The canvas marked, or where the keys start, in the middle of the view.
void ObjectMarkingWindow::centreOnMarking()
{
    // Only the vertical bar is set, because horizontal scrolling is turned off. Without a canvas,
    // the keyboard's corner is centred instead.
    const QPoint middle =
        m_marking.placement() ? m_marking.outline().boundingRect().center() : m_marking.secondCorner();
    const QPoint at = m_tiles[0]->pos() + m_tiles[0]->positionOf(middle);
    m_view->verticalScrollBar()->setValue(at.y() - m_view->viewport()->height() / 2);
}

// Which files the marking is made from, by name: the sprites in their frame's
// caption, the photo beside; the whole paths in their tips.
void ObjectMarkingWindow::showFiles()
{
    QStringList sprites, paths;
    // Tile 1 is listed only while the second tile is on, and tiles with no file are skipped.
    for (int tile = 0; tile < (m_marking.hasSecondTile() ? 2 : 1); ++tile)
        if (const QString& file = m_spriteFiles[size_t(tile)]; !file.isEmpty()) {
            sprites << QFileInfo(file).fileName();
            paths << native(file);
        }
    const QString start = sprites.size() > 1 ? QStringLiteral("Sprites: ") : QStringLiteral("Sprite: ");
    const QFontMetrics captionMetrics(m_spriteFrame->captionFont());
    // What the caption's line leaves: the first name takes up to half, the
    // second the rest; a long one loses its middle, keeping its zoom and view.
    int room = m_spriteFrame->width() - 2 * Frame::captionLeft - 4 - captionMetrics.horizontalAdvance(start);
    QStringList shown;
    for (int i = 0; i < int(sprites.size()); ++i) {
        const QString comma = i + 1 < int(sprites.size()) ? QStringLiteral(", ") : QString();
        const int share = i + 1 < int(sprites.size()) ? room / 2 : room;
        const QString shownName = captionMetrics.elidedText(sprites[i], Qt::ElideMiddle,
                                                            share - captionMetrics.horizontalAdvance(comma));
        shown << shownName + comma;
        room -= captionMetrics.horizontalAdvance(shownName + comma);
    }
    // The trim removes the trailing space of "Sprite: " when there are no names.
    m_spriteFrame->setCaption((start + shown.join(QString())).trimmed());
    m_spriteFrame->setToolTip(paths.join(QLatin1Char('\n')));

    const QFontMetrics metrics(m_files->font());
    // The photo's name loses its middle to fit the label's width; the full path is in the tip.
    m_files->setText(m_photoFile.isEmpty()
                         ? QStringLiteral("No photo opened yet.")
                         : metrics.elidedText(QStringLiteral("Photo: ") + QFileInfo(m_photoFile).fileName(),
                                              Qt::ElideMiddle, m_files->contentsRect().width()));
    m_files->setToolTip(m_photoFile.isEmpty() ? QString() : native(m_photoFile));
}

void ObjectMarkingWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The centring runs only on the first show, so later shows keep the player's scroll position.
    if (!m_shownOnce) {
        m_shownOnce = true;
        centreOnMarking();
    }
}

void ObjectMarkingWindow::openSprite(int tile)
{
    // The name is reset so that an empty name afterwards means the dialog was cancelled; with
    // CancelError off, a cancel does not throw. The second tile's dialog opens in the first
    // sprite's folder.
    m_dialog->FileName = QString();
    m_dialog->Filter = spriteFilter;
    m_dialog->DialogTitle =
        tile == 1 ? QStringLiteral("Open the Second Tile's Sprite") : QStringLiteral("Open Sprite");
    if (const std::shared_ptr<QSettings>& settings = m_registry.services().settings)
        m_dialog->InitDir = tile == 1 && !m_spriteFiles[0].isEmpty()
                                ? QFileInfo(m_spriteFiles[0]).absolutePath()
                                : settings->value(spritesFolderKey).toString();
    m_dialog->CancelError = false;
    m_dialog->ShowOpen();
    if (!m_dialog->FileName.isEmpty())
        openSpriteFile(tile, m_dialog->FileName);
}

void ObjectMarkingWindow::openSpriteFile(int tile, const QString& fileName)
{
    // A bitmap clears the tile's game-object source, so startPainting opens it as a file.
    if (ObjectFiles::isGameObject(fileName)) {
        openObjectFile(tile, fileName);
        return;
    }
    try {
        takeSprite(tile, PaintingSession::readSprite(fileName), fileName);
        m_spriteObjects[size_t(tile)].clear();
        m_spriteMembers[size_t(tile)].clear();
        if (const std::shared_ptr<QSettings>& settings = m_registry.services().settings)
            settings->setValue(spritesFolderKey, QFileInfo(fileName).absolutePath());
    } catch (const PictureError& error) {
        reportError(QStringLiteral("\"%1\" cannot be used as the sprite.\n\n%2")
                        .arg(native(fileName), error.reason()));
    }
}

void ObjectMarkingWindow::openObjectFile(int tile, const QString& fileName, QString archiveObject)
{
    try {
        // An empty archiveObject with a .far prompts for a member, and choosing none ends quietly.
        // Every failure below, including a sprite that draws nothing at the large zoom, is
        // reported under the file's name.
        if (archiveObject.isEmpty() && ObjectPainting::isArchive(fileName)) {
            const std::optional<QString> chosen =
                ObjectFiles::chooseArchiveObject(m_registry, this, fileName);
            if (!chosen)
                return;
            archiveObject = *chosen;
        }
        const ObjectPainting painting = ObjectPainting::open(fileName, archiveObject);
        if (ObjectFrames::drawnLargeFrames(painting).empty())
            throw PictureError(QStringLiteral("Its sprites draw nothing at the large zoom."));
        const std::optional<ObjectPainting::Frame> frame = ObjectFiles::chooseFrame(
            m_registry, this, painting,
            QStringLiteral("Which sprite of \"%1\" is %2?")
                .arg(QFileInfo(painting.savedFileName()).fileName(),
                     tile == 0 ? QStringLiteral("the wall object's") : QStringLiteral("its second tile's")));
        if (!frame)
            return;
        // Named as the outside tool would export it, where it would: the object
        // file saved beside finds it in the game's file by that name.
        const QString exported = painting.object().fileName(frame->sprite, frame->frame);
        // Only the sprite comes from the object; the file and member are kept so the painting
        // editor can open the object itself.
        takeSprite(tile, painting.picture(*frame), QFileInfo(fileName).dir().filePath(exported));
        m_spriteObjects[size_t(tile)] = fileName;
        m_spriteMembers[size_t(tile)] = archiveObject;
    } catch (const PictureError& error) {
        reportError(QStringLiteral("The object file \"%1\" cannot be opened.\n\n%2")
                        .arg(native(fileName), error.reason()));
    }
}

void ObjectMarkingWindow::takeSprite(int tile, const QImage& sprite, const QString& fileName)
{
    m_sprites[size_t(tile)] = sprite;
    // A different first sprite means a new object, so the next save asks for a file and
    // hasUnsavedWork counts it as unsaved.
    if (tile == 0 && fileName != m_spriteFiles[0]) {
        // Another object's sprite: another object, saved anew.
        m_savedFile.clear();
        m_saved.reset();
    }
    m_spriteFiles[size_t(tile)] = fileName;
    // The canvas of a clone of an object the program knows is proposed.
    if (tile == 0)
        if (const std::optional<CanvasMarking> proposed = CanvasMarking::propose(m_sprites[0])) {
            const bool secondTile = m_marking.hasSecondTile();
            m_marking = *proposed;
            m_marking.setSecondTile(secondTile);
            const QSignalBlocker quiet(m_falls);
            m_falls->setChecked(m_marking.slopesDown());
        }
    markingChanged();
    showFiles();
    if (tile == 0)
        centreOnMarking();
}

void ObjectMarkingWindow::openImage()
{
    m_dialog->FileName = QString();
    // A single caption followed by every pattern the picture loader reads, separated by
    // semicolons.
    m_dialog->Filter = QStringLiteral("Image Files |") + pictureFilePatterns().join(QLatin1Char(';'));
    m_dialog->DialogTitle = QStringLiteral("Open Image");
    if (const std::shared_ptr<QSettings>& settings = m_registry.services().settings)
        m_dialog->InitDir = settings->value(imageFolderKey).toString();
    m_dialog->CancelError = false;
    m_dialog->ShowOpen();
    if (!m_dialog->FileName.isEmpty())
        openImageFile(m_dialog->FileName);
}

void ObjectMarkingWindow::openImageFile(const QString& fileName)
{
    try {
        // The photo is loaded scaled for photoSize. If the load throws, the assignment never
        // happens, so the previous photo and its name stay.
        m_photo = whileBusy([fileName] { return LoadPicture(fileName, photoSize); });
        m_photoFile = fileName;
        if (const std::shared_ptr<QSettings>& settings = m_registry.services().settings)
            settings->setValue(imageFolderKey, QFileInfo(fileName).absolutePath());
        markingChanged();
        showFiles();
    } catch (const PictureError& error) {
        reportError(QStringLiteral("The picture \"%1\" cannot be opened.\n\n%2")
                        .arg(native(fileName), error.reason()));
    }
}

void ObjectMarkingWindow::setSlopesDown(bool down)
{
    m_marking.setSlopesDown(down);
    {
        // When this runs from the box's own toggle, the blocker stops the setChecked from toggling
        // it back round.
        const QSignalBlocker quiet(m_falls);
        m_falls->setChecked(down);
    }
    markingChanged();
}

void ObjectMarkingWindow::setSecondTile(bool on)
{
    // openSprite(1) has already painted through takeSprite. An empty name after it means it was
    // cancelled or failed, and the window stays at one tile.
    if (on) {
        openSprite(1);
        if (m_spriteFiles[1].isEmpty())
            return; // cancelled: still one tile
    } else {
        // Removing the tile clears every per-tile record, so startPainting and showFiles ignore
        // it.
        m_spriteFiles[1].clear();
        m_spriteObjects[1].clear();
        m_spriteMembers[1].clear();
        m_sprites[1] = SpriteKey::emptySprite();
    }
    m_marking.setSecondTile(on);
    m_tiles[1]->setVisible(on);
    m_secondTileNote->setVisible(!on);
    markingChanged();
    showFiles();
}

bool ObjectMarkingWindow::saveObject()
{
    std::optional<PaintingObject> marked = object();
    // Without a first sprite the object would name no file, so it is refused like a missing
    // canvas.
    if (!marked || m_spriteFiles[0].isEmpty()) {
        reportError(
            QStringLiteral("There is no object to save yet: open its sprite and mark its canvas first."));
        return false;
    }
    if (const QString problem = whatWillNotDo(*marked); !problem.isEmpty()) {
        reportError(problem);
        return false;
    }
    // The default name is the object's name, in the sprites' folder. CancelError is on here, so a
    // cancel arrives as DialogCancelled.
    m_dialog->FileName = objectName() + QStringLiteral(".json");
    m_dialog->Filter = ObjectFiles::filter();
    // Beside the sprites, where painting the object from the command line looks
    // for them.
    m_dialog->InitDir = QFileInfo(m_spriteFiles[0]).absolutePath();
    m_dialog->DialogTitle = QStringLiteral("Save Object \"%1\"").arg(objectName());
    m_dialog->CancelError = true;
    try {
        m_dialog->ShowSave();
    } catch (const DialogCancelled&) {
        return false;
    }
    const QString fileName = m_dialog->FileName;
    // Replacing asks only for an existing file other than the one this window saved last. Without
    // a confirm service, the file is replaced without asking.
    if (const auto& confirm = m_registry.services().confirm;
        confirm && QFileInfo::exists(fileName) && fileName != m_savedFile &&
        !confirm(this,
                 {QStringLiteral("\"%1\" is there already. Replace it?").arg(QFileInfo(fileName).fileName()),
                  QStringLiteral("It may be another object's file, which would be lost."),
                  QStringLiteral("&Replace It"), QStringLiteral("&Go Back")}))
        return false;
    // The object takes the chosen file's base name, which objectName then returns through
    // m_savedFile.
    marked->name = QFileInfo(fileName).completeBaseName();
    try {
        marked->write(fileName);
    } catch (const ObjectError& error) {
        reportError(QStringLiteral("The object could not be saved.\n\n%1").arg(error.reason()));
        return false;
    }
    // Recorded only after a successful write, so hasUnsavedWork is false until the marking changes
    // again.
    m_savedFile = fileName;
    m_saved = *marked;
    ObjectFiles::remember(m_registry, fileName);
    return true;
}

void ObjectMarkingWindow::startPainting()
{
    std::optional<PaintingObject> marked = object();
    if (!marked || m_spriteFiles[0].isEmpty()) {
        reportError(
            QStringLiteral("There is nothing to paint yet: open the object's sprite and mark its canvas "
                           "first."));
        return;
    }
    if (const QString problem = whatWillNotDo(*marked); !problem.isEmpty()) {
        reportError(problem);
        return;
    }
    // The saved file's name goes with the template. The editor open beforehand, found by the
    // window name, is used below to tell a new editor from one that was already open.
    auto own = std::make_shared<const ObjectTemplate>(*marked, m_savedFile);
    const PaintingEditorWindow* before =
        m_registry.find<PaintingEditorWindow>(QString::fromUtf8(own->record().WindowName));
    PaintingEditorWindow* editor = PaintingEditorWindow::showObject(m_registry, own);
    if (!editor || editor == before)
        return; // kept by the player, or open already as they left it
    // Sprites from the game's object file are painted in it, found by their
    // names; exported ones are opened as files.
    bool objectOpened = false;
    // Bitmap sprites are opened by path. A game object is opened once, for the first tile that has
    // one; if that fails, the next such tile tries again.
    for (int d = 0; d < int(marked->sprites.size()); ++d) {
        if (m_spriteObjects[size_t(d)].isEmpty())
            editor->openSpriteFile(d, m_spriteFiles[size_t(d)]);
        else if (!objectOpened)
            objectOpened = editor->openObject(m_spriteObjects[size_t(d)], m_spriteMembers[size_t(d)]);
    }
    // The photo goes to the editor's picture 0, the same slot the preview painted it from.
    if (!m_photoFile.isEmpty())
        editor->openImageFile(0, m_photoFile);
}

void ObjectMarkingWindow::reportError(const QString& message)
{
    // Without a showError service, errors are dropped without a message.
    if (m_registry.services().showError)
        m_registry.services().showError(this, message);
}

// The check's reason is mapped by its prefix. A reason starting "sprites[1]" gets the second-tile
// advice; one starting "sources" is about size; any other is shown with the general message. An
// empty result means the object passes.
QString ObjectMarkingWindow::whatWillNotDo(const PaintingObject& object) const
{
    try {
        object.check();
        return {};
    } catch (const ObjectError& error) {
        if (error.reason().startsWith(QLatin1String("sprites[1]")))
            return QStringLiteral(
                "The canvas marked does not reach the second tile's sprite: drag its corner "
                "onto the second tile, or remove the second tile.");
        if (error.reason().startsWith(QLatin1String("sources")))
            return QStringLiteral("The canvas marked is larger than a painting can be.\n\n%1")
                .arg(error.reason());
        return QStringLiteral("The canvas marked cannot be painted.\n\n%1").arg(error.reason());
    }
}

bool ObjectMarkingWindow::hasUnsavedWork() const
{
    const std::optional<PaintingObject> marked = object();
    // With nothing saved yet (m_saved empty), any object with a first sprite counts as unsaved.
    return marked && !m_spriteFiles[0].isEmpty() && marked != m_saved;
}

void ObjectMarkingWindow::closeEvent(QCloseEvent* event)
{
    // Whatever goes wrong while asking or saving keeps the window and its marking.
    bool closes = false;
    m_registry.runAction(this, [this, &closes] { closes = mayClose(); });
    // The close is refused unless mayClose returned true.
    event->setAccepted(closes);
}

bool ObjectMarkingWindow::mayClose()
{
    const auto& ask = m_registry.services().askToSave;
    // With no askToSave service, unsaved work is closed without asking.
    if (!hasUnsavedWork() || !ask)
        return true;
    switch (ask(this, {QStringLiteral("Save the object before closing?"),
                       QStringLiteral("The canvas marked on its sprite has not been saved as an object "
                                      "file. If you close without saving, it is lost."),
                       QStringLiteral("Close &Without Saving")})) {
    case SaveAnswer::Save:
        // A cancelled or failed save keeps the window open.
        return saveObject();
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::GoBack:
        break;
    }
    return false;
}
