#include "ui/windows/PaintingEditorWindow.h"

#include "ui/windows/EditorBox.h"
#include "ui/windows/EditorLayout.h"
#include "ui/windows/ObjectFiles.h"

#include "imaging/PictureError.h"
#include "imaging/PictureFile.h"
#include "imaging/PictureFiles.h"
#include "imaging/PictureLoader.h"
#include "imaging/ShownNames.h"
#include "painting/ObjectFrames.h"
#include "painting/ObjectTemplate.h"
#include "painting/PaintingTemplate.h"
#include "painting/SpriteFiles.h"
#include "painting/TemplateImages.h"
#include "painting/ZoomRenderer.h"
#include "ui/toolkit/BusyWork.h"
#include "ui/toolkit/Frame.h"
#include "ui/toolkit/WindowRegistry.h"
#include "ui/toolkit/WindowStyle.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QUrl>

namespace {

// Every kind of picture the program reads, under the description players know.
QString openFilter()
{
    return QStringLiteral("Image Files |") + pictureFilePatterns().join(QLatin1Char(';'));
}

const QString saveFilter = QStringLiteral("BMP (*.bmp)|*.bmp|");
const QString objectFilter = QStringLiteral("The Sims Objects (*.iff *.far)|*.iff;*.far|");
// Where an object file of the game was opened from last: the game's folders.
const QString objectFolderKey = QStringLiteral("folders/openObject");
const QString overlapNote = QStringLiteral(
    "NOTE:  Don't worry about the painting overlapping the yellow part of the sprite pictures.  When you "
    "import them into The Sims Transmogrifier, it will delete those excess parts that overlap the yellow.");
const QString sourceTip =
    QStringLiteral("Right-click or press the menu key: Open Image, Paste, Stretch to Fill, Crop to Fill.\n"
                   "With Crop to Fill, drag the picture to move it and turn the mouse wheel to zoom.\n"
                   "The arrow keys move it too, and + and - zoom.\n"
                   "Drop a picture or a picture file here, or press Ctrl+V to paste a copied one.");
const QString destinationTip =
    QStringLiteral("Right-click or press the menu key to choose the sprite the painting goes onto:\n"
                   "Open Sprite for the one The Sims Transmogrifier exported, with the game's own frame,\n"
                   "or Use Built-in Sprite for this program's own.\n"
                   "Open Object File paints straight into an object file of the game.\n"
                   "Paint Every Zoom, in the same menu, paints the medium and small sprites too,\n"
                   "which the game shows when zoomed out.\n"
                   "Dropping a sprite file here opens it too.");

const QString imageFolderKey = QStringLiteral("folders/openImage");
// Where any painting's sprite was opened or saved last: the player's export.
const QString spritesFolderKey = QStringLiteral("folders/openSprite");

using ShownNames::native;

// The bytes of a copied picture as a file of a format the loader reads, where
// the clipboard offers them; empty where it holds a decoded picture only (one
// copied within this program).
QByteArray encodedPicture(const QMimeData& clipboard)
{
    for (const QString& format : clipboard.formats()) {
        if (!format.startsWith(QLatin1String("image/")))
            continue;
        const QByteArray bytes = clipboard.data(format);
        if (pictureLoaderFor(bytes))
            return bytes;
    }
    return {};
}

} // namespace

PaintingEditorWindow* PaintingEditorWindow::show(WindowRegistry& registry, const PaintingTemplate& record)
{
    return registry.show<PaintingEditorWindow>(QString::fromUtf8(record.WindowName), [&registry, &record] {
        return new PaintingEditorWindow(registry, record);
    });
}

PaintingEditorWindow* PaintingEditorWindow::showObject(WindowRegistry& registry,
                                                       std::shared_ptr<const ObjectTemplate> object)
{
    const QString name = QString::fromUtf8(object->record().WindowName);
    // The object marked again, or its file changed since its editor opened: that
    // editor paints what no longer is, and gives way, asking about its painting
    // first when it is not saved.
    if (PaintingEditorWindow* open = registry.find<PaintingEditorWindow>(name);
        open && !(open->m_object && open->m_object->object() == object->object() &&
                  open->m_object->fileName() == object->fileName()))
        if (!open->close())
            return nullptr;
    return registry.show<PaintingEditorWindow>(
        name, [&registry, &object] { return new PaintingEditorWindow(registry, object); });
}

PaintingEditorWindow::PaintingEditorWindow(WindowRegistry& registry,
                                           std::shared_ptr<const ObjectTemplate> object)
    : PaintingEditorWindow(registry, object->record(), object)
{}

