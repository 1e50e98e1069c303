#include "ui/windows/EditorBox.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <cmath>

namespace {

// One notch of a mouse wheel zooms by a quarter; eight notches go from filling
// the box to the closest zoom.
constexpr double zoomPerNotch = 1.189207115; // the eighth root of 4

QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

} // namespace

EditorBox::EditorBox(const QString& objectName, PictureImage image, QWidget* parent)
    : PictureBox(objectName, std::move(image), Border::Sunken, parent)
{
    // Reached with Tab, so that its menu key and arrow keys work without a mouse.
    setFocusPolicy(Qt::StrongFocus);
}

void EditorBox::setCropping(bool cropping)
{
    // The window says so again each time it redraws the box, and it redraws at
    // every step of a drag: only a change of fit may end a drag.
    if (cropping == m_cropping)
        return;
    m_cropping = cropping;
    m_dragging = false;
    setCursor(cropping ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void EditorBox::setAcceptedDrops(bool files, bool pictures)
{
    m_takesFiles = files;
    m_takesPictures = pictures;
    setAcceptDrops(files || pictures);
}

void EditorBox::contextMenuEvent(QContextMenuEvent* event)
{
    // From the menu key the menu opens in the middle of the box.
    const QPoint at =
        event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(rect().center()) : event->globalPos();
    emit menuRequested(at);
    event->accept();
}

void EditorBox::mousePressEvent(QMouseEvent* event)
{
    if (m_cropping && event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragFrom = event->position();
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    PictureBox::mousePressEvent(event);
}

void EditorBox::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        const QPointF moved = event->position() - m_dragFrom;
        m_dragFrom = event->position();
        if (!moved.isNull())
            emit dragged(moved);
        event->accept();
        return;
    }
    PictureBox::mouseMoveEvent(event);
}

void EditorBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        setCursor(Qt::OpenHandCursor);
        event->accept();
        return;
    }
    PictureBox::mouseReleaseEvent(event);
}

void EditorBox::wheelEvent(QWheelEvent* event)
{
    const int eighths = event->angleDelta().y(); // 120 to a notch
    if (!m_cropping || eighths == 0) {
        event->ignore();
        return;
    }
    // About the point under the mouse, as an image viewer zooms: what the
    // player points at stays where it is.
    emit zoomed(std::pow(zoomPerNotch, eighths / 120.0),
                event->position() - QPointF(contentsRect().topLeft()));
    event->accept();
}

void EditorBox::keyPressEvent(QKeyEvent* event)
{
    // Shift+F10 opens the menu as the menu key does: many laptops have no menu key.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        emit menuRequested(mapToGlobal(rect().center()));
        event->accept();
        return;
    }
    if (!m_cropping) {
        PictureBox::keyPressEvent(event);
        return;
    }
    // The arrow keys move the picture as a drag does, the way they point: a pixel,
    // ten with Shift. Plus and minus zoom as a notch of the wheel does.
    const double step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    // The keys have no point to zoom about but the picture's middle.
    const QPointF middle(contentsRect().width() / 2.0, contentsRect().height() / 2.0);
    switch (event->key()) {
    case Qt::Key_Left:
        emit dragged({-step, 0});
        break;
    case Qt::Key_Right:
        emit dragged({step, 0});
        break;
    case Qt::Key_Up:
        emit dragged({0, -step});
        break;
    case Qt::Key_Down:
        emit dragged({0, step});
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: // the plus sign's key without Shift
        emit zoomed(zoomPerNotch, middle);
        break;
    case Qt::Key_Minus:
        emit zoomed(1 / zoomPerNotch, middle);
        break;
    default:
        PictureBox::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool EditorBox::takes(const QMimeData* mime) const
{
    return (m_takesFiles && !localFiles(mime).isEmpty()) || (m_takesPictures && mime->hasImage());
}

// A file manager deletes the file it was asked to move once the drop is taken,
// and the box only reads what it is given: it takes a copy, whatever the source
// proposes, or nothing.
bool EditorBox::acceptAsCopy(QDropEvent* event) const
{
    if (!(event->possibleActions() & Qt::CopyAction) || !takes(event->mimeData())) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void EditorBox::dragEnterEvent(QDragEnterEvent* event)
{
    acceptAsCopy(event);
}

void EditorBox::dragMoveEvent(QDragMoveEvent* event)
{
    acceptAsCopy(event); // the source asks again as the keys held change
}

void EditorBox::dropEvent(QDropEvent* event)
{
    if (!acceptAsCopy(event))
        return;
    const QMimeData* mime = event->mimeData();
    if (const QStringList files = localFiles(mime); m_takesFiles && !files.isEmpty())
        emit filesDropped(files);
    else
        emit pictureDropped(qvariant_cast<QImage>(mime->imageData()));
}

void EditorBox::paintEvent(QPaintEvent* event)
{
    PictureBox::paintEvent(event);
    if (!hasFocus())
        return;
    // The same dotted mark as on the buttons, over the box's sunken edge.
    QPainter painter(this);
    painter.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(QPen(QColor(255, 255, 255), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}
