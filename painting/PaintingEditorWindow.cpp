#include "PaintingEditorWindow.h"

#include "SkewRenderer.h"

#include "platform/Frame.h"
#include "platform/ImageFiles.h"
#include "platform/PictureBox.h"
#include "platform/WindowRegistry.h"
#include "platform/WindowStyle.h"
#include "templates/PaintingTemplate.h"
#include "templates/TemplateImages.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace {

const QString openFilter = QStringLiteral("Image Files |*.bmp;*.gif;*.jpg;*.jpeg");
const QString saveFilter = QStringLiteral("BMP (*.bmp)|*.bmp|");
const QString overlapNote = QStringLiteral(
    "NOTE:  Don't worry about the painting overlapping the yellow part of the sprite pictures.  When you "
    "import "
    "them into The Sims Transmogrifier, it will delete those excess parts that overlap the yellow.");
constexpr QRgb sourceBackColour = 0xFFE0E0E0u; // light grey, hidden by the picture

} // namespace

PaintingEditorWindow* PaintingEditorWindow::show(WindowRegistry& registry, const PaintingTemplate& record)
{
    return registry.show<PaintingEditorWindow>(QLatin1String(record.WindowName), [&registry, &record] {
        return new PaintingEditorWindow(registry, record);
    });
}

PaintingEditorWindow::PaintingEditorWindow(WindowRegistry& registry, const PaintingTemplate& record)
    : m_registry(registry), m_record(record),
      m_openDialog(std::make_unique<CommonDialog>(this, registry.services().promptForFile))
{
    WindowStyle::applyToWindow(this, QLatin1String(record.WindowName), record.clientSize,
                               record.hasWindowIcon ? TemplateImages::windowIcon() : QIcon());
    for (std::size_t i = 0; i < record.DestinationBoxes.size(); ++i)
        m_saveDialogs.push_back(std::make_unique<CommonDialog>(this, registry.services().promptForFile));

    QLabel* title = WindowStyle::label(
        this, QStringLiteral("Label1"),
        QStringLiteral("This Painting is known as: ") + QLatin1String(record.ObjectName), {8, 8, 473, 17});
    title->setWordWrap(false);
    title->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    switch (record.Layout) {
    case LayoutKind::SingleFrame:
        buildSingleFrame();
        break;
    case LayoutKind::ThreeFrame:
        buildThreeFrame();
        break;
    case LayoutKind::TwoPart:
        buildTwoPart();
        break;
    }
}

PaintingEditorWindow::~PaintingEditorWindow() = default;

// What a screen reader calls a destination box's sprite: tile 1 and tile 2 of a
// painting across two wall tiles, or the first and second view of one painting.
QString PaintingEditorWindow::destinationPart(int destinationIndex) const
{
    if (m_record.DestinationBoxes.size() < 2)
        return {};
    if (m_record.ShowsOverlapNote)
        return QStringLiteral("tile %1").arg(destinationIndex + 1);
    return destinationIndex == 0 ? QStringLiteral("first view") : QStringLiteral("second view");
}

PictureBox* PaintingEditorWindow::addSourceBox(QWidget* parent, const char* boxName, QPoint at,
                                               const QString& part)
{
    const SourceBox* box = m_record.sourceBox(boxName);
    const QImage picture = TemplateImages::sourceImage(m_record);
    auto* source = new PictureBox(QLatin1String(boxName),
                                  PictureImage(QSize(box->Width, box->Height), picture, sourceBackColour),
                                  PictureBox::Border::Sunken, parent);
    source->move(at);
    source->setAccessibleName(part.isEmpty() ? QStringLiteral("Picture to paint")
                                             : QStringLiteral("Picture for the ") + part);
    m_boxes[QLatin1String(boxName)] = source;
    return source;
}

PictureBox* PaintingEditorWindow::addDestinationBox(QWidget* parent, int destinationIndex, QPoint at)
{
    const char* boxName = m_record.DestinationBoxes[destinationIndex].BoxName;
    auto* destination = new PictureBox(QLatin1String(boxName),
                                       PictureImage(TemplateImages::sprite(m_record, destinationIndex)),
                                       PictureBox::Border::Sunken, parent);
    destination->move(at);
    const QString part = destinationPart(destinationIndex);
    destination->setAccessibleName(part.isEmpty() ? QStringLiteral("Painting")
                                                  : QStringLiteral("Painting, ") + part);
    m_boxes[QLatin1String(boxName)] = destination;
    return destination;
}