PaintingEditorWindow::PaintingEditorWindow(WindowRegistry& registry, const PaintingTemplate& record,
                                           std::shared_ptr<const ObjectTemplate> object)
    : m_registry(registry), m_object(std::move(object)), m_session(record),
      m_openDialog(std::make_unique<CommonDialog>(this, registry.services().promptForFile)),
      m_spriteDialog(std::make_unique<CommonDialog>(this, registry.services().promptForFile)),
      m_objectDialog(std::make_unique<CommonDialog>(this, registry.services().promptForFile))
{
    using WindowStyle::button;
    const EditorLayout layout = EditorLayout::of(record);
    WindowStyle::applyToWindow(this, QString::fromUtf8(record.WindowName), layout.clientSize,
                               record.hasWindowIcon ? TemplateImages::windowIcon() : QIcon());
    for (std::size_t i = 0; i < record.DestinationBoxes.size(); ++i)
        m_saveDialogs.push_back(std::make_unique<CommonDialog>(this, registry.services().promptForFile));

    QLabel* title = WindowStyle::label(this, QStringLiteral("Label1"),
                                       QStringLiteral("This Painting is known as: ") +
                                           QString::fromUtf8(record.ObjectName),
                                       {8, 8, 473, 17});
    title->setWordWrap(false);
    title->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    // Controls are made in reading order, which is also their tab order.
    Frame* load = WindowStyle::frame(this, QStringLiteral("Frame2"), QStringLiteral("Load an Image:"),
                                     layout.loadFrame);
    for (int i = 0; i < int(record.SourceBoxes.size()); ++i) {
        const EditorLayout::SourceRow& row = layout.sources[i];
        const QString part = row.part ? QLatin1String(row.part) : QString();
        auto* box = new EditorBox(QLatin1String(record.SourceBoxes[i].BoxName), m_session.source(i), load);
        box->move(row.box);
        box->setAccessibleName(part.isEmpty() ? QStringLiteral("Picture to paint")
                                              : QStringLiteral("Picture for the ") + part);
        box->setToolTip(sourceTip);
        box->setAcceptedDrops(true, true);
        m_sourceBoxes.push_back(box);
        m_sourceMenus.push_back(makeSourceMenu(i));
        connect(box, &EditorBox::menuRequested, this, [this, i](QPoint at) {
            m_registry.runAction(this, [this, i, at] {
                const SourceMenu& menu = m_sourceMenus[i];
                const bool cropped = m_session.fit(i) == PaintingSession::Fit::Crop;
                menu.crop->setChecked(cropped);
                menu.stretch->setChecked(!cropped);
                menu.resetCrop->setEnabled(cropped);
                menu.menu->popup(at);
            });
        });
        connect(box, &EditorBox::dragged, this, [this, i](QPointF moved) {
            m_registry.runAction(this, [this, i, moved] {
                m_session.dragCrop(i, moved);
                showSources();
                showDestinations();
            });
        });
        connect(box, &EditorBox::zoomed, this, [this, i](double factor, QPointF about) {
            m_registry.runAction(this, [this, i, factor, about] {
                m_session.zoomCrop(i, factor, about);
                showSources();
                showDestinations();
                refineCrop(i);
            });
        });
        connect(box, &EditorBox::filesDropped, this, [this, i](const QStringList& files) {
            m_registry.runAction(this, [this, i, files] { openImageFile(i, files.first()); });
        });
        connect(box, &EditorBox::pictureDropped, this, [this, i](const QImage& picture) {
            m_registry.runAction(this, [this, i, picture] {
                m_session.openPicture(i, picture);
                showSources();
                showDestinations();
            });
        });

        QPushButton* open =
            button(load, QLatin1String(row.openButton), QStringLiteral("Open Image"), row.openGeometry);
        if (!part.isEmpty())
            open->setAccessibleName(QStringLiteral("Open Image for the ") + part);
        m_registry.connectAction(open, this, [this, i] { openImage(i); });
    }
    m_registry.connectAction(
        button(load, QStringLiteral("Command2"), QStringLiteral("Create Painting"), layout.createButton),
        this, [this] { createPainting(); });
    if (record.ShowsOverlapNote)
        WindowStyle::label(load, QStringLiteral("Label2"), overlapNote, layout.overlapNote);

    Frame* painting =
        WindowStyle::frame(this, QStringLiteral("Frame3"), QStringLiteral("Painting:"), layout.paintingFrame);
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
        auto* box = new EditorBox(QLatin1String(record.DestinationBoxes[d].BoxName), m_session.destination(d),
                                  painting);
        box->move(layout.destinations[d].box);
        const QString part = destinationPart(d);
        box->setAccessibleName(part.isEmpty() ? QStringLiteral("Painting")
                                              : QStringLiteral("Painting, ") + part);
        box->setToolTip(destinationTip);
        box->setAcceptedDrops(true, false);
        m_destinationBoxes.push_back(box);
        m_destinationMenus.push_back(makeDestinationMenu(d));
        connect(box, &EditorBox::menuRequested, this, [this, d](QPoint at) { showDestinationMenu(d, at); });
        connect(box, &EditorBox::filesDropped, this, [this, d](const QStringList& files) {
            m_registry.runAction(this, [this, d, files] { openSpriteFile(d, files.first()); });
        });
    }
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
        const EditorLayout::DestinationColumn& column = layout.destinations[d];
        QPushButton* save = button(painting, QLatin1String(column.saveButton),
                                   QStringLiteral("Save Painting"), column.saveGeometry);
        if (const QString part = destinationPart(d); !part.isEmpty())
            save->setAccessibleName(QStringLiteral("Save Painting of ") +
                                    (record.ShowsOverlapNote ? part : QStringLiteral("the ") + part));
        m_registry.connectAction(save, this, [this, d] { savePainting(d); });
    }
    m_registry.connectAction(
        button(painting, QStringLiteral("Command6"), QStringLiteral("Clear Painting"), layout.clearButton),
        this, [this] { clearPainting(); });
    m_registry.connectAction(
        button(painting, QStringLiteral("Command4"), QStringLiteral("OK"), layout.okButton), this,
        [this] { close(); });
    m_registry.connectAction(
        button(painting, QStringLiteral("Command5"), QStringLiteral("Cancel"), layout.cancelButton), this,
        [this] { close(); });

    // Right of all the rest, so last in the keyboard's order too.
    makeZoomBoxes(layout.paintingFrame);
    // Beneath the frames, across the window, shown only while the painting
    // goes into an object file: Save Painting writes into it then.
    m_objectNote = WindowStyle::label(this, QStringLiteral("objectNote"), QString(),
                                      {8, layout.clientSize.height(), layout.clientSize.width() - 16, 17});
    m_objectNote->setWordWrap(true);
    m_objectNote->hide();

    auto* pasteKey = new QShortcut(QKeySequence::Paste, this);
    connect(pasteKey, &QShortcut::activated, this,
            [this] { m_registry.runAction(this, [this] { pasteWhereItBelongs(); }); });
}

PaintingEditorWindow::~PaintingEditorWindow() = default;

PaintingEditorWindow::SourceMenu PaintingEditorWindow::makeSourceMenu(int sourceIndex)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(
        QStringLiteral("%1Menu").arg(QLatin1String(record().SourceBoxes[sourceIndex].BoxName)));
    const auto add = [&](const char* name, const QString& text, std::function<void()> action) {
        QAction* item = menu->addAction(text);
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, this,
                [this, action = std::move(action)] { m_registry.runAction(this, action); });
        return item;
    };
    // Each item has a letter of its own, for a keyboard that opened the menu.
    add("openImageAction", QStringLiteral("&Open Image..."), [this, sourceIndex] { openImage(sourceIndex); });
    add("pasteAction",
        QStringLiteral("&Paste\t") + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText),
        [this, sourceIndex] { paste(sourceIndex); });
    menu->addSeparator();
    auto* fits = new QActionGroup(menu);
    QAction* stretch = add("stretchAction", QStringLiteral("&Stretch to Fill"),
                           [this, sourceIndex] { setFit(sourceIndex, PaintingSession::Fit::Stretch); });
    QAction* crop = add("cropAction", QStringLiteral("&Crop to Fill"),
                        [this, sourceIndex] { setFit(sourceIndex, PaintingSession::Fit::Crop); });
    for (QAction* fit : {stretch, crop}) {
        fit->setCheckable(true);
        fits->addAction(fit);
    }
    stretch->setChecked(true);
    menu->addSeparator();
    QAction* resetCrop = add("resetCropAction", QStringLiteral("&Reset Crop"),
                             [this, sourceIndex] { this->resetCrop(sourceIndex); });
    return {menu, stretch, crop, resetCrop};
}

