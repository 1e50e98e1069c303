#include "painting/PictureImage.h"

#include <QPainter>

#include <cmath>

namespace {

QImage composeBackground(QSize clientSize, const QImage& picture, QRgb backColour)
{
    // An opaque picture that fills the client area is the background as it is;
    // a painter is needed only to compose the rest over the back colour.
    if (picture.size() == clientSize && !picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage canvas(clientSize, QImage::Format_RGB32);
    canvas.fill(backColour);
    if (!picture.isNull()) {
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(0, 0, picture);
    }
    return canvas;
}

// The nearest whole pixel, or nothing when the position lies outside [0, limit).
// Works in double so that no float, however large or NaN, reaches an int cast.
bool nearestPixel(float position, int limit, int& pixel)
{
    const double nearest = std::floor(double(position) + 0.5);
    if (!(nearest >= 0.0 && nearest < double(limit)))
        return false;
    pixel = int(nearest);
    return true;
}

} // namespace

PictureImage::PictureImage(const QImage& picture) : PictureImage(picture.size(), picture, qRgb(255, 255, 255))
{}

PictureImage::PictureImage(QSize clientSize, const QImage& picture, QRgb backColour)
    : m_background(composeBackground(clientSize, picture, backColour)), m_image(m_background),
      m_backColour(backColour)
{}

OleColour PictureImage::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
        return CLR_INVALID;
    return toOleColour(reinterpret_cast<const QRgb*>(m_image.constScanLine(y))[x]);
}

void PictureImage::PSet(float x, float y, OleColour colour)
{
    int column = 0;
    int row = 0;
    if (colour == CLR_INVALID || !nearestPixel(x, m_image.width(), column) ||
        !nearestPixel(y, m_image.height(), row))
        return;
    reinterpret_cast<QRgb*>(m_image.scanLine(row))[column] = fromOleColour(colour);
}

void PictureImage::Cls()
{
    m_image = m_background;
}

void PictureImage::PaintPicture(const QImage& picture)
{
    if (picture.isNull() || m_image.isNull())
        return;
    // Qt's smooth scaling averages whole areas when it shrinks, so a large photo
    // keeps its colours instead of turning into a sample of scattered pixels.
    const QImage stretched = picture.scaled(m_image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!stretched.hasAlphaChannel()) {
        m_image = stretched.convertToFormat(QImage::Format_RGB32);
        return;
    }
    m_image.fill(m_backColour);
    QPainter painter(&m_image);
    painter.drawImage(0, 0, stretched);
}
