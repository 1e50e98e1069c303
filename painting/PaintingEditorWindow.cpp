/*
 * Builds the editor window for any painting record and wires each button to one PaintingSession
 * operation. The window holds a source box with an Open Image button for each source, then a
 * destination box and a Save Painting button for each sprite, plus Create, Clear, OK and Cancel.
 * After an operation, the boxes it changed are redrawn from the session. Picture errors go to the
 * registry's showError service. One open dialog serves every source, while each destination has
 * its own save dialog.
 */
#include "PaintingEditorWindow.h"

#include "EditorLayout.h"

#include "platform/BusyWork.h"
#include "platform/Frame.h"
#include "platform/PictureBox.h"
#include "platform/PictureError.h"
#include "platform/PictureFormat.h"
#include "platform/WindowRegistry.h"
#include "platform/WindowStyle.h"
#include "templates/PaintingTemplate.h"
#include "templates/TemplateImages.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace {

// Every kind of picture the program reads, under the description players know.
QString openFilter()
{
    // The filter is the description, a bar, then every pattern from pictureFilePatterns() joined
    // by semicolons.
    return QStringLiteral("Image Files |") + pictureFilePatterns().join(QLatin1Char(';'));
}
const QString saveFilter = QStringLiteral("BMP (*.bmp)|*.bmp|");
const QString overlapNote = QStringLiteral(
    "NOTE:  Don't worry about the painting overlapping the yellow part of the sprite pictures.  When you "
    "import them into The Sims Transmogrifier, it will delete those excess parts that overlap the yellow.");

} // namespace

PaintingEditorWindow* PaintingEditorWindow::show(WindowRegistry& registry, const PaintingTemplate& record)
{
    return registry.show<PaintingEditorWindow>(QLatin1String(record.WindowName), [&registry, &record] {
        return new PaintingEditorWindow(registry, record);
    });
}

PaintingEditorWindow::PaintingEditorWindow(WindowRegistry& registry, const PaintingTemplate& record)
    : m_registry(registry), m_session(record),
      m_openDialog(std::make_unique<CommonDialog>(this, registry.services().promptForFile))
{
    using WindowStyle::button;
    WindowStyle::applyToWindow(this, QLatin1String(record.WindowName), record.clientSize,
                               record.hasWindowIcon ? TemplateImages::windowIcon() : QIcon());
    // There is one save dialog per destination, and savePainting picks it by the destination's
    // index.
    for (std::size_t i = 0; i < record.DestinationBoxes.size(); ++i)
        m_saveDialogs.push_back(std::make_unique<CommonDialog>(this, registry.services().promptForFile));

    QLabel* title = WindowStyle::label(
        this, QStringLiteral("Label1"),
        QStringLiteral("This Painting is known as: ") + QLatin1String(record.ObjectName), {8, 8, 473, 17});
    title->setWordWrap(false);
    title->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    // Controls are made in reading order, which is also their tab order.
    const EditorLayout layout = EditorLayout::of(record);
    Frame* load = WindowStyle::frame(this, QStringLiteral("Frame2"), QStringLiteral("Load an Image:"),
                                     layout.loadFrame);
    // EditorLayout must give a row for every source box. A row without a part gives the generic
    // accessible names "Picture to paint" and "Open Image".
    for (int i = 0; i < int(record.SourceBoxes.size()); ++i) {
        const EditorLayout::SourceRow& row = layout.sources[i];
        const QString part = row.part ? QLatin1String(row.part) : QString();
        auto* box = new PictureBox(QLatin1String(record.SourceBoxes[i].BoxName), m_session.source(i),
                                   PictureBox::Border::Sunken, load);
        box->move(row.box);
        box->setAccessibleName(part.isEmpty() ? QStringLiteral("Picture to paint")
                                              : QStringLiteral("Picture for the ") + part);
        m_sourceBoxes.push_back(box);
        QPushButton* open =
            button(load, QLatin1String(row.openButton), QStringLiteral("Open Image"), row.openGeometry);
        if (!part.isEmpty())
            open->setAccessibleName(QStringLiteral("Open Image for the ") + part);
        // i is captured by value, so each button opens the image for its own source.
        m_registry.connectAction(open, this, [this, i] { openImage(i); });
    }
    m_registry.connectAction(
        button(load, QStringLiteral("Command2"), QStringLiteral("Create Painting"), layout.createButton),
        this, [this] { createPainting(); });
    // The note appears only for two sprites at one slant, the two-tile case.
    if (record.ShowsOverlapNote)
        WindowStyle::label(load, QStringLiteral("Label2"), overlapNote, layout.overlapNote);

    Frame* painting =
        WindowStyle::frame(this, QStringLiteral("Frame3"), QStringLiteral("Painting:"), layout.paintingFrame);
    // All destination boxes are made before any save button, which keeps the tab order in reading
    // order.
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
        auto* box = new PictureBox(QLatin1String(record.DestinationBoxes[d].BoxName),
                                   m_session.destination(d), PictureBox::Border::Sunken, painting);
        box->move(layout.destinations[d].box);
        const QString part = destinationPart(d);
        box->setAccessibleName(part.isEmpty() ? QStringLiteral("Painting")
                                              : QStringLiteral("Painting, ") + part);
        m_destinationBoxes.push_back(box);
    }
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
        const EditorLayout::DestinationColumn& column = layout.destinations[d];
        QPushButton* save = button(painting, QLatin1String(column.saveButton),
                                   QStringLiteral("Save Painting"), column.saveGeometry);
        // Tiles read "Save Painting of tile 1", while views read "Save Painting of the first
        // view".
        if (const QString part = destinationPart(d); !part.isEmpty())
            save->setAccessibleName(QStringLiteral("Save Painting of ") +
                                    (record.ShowsOverlapNote ? part : QStringLiteral("the ") + part));
        m_registry.connectAction(save, this, [this, d] { savePainting(d); });
    }
    m_registry.connectAction(
        button(painting, QStringLiteral("Command6"), QStringLiteral("Clear Painting"), layout.clearButton),
        this, [this] { clearPainting(); });
    // OK and Cancel both only close the window. Only the save buttons write anything.
    m_registry.connectAction(
        button(painting, QStringLiteral("Command4"), QStringLiteral("OK"), layout.okButton), this,
        [this] { close(); });
    m_registry.connectAction(
        button(painting, QStringLiteral("Command5"), QStringLiteral("Cancel"), layout.cancelButton), this,
        [this] { close(); });
}