PaintingEditorWindow::DestinationMenu PaintingEditorWindow::makeDestinationMenu(int destinationIndex)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(
        QStringLiteral("%1Menu").arg(QLatin1String(record().DestinationBoxes[destinationIndex].BoxName)));
    QAction* open = menu->addAction(QStringLiteral("&Open Sprite..."));
    open->setObjectName(QStringLiteral("openSpriteAction"));
    connect(open, &QAction::triggered, this, [this, destinationIndex] {
        m_registry.runAction(this, [this, destinationIndex] { openSprite(destinationIndex); });
    });
    // "Ob&ject": the O is Open Sprite's already.
    QAction* openObject = menu->addAction(QStringLiteral("Open Ob&ject File..."));
    openObject->setObjectName(QStringLiteral("openObjectFileAction"));
    connect(openObject, &QAction::triggered, this,
            [this] { m_registry.runAction(this, [this] { openObjectFile(); }); });
    QAction* builtIn = menu->addAction(QStringLiteral("Use &Built-in Sprite"));
    builtIn->setObjectName(QStringLiteral("builtInSpriteAction"));
    connect(builtIn, &QAction::triggered, this, [this, destinationIndex] {
        m_registry.runAction(this, [this, destinationIndex] { useBuiltInSprite(destinationIndex); });
    });
    QAction* sprites = menu->addAction(QStringLiteral("Save &Sprites..."));
    sprites->setObjectName(QStringLiteral("saveSpritesAction"));
    connect(sprites, &QAction::triggered, this, [this, destinationIndex] {
        m_registry.runAction(this, [this, destinationIndex] { saveSprites(destinationIndex); });
    });
    menu->addSeparator();
    QAction* zooms = menu->addAction(QStringLiteral("Paint Every &Zoom"));
    zooms->setObjectName(QStringLiteral("everyZoomAction"));
    zooms->setCheckable(true);
    connect(zooms, &QAction::triggered, this,
            [this](bool on) { m_registry.runAction(this, [this, on] { setPaintsEveryZoom(on); }); });
    return {menu, builtIn, zooms};
}

// What a screen reader calls a destination box's sprite: tile 1 and tile 2 of a
// painting across two wall tiles, or the first and second view of one painting.
QString PaintingEditorWindow::destinationPart(int destinationIndex) const
{
    if (record().DestinationBoxes.size() < 2)
        return {};
    if (record().ShowsOverlapNote)
        return QStringLiteral("tile %1").arg(destinationIndex + 1);
    return destinationIndex == 0 ? QStringLiteral("first view") : QStringLiteral("second view");
}

void PaintingEditorWindow::showSources()
{
    for (int i = 0; i < int(m_sourceBoxes.size()); ++i) {
        m_sourceBoxes[i]->setImage(m_session.source(i));
        m_sourceBoxes[i]->setCropping(m_session.fit(i) == PaintingSession::Fit::Crop);
    }
}

// A box painting into an object shows what the game will: the painting in the
// colours chosen for the sprite, not in the photo's own.
void PaintingEditorWindow::showDestinations()
{
    const std::map<ObjectFrame, QImage> game = gameColours();
    for (int d = 0; d < int(m_destinationBoxes.size()); ++d) {
        const auto shown = [&](Zoom zoom) {
            const std::optional<ObjectFrame> frame =
                m_intoFrames ? m_intoFrames->frame(d, zoom) : std::nullopt;
            const auto inGame = frame ? game.find(*frame) : game.end();
            return inGame != game.end() ? PictureImage(inGame->second) : m_session.destination(d, zoom);
        };
        m_destinationBoxes[d]->setImage(shown(Zoom::Large));
        m_zoomBoxes[d][0]->setImage(shown(Zoom::Medium));
        m_zoomBoxes[d][1]->setImage(shown(Zoom::Small));
    }
}

// Nothing painted yet, a box shows the object's own frame, in the game's
// colours already.
std::map<PaintingEditorWindow::ObjectFrame, QImage> PaintingEditorWindow::gameColours()
{
    if (!m_into || !m_session.painted())
        return {};
    try {
        return m_into->paint(m_intoFrames->painted(m_session));
    } catch (const PictureError& error) {
        reportError(QStringLiteral("The painting cannot be shown in the game's colours: %1\n\nIt is shown in "
                                   "the photo's own.")
                        .arg(error.reason()));
        return {};
    }
}

void PaintingEditorWindow::showDestinationMenu(int destinationIndex, QPoint at)
{
    const DestinationMenu& menu = m_destinationMenus[destinationIndex];
    menu.builtInSprite->setEnabled(m_session.ownSprite(destinationIndex));
    menu.everyZoom->setChecked(m_session.paintsEveryZoom());
    menu.menu->popup(at);
}

// The medium and small sprites of each destination box, at their own size, in a
// frame of their own beside the painting: shown only while every zoom is
// painted, so that the window keeps its own size and layout otherwise.
void PaintingEditorWindow::makeZoomBoxes(const QRect& paintingFrame)
{
    const int columns = int(record().DestinationBoxes.size());
    const QSize medium = zoomSpriteSize(Zoom::Medium), small = zoomSpriteSize(Zoom::Small);
    // Wide enough for its caption, the columns in the middle of it.
    const int width = std::max(8 + columns * (medium.width() + 8), 112);
    const int first = (width - columns * (medium.width() + 8) + 8) / 2;
    const QRect frame(paintingFrame.right() + 1 + 8, paintingFrame.top(), width, paintingFrame.height());
    m_zoomFrame =
        WindowStyle::frame(this, QStringLiteral("zoomFrame"), QStringLiteral("Smaller Zooms:"), frame);
    for (int d = 0; d < columns; ++d) {
        const int left = first + d * (medium.width() + 8);
        const QString box = QLatin1String(record().DestinationBoxes[d].BoxName);
        const QString part = destinationPart(d);
        std::array<EditorBox*, 2> boxes{};
        for (const Zoom zoom : {Zoom::Medium, Zoom::Small}) {
            const int top = zoom == Zoom::Medium ? 16 : 16 + 17 + medium.height() + 8;
            WindowStyle::label(m_zoomFrame, box + zoomWord(zoom) + QStringLiteral("Label"),
                               zoom == Zoom::Medium ? QStringLiteral("Medium") : QStringLiteral("Small"),
                               QRect(left, top, medium.width(), 17));
            auto* zoomBox = new EditorBox(QStringLiteral("%1%2").arg(zoomWord(zoom), box),
                                          m_session.destination(d, zoom), m_zoomFrame);
            zoomBox->move(left, top + 17);
            zoomBox->setAccessibleName(QStringLiteral("Painting at the %1 zoom").arg(zoomWord(zoom)) +
                                       (part.isEmpty() ? QString() : QStringLiteral(", ") + part));
            zoomBox->setToolTip(QStringLiteral("The painting as the game shows it zoomed out: %1.\n"
                                               "Right-click or press the menu key for the sprite's menu.")
                                    .arg(zoom == Zoom::Medium ? QStringLiteral("half size")
                                                              : QStringLiteral("a quarter size")));
            connect(zoomBox, &EditorBox::menuRequested, this,
                    [this, d](QPoint at) { showDestinationMenu(d, at); });
            boxes[zoom == Zoom::Medium ? 0 : 1] = zoomBox;
        }
        (void)small;
        m_zoomBoxes.push_back(boxes);
    }
    m_zoomFrame->hide();
}

