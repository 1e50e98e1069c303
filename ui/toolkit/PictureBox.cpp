/*
 * Wraps a PictureImage in a frame: each drawing call goes to the image and then asks for a
 * repaint, and paintEvent draws the image inside the contents rectangle.
 */
#include "ui/toolkit/PictureBox.h"

#include <QPainter>

PictureBox::PictureBox(const QString& objectName, PictureImage image, Border border, QWidget* parent)
    : QFrame(parent), m_image(std::move(image))
{
    setObjectName(objectName);
    if (border == Border::Sunken) {
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        setLineWidth(sunkenBorderWidth);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    const int frame = border == Border::Sunken ? sunkenBorderWidth : 0;
    // The size is fixed at the image's client size plus the border on each side: a 100×80 image
    // with the sunken border gives 104×84.
    setFixedSize(m_image.clientSize() + QSize(2 * frame, 2 * frame));
}

void PictureBox::setImage(const PictureImage& image)
{
    m_image = image;
    update();
}

void PictureBox::PSet(float x, float y, OleColour colour)
{
    m_image.PSet(x, y, colour);
    update();
}

void PictureBox::Cls()
{
    m_image.Cls();
    update();
}

void PictureBox::PaintPicture(const QImage& picture)
{
    m_image.PaintPicture(picture);
    update();
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft(), m_image.Image());
}