PaintingEditorWindow::~PaintingEditorWindow() = default;

// What a screen reader calls a destination box's sprite: tile 1 and tile 2 of a
// painting across two wall tiles, or the first and second view of one painting.
QString PaintingEditorWindow::destinationPart(int destinationIndex) const
{
    // A single sprite needs no part name. With two sprites, d = 1 is "tile 2" in the overlap case
    // and "second view" otherwise.
    if (record().DestinationBoxes.size() < 2)
        return {};
    if (record().ShowsOverlapNote)
        return QStringLiteral("tile %1").arg(destinationIndex + 1);
    return destinationIndex == 0 ? QStringLiteral("first view") : QStringLiteral("second view");
}

// Sources are redrawn from the session, not from the picture just read, so the boxes show what
// placePicture kept.
void PaintingEditorWindow::showSources()
{
    for (int i = 0; i < int(m_sourceBoxes.size()); ++i)
        m_sourceBoxes[i]->setImage(m_session.source(i));
}

void PaintingEditorWindow::showDestinations()
{
    for (int d = 0; d < int(m_destinationBoxes.size()); ++d)
        m_destinationBoxes[d]->setImage(m_session.destination(d));
}

void PaintingEditorWindow::openImage(int sourceIndex)
{
    // FileName is cleared first, so an empty name after ShowOpen means the user cancelled.
    // CancelError is not set here.
    m_openDialog->FileName = QString();
    m_openDialog->Filter = openFilter();
    m_openDialog->ShowOpen();
    const QString fileName = m_openDialog->FileName;
    if (fileName.isEmpty())
        return; // cancelled
    try {
        // A large photo may take a moment; the window goes on repainting meanwhile.
        const QImage picture =
            whileBusy([this, sourceIndex, fileName] { return m_session.readPicture(sourceIndex, fileName); });
        m_session.placePicture(sourceIndex, picture);
        showSources();
    } catch (const PictureError& error) {
        reportError(QStringLiteral("The picture \"%1\" cannot be opened.\n\n%2")
                        .arg(QDir::toNativeSeparators(fileName), error.reason()));
    }
}

// Creating touches only the destinations, so the sources are not redrawn.
void PaintingEditorWindow::createPainting()
{
    m_session.createPainting();
    showDestinations();
}

void PaintingEditorWindow::savePainting(int destinationIndex)
{
    CommonDialog& dialog = *m_saveDialogs[destinationIndex];
    // With CancelError set, a cancelled ShowSave throws DialogCancelled, and savePainting is never
    // reached.
    dialog.CancelError = true;
    // Each save offers the sprite's default file name from the record.
    dialog.FileName = QLatin1String(record().DestinationBoxes[destinationIndex].DefaultFileName);
    dialog.Filter = saveFilter;
    try {
        dialog.ShowSave();
        m_session.savePainting(destinationIndex, dialog.FileName);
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
    m_session.clearPainting();
    showDestinations();
}

// Without a showError service, an error goes unreported.
void PaintingEditorWindow::reportError(const QString& message)
{
    if (m_registry.services().showError)
        m_registry.services().showError(this, message);
}