void PaintingEditorWindow::showEveryZoom()
{
    const bool every = m_session.paintsEveryZoom();
    m_zoomFrame->setVisible(every);
    fitWindow();
    for (const DestinationMenu& menu : m_destinationMenus)
        menu.everyZoom->setChecked(every);
    showDestinations();
}

// The window is its layout's size, wider for the smaller zooms, taller for the
// note on the object painted into.
void PaintingEditorWindow::fitWindow()
{
    // The layout's size, not the record's: a player's own object is laid out
    // for its boxes, and its record has no size of its own.
    const QSize own = EditorLayout::of(record()).clientSize;
    QSize size(m_zoomFrame->isVisibleTo(this) ? m_zoomFrame->geometry().right() + 1 + 8 : own.width(),
               own.height());
    if (m_objectNote->isVisibleTo(this)) {
        const int width = size.width() - 16;
        const int height = m_objectNote->heightForWidth(width);
        m_objectNote->setGeometry(8, own.height() - 2, width, height);
        size.rheight() += height + 6;
    }
    setFixedSize(size);
}

void PaintingEditorWindow::setPaintsEveryZoom(bool on)
{
    if (on && m_intoFrames && !m_intoFrames->everyZoom()) {
        reportError(QStringLiteral("Every zoom cannot be painted into \"%1\": it holds no frame named %2.")
                        .arg(QFileInfo(m_into->fileName()).fileName(),
                             m_intoFrames->missingSmaller().join(QStringLiteral(", "))));
        showEveryZoom();
        return;
    }
    // Onto the player's own large sprite, the smaller zooms need the player's
    // own too: the built-in ones would be saved in their place.
    if (on)
        for (int d = 0; d < int(m_destinationBoxes.size()); ++d)
            if (m_session.ownSprite(d) &&
                (!m_session.ownSprite(d, Zoom::Medium) || !m_session.ownSprite(d, Zoom::Small))) {
                reportError(QStringLiteral("Every zoom cannot be painted onto \"%1\": its medium and small "
                                           "sprites are not beside it.\n\nExport every zoom with The Sims "
                                           "Transmogrifier (\"All Zooms, One Channel\") and open the large "
                                           "sprite again, or use the built-in sprites.")
                                .arg(native(m_session.spriteFile(d))));
                showEveryZoom();
                return;
            }
    m_session.setPaintsEveryZoom(on);
    showEveryZoom();
}

QString PaintingEditorWindow::rememberedFolder(const QString& key) const
{
    const std::shared_ptr<QSettings>& settings = m_registry.services().settings;
    return settings ? settings->value(key).toString() : QString();
}

void PaintingEditorWindow::rememberFolder(const QString& key, const QString& fileName)
{
    if (const std::shared_ptr<QSettings>& settings = m_registry.services().settings)
        settings->setValue(key, QFileInfo(fileName).absolutePath());
}

// Where this template's sprites were last saved or opened from: the folder of the
// object the outside tool exported.
QString PaintingEditorWindow::spriteFolderKey() const
{
    // An object of the player's own is named by its file's path, whose slashes
    // would make groups of the settings.
    return QStringLiteral("folders/sprites/%1")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(record().WindowName))));
}

// Sprites are saved and opened where this painting's were last; for a painting
// new to the player, where any sprite was, which is where the outside tool
// exports them. Never the photo's folder, where Qt's dialog would start.
QString PaintingEditorWindow::spriteFolder() const
{
    const QString own = rememberedFolder(spriteFolderKey());
    return own.isEmpty() ? rememberedFolder(spritesFolderKey) : own;
}

void PaintingEditorWindow::rememberSpriteFolder(const QString& fileName)
{
    rememberFolder(spriteFolderKey(), fileName);
    rememberFolder(spritesFolderKey, fileName);
}

void PaintingEditorWindow::openImage(int sourceIndex)
{
    m_openDialog->FileName = QString();
    m_openDialog->Filter = openFilter();
    m_openDialog->InitDir = rememberedFolder(imageFolderKey);
    m_openDialog->ShowOpen();
    const QString fileName = m_openDialog->FileName;
    if (fileName.isEmpty())
        return; // cancelled
    rememberFolder(imageFolderKey, fileName);
    openImageFile(sourceIndex, fileName);
}

void PaintingEditorWindow::openImageFile(int sourceIndex, const QString& fileName)
{
    bool previewed = false;
    try {
        // A large photo may take a moment; the window goes on repainting meanwhile.
        // The reading touches nothing of the window's: the picture it returns is
        // put into the session here, on the window's own thread.
        const QSize wanted = m_session.wantedSize(sourceIndex);
        // A photo that keeps a small picture of itself apart (a HEIC's
        // thumbnail) shows that at once, drawn before the window waits again,
        // while the photo itself is decoded.
        const auto [file, preview] = whileBusy([fileName, wanted] {
            const PictureFile read = PictureFile::read(fileName);
            return std::pair{read, read.preview(wanted)};
        });
        if (!preview.image.isNull()) {
            m_session.previewPicture(sourceIndex, preview.image);
            previewed = true;
            showSources();
            m_sourceBoxes[sourceIndex]->repaint();
        }
        const ShownPicture shown = whileBusy([file, wanted] { return file.decode(wanted); });
        m_session.openPicture(sourceIndex, shown.image, fileName, file, shown.fullSize);
        showSources();
        showDestinations();
        refineCrop(sourceIndex);
    } catch (const PictureError& error) {
        // The box shows what it showed before, as the painting still does.
        if (previewed) {
            m_session.endPreview(sourceIndex);
            showSources();
        }
        reportError(QStringLiteral("The picture \"%1\" cannot be opened.\n\n%2")
                        .arg(native(fileName), error.reason()));
    }
}

