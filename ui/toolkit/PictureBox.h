#pragma once

#include "painting/PictureImage.h"

#include <QFrame>

// A picture box: shows its persistent image inside an optional 2-pixel sunken
// border. The image logic lives in PictureImage; every drawing operation made
// through the box repaints it.
class PictureBox : public QFrame
{
    Q_OBJECT
public:
    enum class Border
    {
        None,
        Sunken
    };

    PictureBox(const QString& objectName, PictureImage image, Border border, QWidget* parent = nullptr);

    const PictureImage& image() const { return m_image; }
    // Shows another persistent image, as when the picture the box shows was
    // changed elsewhere.
    void setImage(const PictureImage& image);

    int ScaleWidth() const { return m_image.ScaleWidth(); }
    int ScaleHeight() const { return m_image.ScaleHeight(); }
    OleColour GetPixel(int x, int y) const { return m_image.GetPixel(x, y); }
    void PSet(float x, float y, OleColour colour);
    void Cls();
    void PaintPicture(const QImage& picture);
    const QImage& Image() const { return m_image.Image(); }

    static constexpr int sunkenBorderWidth = 2;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PictureImage m_image;
};