void PaintingEditorWindow::addCommonButtons(QWidget* painting, const QRect& save, const QRect& clear,
                                            const QRect& ok, const QRect& cancel)
{
    using WindowStyle::button;
    const auto addSave = [&](const char* name, int destinationIndex, const QRect& geometry) {
        QPushButton* made = button(painting, QLatin1String(name), QStringLiteral("Save Painting"), geometry);
        const QString part = destinationPart(destinationIndex);
        if (!part.isEmpty())
            made->setAccessibleName(QStringLiteral("Save Painting of ") +
                                    (m_record.ShowsOverlapNote ? part : QStringLiteral("the ") + part));
        m_registry.connectAction(made, this, [this, destinationIndex] { savePainting(destinationIndex); });
    };
    addSave("Command3", 0, save);
    // The second sprite's Save Painting stands right of the first one and follows
    // it in the tab order.
    if (m_record.DestinationBoxes.size() > 1)
        addSave("Command7", 1, {152, 408, 137, 25});
    m_registry.connectAction(
        button(painting, QStringLiteral("Command6"), QStringLiteral("Clear Painting"), clear), this,
        [this] { clearPainting(); });
    m_registry.connectAction(button(painting, QStringLiteral("Command4"), QStringLiteral("OK"), ok), this,
                             [this] { close(); });
    m_registry.connectAction(button(painting, QStringLiteral("Command5"), QStringLiteral("Cancel"), cancel),
                             this, [this] { close(); });
}

Frame* PaintingEditorWindow::addLoadFrame(const QRect& geometry)
{
    return WindowStyle::frame(this, QStringLiteral("Frame2"), QStringLiteral("Load an Image:"), geometry);
}

void PaintingEditorWindow::addOpenButton(QWidget* load, const char* buttonName, const char* boxName,
                                         const QRect& geometry, const QString& part)
{
    const QString box = QLatin1String(boxName);
    QPushButton* made =
        WindowStyle::button(load, QLatin1String(buttonName), QStringLiteral("Open Image"), geometry);
    if (!part.isEmpty())
        made->setAccessibleName(QStringLiteral("Open Image for the ") + part);
    m_registry.connectAction(made, this, [this, box] { openImage(box); });
}

void PaintingEditorWindow::addCreateButton(QWidget* load, const QRect& geometry)
{
    m_registry.connectAction(
        WindowStyle::button(load, QStringLiteral("Command2"), QStringLiteral("Create Painting"), geometry),
        this, [this] { createPainting(); });
}

// The painting side of the one-sprite layouts.
void PaintingEditorWindow::addOneSpriteFrame()
{
    Frame* painting =
        WindowStyle::frame(this, QStringLiteral("Frame3"), QStringLiteral("Painting:"), {216, 32, 265, 409});
    addDestinationBox(painting, 0, {8, 16});
    addCommonButtons(painting, {152, 16, 105, 25}, {152, 48, 105, 25}, {152, 344, 105, 25},
                     {152, 376, 105, 25});
}

void PaintingEditorWindow::buildSingleFrame()
{
    Frame* load = addLoadFrame({8, 32, 201, 409});
    addSourceBox(load, "Picture2", {8, 16});
    addOpenButton(load, "Command1", "Picture2", {72, 16, 121, 25});
    addCreateButton(load, {72, 48, 121, 25});
    addOneSpriteFrame();
}

void PaintingEditorWindow::buildThreeFrame()
{
    Frame* load = addLoadFrame({8, 32, 201, 409});
    // Top to bottom in the order of the painting's three frames.
    const struct
    {
        const char* box;
        const char* button;
        int top;
        const char* part;
    } rows[] = {{"Picture3", "Command7", 16, "top frame"},
                {"Picture2", "Command1", 72, "middle frame"},
                {"Picture4", "Command8", 128, "bottom frame"}};
    for (const auto& row : rows) {
        addSourceBox(load, row.box, {8, row.top}, QLatin1String(row.part));
        addOpenButton(load, row.button, row.box, {56, row.top, 137, 25}, QLatin1String(row.part));
    }
    addCreateButton(load, {8, 184, 185, 25});
    addOneSpriteFrame();
}