void PaintingEditorWindow::paste(int sourceIndex)
{
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    if (clipboard && clipboard->hasUrls()) {
        for (const QUrl& url : clipboard->urls())
            if (url.isLocalFile()) {
                openImageFile(sourceIndex, url.toLocalFile());
                return;
            }
    }
    // A copied picture comes as a file's bytes (PNG, mostly), which the loader
    // decodes in the background like an opened file, at the size the box wants
    // and in true colours; Qt's own decode of the clipboard would hold the
    // window for seconds on a large one.
    const QByteArray encoded = clipboard ? encodedPicture(*clipboard) : QByteArray();
    if (!encoded.isEmpty() || (clipboard && clipboard->hasImage())) {
        try {
            const QSize wanted = m_session.wantedSize(sourceIndex);
            if (encoded.isEmpty()) {
                m_session.openPicture(sourceIndex, qvariant_cast<QImage>(clipboard->imageData()));
            } else {
                const PictureFile file = PictureFile::fromBytes(encoded);
                const ShownPicture shown = whileBusy([file, wanted] { return file.decode(wanted); });
                m_session.openPicture(sourceIndex, shown.image, QString(), file, shown.fullSize);
            }
            showSources();
            showDestinations();
            refineCrop(sourceIndex);
        } catch (const PictureError& error) {
            reportError(QStringLiteral("The copied picture cannot be pasted.\n\n%1").arg(error.reason()));
        }
        return;
    }
    reportError(QStringLiteral("There is no picture to paste: copy a picture, or a picture file, first."));
}

// The paste key fills the source box under the mouse, else the one with the
// keyboard, else the first.
void PaintingEditorWindow::pasteWhereItBelongs()
{
    for (int i = 0; i < int(m_sourceBoxes.size()); ++i)
        if (m_sourceBoxes[i]->underMouse()) {
            paste(i);
            return;
        }
    for (int i = 0; i < int(m_sourceBoxes.size()); ++i)
        if (m_sourceBoxes[i]->hasFocus()) {
            paste(i);
            return;
        }
    paste(0);
}

void PaintingEditorWindow::setFit(int sourceIndex, PaintingSession::Fit fit)
{
    m_session.setFit(sourceIndex, fit);
    showSources();
    showDestinations();
    refineCrop(sourceIndex);
}

// Crop to Fill zooms in until one photo pixel fills one box pixel: once a zoom
// asks for more than the picture decoded for the box holds, the photo is decoded
// again for it from the bytes read when it was opened, once, in the background.
// Until then, and when that fails, the crop works from the picture as first
// decoded.
void PaintingEditorWindow::refineCrop(int sourceIndex)
{
    const QSize wanted = m_session.finerPictureWanted(sourceIndex);
    if (!wanted.isValid())
        return;
    const PictureFile file = m_session.pictureFile(sourceIndex);
    try {
        const QImage finer = whileBusy([file, wanted] { return file.decode(wanted).image; });
        m_session.refinePicture(sourceIndex, finer);
        showSources();
        showDestinations();
    } catch (const PictureError& error) {
        reportError(
            QStringLiteral("The photo could not be read again for the closest zooms.\n\n%1\n\nThe crop "
                           "goes on with the picture as it was first read.")
                .arg(error.reason()));
    }
}

void PaintingEditorWindow::resetCrop(int sourceIndex)
{
    m_session.setCrop(sourceIndex, CropFraming());
    showSources();
    showDestinations();
}

void PaintingEditorWindow::createPainting()
{
    m_session.createPainting();
    showDestinations();
}

bool PaintingEditorWindow::savePainting(int destinationIndex)
{
    return saveUnsaved({destinationIndex});
}

bool PaintingEditorWindow::saveSprites(int destinationIndex)
{
    return saveTogether({destinationIndex});
}

// The boxes that paint into the object are saved into it, all at once, as it
// is one file; the others as their sprite files.
bool PaintingEditorWindow::saveUnsaved(const std::vector<int>& destinations)
{
    std::vector<int> sprites;
    bool intoObject = false;
    for (const int d : destinations) {
        if (paintsIntoObject(d))
            intoObject = true;
        else
            sprites.push_back(d);
    }
    if (intoObject && !saveIntoObject())
        return false;
    return sprites.empty() || saveTogether(sprites);
}

// Asks for each sprite's name in turn, then writes every sprite before any file
// is replaced: the sprites of a painting go into the game together. A cancelled
// dialog writes nothing and says nothing.
bool PaintingEditorWindow::saveTogether(const std::vector<int>& destinations)
{
    QMap<int, QString> fileNames;
    for (const int d : destinations) {
        CommonDialog& dialog = *m_saveDialogs[d];
        dialog.CancelError = true;
        dialog.FileName = QString::fromUtf8(record().DestinationBoxes[d].DefaultFileName);
        dialog.Filter = saveFilter;
        dialog.InitDir = spriteFolder();
        // Saved while the program ends, one painting's dialogs after another's:
        // the title says whose sprite each asks for.
        const QString part = destinationPart(d);
        dialog.DialogTitle =
            QStringLiteral("Save Painting \"%1\"%2")
                .arg(unsavedWorkName(), part.isEmpty() ? QString() : QStringLiteral(", ") + part);
        try {
            dialog.ShowSave();
        } catch (const DialogCancelled&) {
            return false;
        }
        fileNames.insert(d, dialog.FileName);
    }
    // With every zoom, the medium and small sprites go with the large one: back
    // into the files they were opened from when it goes back into its own;
    // over another export's large sprite, into that export's smaller ones
    // (SpriteFiles::find); otherwise beside it under the names that follow
    // from its name.
    QList<PaintingSession::SpriteFile> files;
    QStringList largeAlone;
    for (auto chosen = fileNames.cbegin(); chosen != fileNames.cend(); ++chosen) {
        const int d = chosen.key();
        files.append({d, Zoom::Large, chosen.value()});
        if (!m_session.paintsEveryZoom())
            continue;
        if (SpriteFiles::zoomName(chosen.value(), Zoom::Medium).isEmpty()) {
            largeAlone << native(chosen.value());
            continue;
        }
        const bool backIntoItsOwn = QFileInfo(chosen.value()) == QFileInfo(m_session.spriteFile(d));
        const SpriteFiles::Export over = SpriteFiles::find(chosen.value());
        const bool overAnExport = over.at(Zoom::Large) == QStringList{chosen.value()};
        for (const Zoom zoom : {Zoom::Medium, Zoom::Small}) {
            const QString opened = m_session.spriteFile(d, zoom);
            const QStringList& exported = over.at(zoom);
            files.append({d, zoom,
                          backIntoItsOwn && !opened.isEmpty() ? opened
                          : overAnExport && exported.size() == 1
                              ? exported.first()
                              : SpriteFiles::zoomName(chosen.value(), zoom)});
        }
    }
    try {
        m_session.saveSprites(files);
    } catch (const PictureError& error) {
        // Saying nothing here would let the user close the window believing the
        // painting was saved.
        reportError(QStringLiteral("The painting could not be saved as \"%1\".\n\n%2")
                        .arg(native(error.fileName()), error.reason()));
        return false;
    }
    rememberSpriteFolder(fileNames.last());
    if (!largeAlone.isEmpty())
        reportError(
            QStringLiteral("Only the large sprite was saved as \"%1\": the name has no \"_large_\" for "
                           "the medium and small sprites' names to follow from. Save it under the name "
                           "The Sims Transmogrifier gave it, such as \"%2\", to save every zoom.")
                .arg(largeAlone.join(QStringLiteral("\", \"")),
                     QString::fromUtf8(record().DestinationBoxes[fileNames.firstKey()].DefaultFileName)));
    return true;
}

