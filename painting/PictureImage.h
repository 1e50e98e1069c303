#pragma once

#include "painting/Colour.h"

#include <QImage>
#include <QSize>

// The persistent image of a picture box: a 32-bit RGB image the size of the box's
// client area that starts as the background picture and receives all drawing.
// Plain data with no widget, so the renderer and the tests work on it directly.
class PictureImage
{
public:
    PictureImage() = default;

    // AutoSize: the client area takes the size of the picture.
    explicit PictureImage(const QImage& picture);

    // A fixed client area; the picture is drawn unscaled at the top left over the
    // back colour, and whatever lies outside the client area is cut off.
    PictureImage(QSize clientSize, const QImage& picture, QRgb backColour);

    QSize clientSize() const { return m_image.size(); }
    int ScaleWidth() const { return m_image.width(); }
    int ScaleHeight() const { return m_image.height(); }

    // The pixel's colour as 0x00BBGGRR, or CLR_INVALID outside the image.
    OleColour GetPixel(int x, int y) const;

    // Replaces the one pixel nearest to (x, y): each coordinate goes to its nearest
    // whole pixel, halves rounding down the screen. Positions outside the image,
    // and the colour CLR_INVALID, leave the image as it is.
    void PSet(float x, float y, OleColour colour);

    // Discards everything drawn: the image is the background picture again.
    void Cls();

    // Stretches the whole picture over the client area, aspect ratio not kept.
    // Transparent parts show the back colour.
    void PaintPicture(const QImage& picture);

    const QImage& Image() const { return m_image; }
    const QImage& background() const { return m_background; }
    QRgb backColour() const { return m_backColour; }

private:
    QImage m_background; // the background picture composed onto the client area
    QImage m_image;
    QRgb m_backColour = qRgb(255, 255, 255);
};
