#include "ui/windows/MarkingBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

MarkingBox::MarkingBox(const QString& objectName, PictureImage image, int scale, QWidget* parent)
    : PictureBox(objectName, std::move(image), Border::Sunken, parent), m_scale(std::max(scale, 1))
{
    setFixedSize(QSize(ScaleWidth(), ScaleHeight()) * m_scale +
                 QSize(2 * sunkenBorderWidth, 2 * sunkenBorderWidth));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
}

void MarkingBox::setOutline(const QPolygon& outline, QPoint movingCorner)
{
    m_outline = outline;
    m_movingCorner = movingCorner;
    update();
}

QPoint MarkingBox::pixelAt(QPoint global, bool* inside) const
{
    const QPointF at =
        QPointF(mapFromGlobal(global) - QPoint(sunkenBorderWidth, sunkenBorderWidth)) / m_scale;
    const QPoint pixel(int(std::floor(at.x())), int(std::floor(at.y())));
    const QPoint held(std::clamp(pixel.x(), 0, ScaleWidth() - 1),
                      std::clamp(pixel.y(), 0, ScaleHeight() - 1));
    if (inside)
        *inside = isVisible() && held == pixel;
    return held + m_origin;
}

QPoint MarkingBox::positionOf(QPoint pixel) const
{
    return (pixel - m_origin) * m_scale + QPoint(sunkenBorderWidth, sunkenBorderWidth) +
           QPoint(m_scale / 2, m_scale / 2);
}

void MarkingBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return PictureBox::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    m_pressed = true;
    m_dragging = false;
    m_pressedAt = event->globalPosition().toPoint();
}

void MarkingBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->globalPosition().toPoint();
    // The platform's distance that tells a drag from a shaky click: a click
    // that marked a canvas of a pixel would lose the one marked before.
    if (!m_dragging) {
        if ((at - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        emit cornerPressed(m_pressedAt);
    }
    emit cornerDragged(at);
}

void MarkingBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressed && event->button() == Qt::LeftButton) {
        m_pressed = false;
        if (m_dragging)
            emit cornerDragged(event->globalPosition().toPoint());
        m_dragging = false;
    }
}

void MarkingBox::keyPressEvent(QKeyEvent* event)
{
    QPoint by;
    switch (event->key()) {
    case Qt::Key_Left:
        by = {-1, 0};
        break;
    case Qt::Key_Right:
        by = {1, 0};
        break;
    case Qt::Key_Up:
        by = {0, -1};
        break;
    case Qt::Key_Down:
        by = {0, 1};
        break;
    case Qt::Key_Space:
        emit cornerDropped();
        return;
    default:
        return PictureBox::keyPressEvent(event);
    }
    if (event->modifiers() & Qt::ShiftModifier)
        emit tileMoved(by);
    else
        emit cornerMoved(event->modifiers() & Qt::ControlModifier ? by * 10 : by);
}

void MarkingBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    painter.setClipRect(inside);
    // Each pixel a square of whole screen pixels, never blurred: the player
    // places a corner on one of them.
    painter.drawImage(QRect(inside.topLeft(), Image().size() * m_scale), Image());

    if (!m_outline.isEmpty()) {
        // Through the middle of the corner pixels, a screen pixel wide whatever
        // the scale.
        QPolygonF outline;
        for (const QPoint& corner : m_outline)
            outline << QPointF(inside.topLeft()) + (QPointF(corner - m_origin) + QPointF(0.5, 0.5)) * m_scale;
        // Dashes of two colours, seen on the key's yellow and on any picture.
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
        painter.drawPolygon(outline);
        painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
        painter.drawPolygon(outline);
    }
    if (!hasFocus())
        return;
    // Where the keys stand: a red square round the pixel.
    painter.setPen(QPen(Qt::red, 1));
    painter.drawRect(QRect(inside.topLeft() + (m_movingCorner - m_origin) * m_scale - QPoint(1, 1),
                           QSize(m_scale + 1, m_scale + 1)));
    // The same dotted mark as on the buttons and the editor's boxes, over the
    // box's sunken edge.
    painter.setClipping(false);
    painter.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(QPen(QColor(255, 255, 255), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}