void PaintingEditorWindow::clearPainting()
{
    m_session.clearPainting();
    showDestinations();
}

void PaintingEditorWindow::openSprite(int destinationIndex)
{
    // The file the outside tool exported goes by the name Save Painting proposes.
    m_spriteDialog->FileName = QString::fromUtf8(record().DestinationBoxes[destinationIndex].DefaultFileName);
    m_spriteDialog->Filter = saveFilter;
    m_spriteDialog->InitDir = spriteFolder();
    m_spriteDialog->CancelError = true; // the name is proposed, so a cancel cannot be told by an empty one
    try {
        m_spriteDialog->ShowOpen();
    } catch (const DialogCancelled&) {
        return;
    }
    openSpriteFile(destinationIndex, m_spriteDialog->FileName);
}

void PaintingEditorWindow::openSpriteFile(int destinationIndex, const QString& fileName)
{
    try {
        const QImage sprite = PaintingSession::readSprite(fileName);
        if (!m_session.looksLikeItsSprite(destinationIndex, sprite) &&
            !mayUseUnlikeSprite(destinationIndex, fileName)) {
            openSprite(destinationIndex); // the player chooses again
            return;
        }
        m_session.useSprite(destinationIndex, fileName, sprite);
        leaveObject(destinationIndex);
        rememberSpriteFolder(fileName);
        openSmallerSprites(destinationIndex, fileName);
        showDestinations();
    } catch (const PictureError& error) {
        // What is refused here is most often a photo meant for the other side.
        const QString boxes = record().SourceBoxes.size() > 1 ? QStringLiteral("one of the picture boxes")
                                                              : QStringLiteral("the picture box");
        reportError(QStringLiteral("\"%1\" cannot be used as the sprite.\n\n%2\n\nA photo goes on %3 under "
                                   "\"Load an Image:\"; \"Create Painting\" then paints it onto the sprite.")
                        .arg(native(fileName), error.reason(), boxes));
    }
}

// A sprite whose object has another outline than this painting's is most often
// another object's export, or the other tile's: the painting would go onto the
// wrong object in the game. The player may still mean it (an object of their
// own making), so it is asked, not refused.
bool PaintingEditorWindow::mayUseUnlikeSprite(int destinationIndex, const QString& fileName)
{
    const auto& confirm = m_registry.services().confirm;
    if (!confirm)
        return true;
    const QString part = destinationPart(destinationIndex);
    Confirmation question;
    question.question = QStringLiteral("\"%1\" does not look like the sprite of %2%3.")
                            .arg(QFileInfo(fileName).fileName(), QString::fromUtf8(record().ChooserCaption),
                                 part.isEmpty() ? QString() : QStringLiteral(", ") + part);
    question.details =
        QStringLiteral("The object in it has another outline than this painting's: it may be "
                       "another object's sprite, or another tile's. The painting goes onto the "
                       "sprite you choose, and the game shows it on that object.");
    question.goOnText = QStringLiteral("&Use It Anyway");
    question.backText = QStringLiteral("&Choose Another Sprite");
    return confirm(this, question);
}

// The medium and small sprites the outside tool exported with the large one are
// opened with it, and every zoom is painted onto them. Saving writes into them,
// so the player is told which files they are. Without them all, the large
// sprite alone is painted: the player is told so when some were there, or
// every zoom was painted before.
void PaintingEditorWindow::openSmallerSprites(int destinationIndex, const QString& largeFile)
{
    const SpriteFiles::Export exported = SpriteFiles::find(largeFile);
    QList<std::pair<Zoom, QString>> opened;
    QStringList shifts, notOpened;
    bool anyFound = false;
    for (const Zoom zoom : {Zoom::Medium, Zoom::Small}) {
        const QStringList& found = exported.at(zoom);
        anyFound = anyFound || !found.isEmpty();
        if (const QString name = SpriteFiles::zoomName(largeFile, zoom); name.isEmpty()) {
            notOpened << QStringLiteral(
                             "Its name has no \"_large_\" for the %1 sprite's name to follow from.")
                             .arg(zoomWord(zoom));
            continue;
        } else if (found.isEmpty()) {
            notOpened << QStringLiteral("There is no %1 sprite \"%2\" beside it, nor in a folder of that "
                                        "zoom beside its folder.")
                             .arg(zoomWord(zoom), QFileInfo(name).fileName());
            continue;
        }
        if (found.size() > 1) {
            notOpened << QStringLiteral("Its %1 sprite is in two places, \"%2\" and \"%3\": keep the one "
                                        "to paint onto.")
                             .arg(zoomWord(zoom), native(found[0]), native(found[1]));
            continue;
        }
        const QString& file = found.first();
        try {
            m_session.useSprite(destinationIndex, file, PaintingSession::readSprite(file, zoom), zoom);
            opened.append({zoom, file});
            if (const QPoint shift = m_session.spriteShift(destinationIndex, zoom); !shift.isNull())
                shifts << QStringLiteral("The object of \"%1\" lies %2 from half its large sprite's place; "
                                         "the painting goes there too.")
                              .arg(native(file), ZoomRenderer::describeShift(shift));
        } catch (const PictureError& error) {
            notOpened << QStringLiteral("\"%1\" cannot be used as its %2 sprite: %3")
                             .arg(native(file), zoomWord(zoom), error.reason());
        }
    }
    const bool every = notOpened.isEmpty();
    const bool wasEvery = m_session.paintsEveryZoom();
    if (every || wasEvery)
        setPaintsEveryZoom(every);
    QString message;
    if (every) {
        message = QStringLiteral("The smaller sprites of \"%1\" were opened with it, from the same export: "
                                 "its %2 sprite \"%3\" and its %4 sprite \"%5\".")
                      .arg(native(largeFile), zoomWord(opened[0].first), native(opened[0].second),
                           zoomWord(opened[1].first), native(opened[1].second));
        if (m_session.paintsEveryZoom())
            message += QStringLiteral(" Every zoom is painted, and saved into these files.");
        if (!shifts.isEmpty())
            message += QStringLiteral("\n\n") + shifts.join(QLatin1Char(' '));
    } else if (anyFound || wasEvery) {
        message = QStringLiteral("The large sprite \"%1\" alone is painted, without its medium and small "
                                 "sprites.\n\n%2")
                      .arg(native(largeFile), notOpened.join(QLatin1Char(' ')));
        for (const auto& [zoom, file] : opened)
            message +=
                QStringLiteral(" Its %1 sprite \"%2\" is left as it is.").arg(zoomWord(zoom), native(file));
        message += QStringLiteral("\n\nExport every zoom with The Sims Transmogrifier (\"All Zooms, One "
                                  "Channel\") and open the large sprite again to paint them all.");
    }
    if (!message.isEmpty())
        reportError(message);
}

