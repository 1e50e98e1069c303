#include "ui/windows/MarkingBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

MarkingBox::MarkingBox(const QString& objectName, PictureImage image, QWidget* parent)
    : PictureBox(objectName, std::move(image), Border::Sunken, parent)
{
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
    const QPoint pixel = mapFromGlobal(global) - QPoint(sunkenBorderWidth, sunkenBorderWidth);
    const QPoint held(std::clamp(pixel.x(), 0, ScaleWidth() - 1),
                      std::clamp(pixel.y(), 0, ScaleHeight() - 1));
    if (inside)
        *inside = isVisible() && held == pixel;
    return held + m_origin;
}

void MarkingBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return PictureBox::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    m_pressed = true;
    emit cornerPressed(event->globalPosition().toPoint());
}

void MarkingBox::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed && (event->buttons() & Qt::LeftButton))
        emit cornerDragged(event->globalPosition().toPoint());
}

void MarkingBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressed && event->button() == Qt::LeftButton) {
        m_pressed = false;
        emit cornerDragged(event->globalPosition().toPoint());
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
    PictureBox::paintEvent(event);
    if (m_outline.isEmpty())
        return;
    QPainter painter(this);
    painter.translate(sunkenBorderWidth - m_origin.x(), sunkenBorderWidth - m_origin.y());
    painter.setClipRect(QRect(m_origin, QSize(ScaleWidth(), ScaleHeight())));
    // Dashes of two colours, seen on the key's yellow and on any picture.
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.drawPolygon(m_outline);
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
    painter.drawPolygon(m_outline);
    if (hasFocus()) {
        painter.setPen(QPen(Qt::red, 1));
        painter.drawRect(QRect(m_movingCorner - QPoint(1, 1), QSize(2, 2)));
    }
}