void PaintingEditorWindow::buildTwoPart()
{
    const int top = m_record.buttonTop;
    Frame* load = addLoadFrame({8, 32, 171, 473});
    addSourceBox(load, "Picture2", {m_record.sourceBoxLeft, 16});
    addOpenButton(load, "Command1", "Picture2", {8, top, 153, 25});
    addCreateButton(load, {8, top + 32, 153, 25});
    if (m_record.ShowsOverlapNote)
        WindowStyle::label(load, QStringLiteral("Label2"), overlapNote, {8, top + 72, 153, 97});

    Frame* painting =
        WindowStyle::frame(this, QStringLiteral("Frame3"), QStringLiteral("Painting:"), {184, 32, 299, 473});
    addDestinationBox(painting, 0, {8, 16});
    addDestinationBox(painting, 1, {152, 16});
    addCommonButtons(painting, {8, 408, 137, 25}, {8, 440, 89, 25}, {104, 440, 89, 25}, {200, 440, 89, 25});
}

void PaintingEditorWindow::SkewPicBox(PictureBox& Source, PictureBox& Destination, float SkewAngle,
                                      qint32 SourceX, qint32 SourceY, qint32 SourceWidth, qint32 SourceHeight,
                                      qint32 DestinationX, qint32 DestinationY)
{
    ::SkewPicBox(Source.image(), Destination.mutableImage(), SkewAngle, SourceX, SourceY, SourceWidth,
                 SourceHeight, DestinationX, DestinationY);
    Destination.imageChanged();
}

void PaintingEditorWindow::openImage(const QString& sourceBox)
{
    PictureBox* box = m_boxes.value(sourceBox);
    m_openDialog->FileName = QString();
    m_openDialog->Filter = openFilter;
    m_openDialog->ShowOpen();
    const QString fileName = m_openDialog->FileName;
    if (fileName.isEmpty())
        return; // cancelled
    try {
        box->PaintPicture(LoadPicture(fileName, QSize(box->ScaleWidth(), box->ScaleHeight())));
    } catch (const PictureError& error) {
        reportError(QStringLiteral("The picture \"%1\" cannot be opened.\n\n%2")
                        .arg(QDir::toNativeSeparators(fileName), error.reason()));
    }
}

void PaintingEditorWindow::createPainting()
{
    for (const SkewPlacement& p : m_record.Placements)
        SkewPicBox(*m_boxes.value(QLatin1String(p.Source)), *m_boxes.value(QLatin1String(p.Destination)),
                   p.SkewAngle, p.SourceX, p.SourceY, p.SourceWidth, p.SourceHeight, p.DestinationX,
                   p.DestinationY);
}

void PaintingEditorWindow::savePainting(int destinationIndex)
{
    const DestinationBox& destination = m_record.DestinationBoxes[destinationIndex];
    CommonDialog& dialog = *m_saveDialogs[destinationIndex];
    dialog.CancelError = true;
    dialog.FileName = QLatin1String(destination.DefaultFileName);
    dialog.Filter = saveFilter;
    try {
        dialog.ShowSave();
        SavePicture(m_boxes.value(QLatin1String(destination.BoxName))->Image(), dialog.FileName);
    } catch (const DialogCancelled&) {
        // A cancelled save writes nothing and says nothing.
    } catch (const PictureError& error) {
        // Saying nothing here would let the user close the window believing the
        // painting was saved.
        reportError(QStringLiteral("The painting could not be saved as \"%1\".\n\n%2")
                        .arg(QDir::toNativeSeparators(dialog.FileName), error.reason()));
    }
}

void PaintingEditorWindow::clearPainting()
{
    for (const DestinationBox& destination : m_record.DestinationBoxes)
        m_boxes.value(QLatin1String(destination.BoxName))->Cls();
}

void PaintingEditorWindow::reportError(const QString& message)
{
    if (m_registry.services().showError)
        m_registry.services().showError(this, message);
}