void PaintingEditorWindow::useBuiltInSprite(int destinationIndex)
{
    m_session.useBuiltInSprite(destinationIndex);
    leaveObject(destinationIndex);
    showDestinations();
}

void PaintingEditorWindow::closeEvent(QCloseEvent* event)
{
    // Whatever goes wrong while asking or saving keeps the window and its painting.
    bool closes = false;
    m_registry.runAction(this, [this, &closes] { closes = mayClose(); });
    event->setAccepted(closes);
}

// The window holds the only copy of a painting not saved as it stands, so OK,
// Cancel and the close box ask first. Save goes through Save Painting, dialog
// and all, for each sprite not saved; one not written keeps the window, so the
// player never loses a painting believing it saved.
bool PaintingEditorWindow::mayClose()
{
    const std::vector<int> unsaved = unsavedDestinations();
    const auto& ask = m_registry.services().askToSave;
    if (unsaved.empty() || !ask)
        return true;
    SaveRequest request{QStringLiteral("Save the painting before closing?"),
                        QStringLiteral("The painting has not been saved since it was last changed. If you "
                                       "close without saving, it is lost."),
                        QStringLiteral("Close &Without Saving")};
    const auto spriteFiles =
        std::count_if(unsaved.begin(), unsaved.end(), [this](int d) { return !paintsIntoObject(d); });
    if (spriteFiles > 1)
        request.details += QStringLiteral(" Save asks for a file name for each of its two sprites.");
    else if (spriteFiles < qsizetype(unsaved.size()))
        request.details += QStringLiteral(" Save saves it into \"%1\".").arg(native(m_into->savedFileName()));
    switch (ask(this, request)) {
    case SaveAnswer::Save:
        return saveUnsaved(unsaved);
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::GoBack:
        break;
    }
    return false;
}

std::vector<int> PaintingEditorWindow::unsavedDestinations() const
{
    std::vector<int> unsaved;
    for (int d = 0; d < int(m_destinationBoxes.size()); ++d)
        if (m_session.unsaved(d))
            unsaved.push_back(d);
    return unsaved;
}

bool PaintingEditorWindow::hasUnsavedWork() const
{
    return !unsavedDestinations().empty();
}

QString PaintingEditorWindow::unsavedWorkName() const
{
    return QString::fromUtf8(record().ChooserCaption);
}

QString PaintingEditorWindow::unsavedWorkKind() const
{
    return QStringLiteral("painting");
}

bool PaintingEditorWindow::saveUnsavedWork()
{
    // The window comes to the front, so that the player sees which painting the
    // file dialogs are for.
    raise();
    activateWindow();
    bool saved = false;
    m_registry.runAction(this, [this, &saved] { saved = saveUnsaved(unsavedDestinations()); });
    return saved;
}

void PaintingEditorWindow::reportError(const QString& message)
{
    if (m_registry.services().showError)
        m_registry.services().showError(this, message);
}

bool PaintingEditorWindow::paintsIntoObject(int destinationIndex) const
{
    return m_intoFrames && m_intoFrames->paints(destinationIndex);
}

void PaintingEditorWindow::openObjectFile()
{
    m_objectDialog->FileName = QString();
    m_objectDialog->Filter = objectFilter;
    m_objectDialog->InitDir = rememberedFolder(objectFolderKey);
    m_objectDialog->DialogTitle = QStringLiteral("Open Object File");
    m_objectDialog->CancelError = false;
    m_objectDialog->ShowOpen();
    if (m_objectDialog->FileName.isEmpty())
        return; // cancelled
    rememberFolder(objectFolderKey, m_objectDialog->FileName);
    openObject(m_objectDialog->FileName);
}

// Everything is settled before the session changes: the archive's object, each
// box's frame, the player's word on a frame of another outline. Going back at
// any question leaves the painting as it was.
bool PaintingEditorWindow::openObject(const QString& fileName, QString archiveObject)
{
    std::optional<ObjectPainting> painting;
    try {
        QString member = archiveObject;
        if (member.isEmpty() && ObjectPainting::isArchive(fileName)) {
            const std::optional<QString> chosen =
                ObjectFiles::chooseArchiveObject(m_registry, this, fileName);
            if (!chosen)
                return false;
            member = *chosen;
        }
        painting = whileBusy([fileName, member] { return ObjectPainting::open(fileName, member); });
    } catch (const PictureError& error) {
        reportError(QStringLiteral("The object file \"%1\" cannot be opened.\n\n%2")
                        .arg(native(fileName), error.reason()));
        return false;
    }
    const QString objectName = QFileInfo(painting->savedFileName()).fileName();
    if (ObjectFrames::drawnLargeFrames(*painting).empty()) {
        reportError(
            QStringLiteral("The object file \"%1\" cannot be painted into.\n\nIts sprites draw nothing at "
                           "the large zoom.")
                .arg(native(fileName)));
        return false;
    }

    ObjectFrames frames(record(), *painting);
    for (int d = 0; d < int(m_destinationBoxes.size()); ++d) {
        const QString name = QString::fromUtf8(record().DestinationBoxes[size_t(d)].DefaultFileName);
        QString why = QStringLiteral("No sprite of \"%1\" is named \"%2\".")
                          .arg(ShownNames::printable(objectName), name);
        for (;;) {
            if (!frames.paints(d)) {
                const std::optional<ObjectFrame> chosen = chooseFrame(d, *painting, why);
                if (!chosen)
                    return false;
                frames.choose(d, *chosen, *painting);
            }
            const ObjectFrame large = *frames.frame(d, Zoom::Large);
            const QString frameName =
                ShownNames::printable(painting->object().fileName(large.sprite, large.frame));
            if (m_session.looksLikeItsSprite(d, painting->picture(large)) || mayUseUnlikeSprite(d, frameName))
                break;
            frames.release(d); // the player chooses again
            why = QStringLiteral("\"%1\" does not look like the sprite of %2.")
                      .arg(frameName, QString::fromUtf8(record().ChooserCaption));
        }
    }

    // Each box onto its large frame first, for the smaller frames to be
    // matched against it; without every zoom, the large ones alone.
    QStringList said;
    bool every = frames.everyZoom();
    for (int d = 0; d < int(m_destinationBoxes.size()); ++d)
        m_session.useSprite(d, {}, painting->picture(*frames.frame(d, Zoom::Large)));
    if (every) {
        try {
            for (int d = 0; d < int(m_destinationBoxes.size()); ++d)
                for (const Zoom zoom : {Zoom::Medium, Zoom::Small})
                    m_session.useSprite(d, {}, painting->picture(*frames.frame(d, zoom)), zoom);
        } catch (const PictureError& error) {
            every = false;
            for (int d = 0; d < int(m_destinationBoxes.size()); ++d)
                m_session.useSprite(d, {}, painting->picture(*frames.frame(d, Zoom::Large)));
            said << QStringLiteral("The large frames alone are painted: %1").arg(error.reason());
        }
    } else {
        said << QStringLiteral("The large frames alone are painted: the object holds no frame named %1.")
                    .arg(frames.missingSmaller().join(QStringLiteral(", ")));
    }
    m_into = std::move(painting);
    m_intoFrames = std::move(frames);
    m_session.setPaintsEveryZoom(every);
    for (int d = 0; d < int(m_destinationBoxes.size()); ++d)
        if (const QString mirrored = m_into->mirroredViews(*m_intoFrames->frame(d, Zoom::Large));
            !mirrored.isEmpty())
            said << ShownNames::printable(mirrored);
    showObjectNote();
    showEveryZoom();
    // Said when it changes what the player sees or gets; the note beneath the
    // painting keeps the mirrored views in sight.
    if (!said.isEmpty())
        reportError(QStringLiteral("The painting goes into \"%1\".\n\n%2")
                        .arg(objectName, said.join(QStringLiteral("\n\n"))));
    return true;
}

// The object's labels name another object's sprites than this painting's: the
// player points out the one the box paints, by its picture.
std::optional<PaintingEditorWindow::ObjectFrame>
PaintingEditorWindow::chooseFrame(int destinationIndex, const ObjectPainting& painting, const QString& why)
{
    const QString part = destinationPart(destinationIndex);
    return ObjectFiles::chooseFrame(m_registry, this, painting,
                                    QStringLiteral("%1 Which sprite does %2%3 go onto?")
                                        .arg(why, QString::fromUtf8(record().ChooserCaption),
                                             part.isEmpty() ? QString() : QStringLiteral(", ") + part));
}

void PaintingEditorWindow::leaveObject(int destinationIndex)
{
    if (!m_intoFrames)
        return;
    m_intoFrames->release(destinationIndex);
    if (!m_intoFrames->paintsAny()) {
        m_intoFrames.reset();
        m_into.reset();
    }
    showObjectNote();
}

void PaintingEditorWindow::showObjectNote()
{
    if (!m_into) {
        m_objectNote->hide();
        fitWindow();
        return;
    }
    QString note =
        m_into->fromArchive()
            ? QStringLiteral("Painting into \"%1\" of \"%2\": Save Painting saves it beside the archive.")
                  .arg(QFileInfo(m_into->savedFileName()).fileName(),
                       QFileInfo(m_into->fileName()).fileName())
            : QStringLiteral("Painting into \"%1\": Save Painting saves into it.")
                  .arg(QFileInfo(m_into->fileName()).fileName());
    for (int d = 0; d < int(m_destinationBoxes.size()); ++d)
        if (m_intoFrames->paints(d))
            if (const QString mirrored = m_into->mirroredViews(*m_intoFrames->frame(d, Zoom::Large));
                !mirrored.isEmpty())
                note += QLatin1Char(' ') + ShownNames::printable(mirrored);
    m_objectNote->setText(note);
    m_objectNote->setToolTip(native(m_into->savedFileName()));
    m_objectNote->show();
    fitWindow();
}

// The object is one file: every box that paints into it is saved with it.
// Replacing the game's own file is asked first, the original kept beside it.
bool PaintingEditorWindow::saveIntoObject()
{
    const QString target = m_into->savedFileName();
    const QString name = QFileInfo(target).fileName();
    Confirmation question;
    if (m_into->fromArchive()) {
        question.question = QStringLiteral("Save the painted object as \"%1\" beside \"%2\"?")
                                .arg(name, QFileInfo(m_into->fileName()).fileName());
        question.details =
            QStringLiteral("The game takes the loose file in place of the object in the archive, "
                           "which is left as it is.");
        if (QFileInfo::exists(target))
            question.details += QStringLiteral(" The \"%1\" there now is replaced.").arg(name);
    } else {
        const QString backup = name + QStringLiteral(".bak");
        question.question = QStringLiteral("Replace %1?").arg(name);
        question.details = QFileInfo::exists(target + QStringLiteral(".bak"))
                               ? QStringLiteral("The backup %1 made before is kept as it is.").arg(backup)
                               : QStringLiteral("The original is kept as %1.").arg(backup);
    }
    question.goOnText = QStringLiteral("&Save");
    question.backText = QStringLiteral("&Go Back");
    if (const auto& confirm = m_registry.services().confirm; confirm && !confirm(this, question))
        return false;
    try {
        m_into->paint(m_intoFrames->painted(m_session));
        m_into->save(target);
    } catch (const PictureError& error) {
        reportError(QStringLiteral("The painting could not be saved into \"%1\".\n\n%2")
                        .arg(native(target), error.reason()));
        return false;
    }
    for (int d = 0; d < int(m_destinationBoxes.size()); ++d)
        if (paintsIntoObject(d))
            m_session.markSaved(d);
    if (m_into->fromArchive())
        reportError(QStringLiteral("The painted object was saved as \"%1\", a loose file beside the archive, "
                                   "which is left as it was: the game takes the loose file in place of the "
                                   "archived one.")
                        .arg(native(target)));
    return true;
}
