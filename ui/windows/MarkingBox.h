#pragma once

#include "ui/toolkit/PictureBox.h"

#include <QPolygon>

// A sprite box the player marks a canvas on: pressing the mouse sets one
// corner, dragging moves the opposite one, the arrow keys move that corner by
// a pixel (with Ctrl by ten; with Shift, the whole second tile instead). From
// the keyboard alone, Space sets the first corner where the moving one is. The canvas marked so far
// is outlined over the sprite. The mouse is told as a position on the screen,
// which the window makes a pixel of whichever tile lies under it: a drag that
// begins on the first tile may end on the second. The box's image's pixels
// stand for the first tile's from origin on (a second tile's lie further on).
class MarkingBox : public PictureBox
{
    Q_OBJECT
public:
    MarkingBox(const QString& objectName, PictureImage image, QWidget* parent);

    void setOrigin(QPoint origin) { m_origin = origin; }
    // The canvas to outline, and the corner the arrow keys move, in the first
    // tile's pixels.
    void setOutline(const QPolygon& outline, QPoint movingCorner);

    // The first tile's pixel a position on the screen stands for in this box,
    // and whether the box holds it.
    QPoint pixelAt(QPoint global, bool* inside = nullptr) const;

signals:
    void cornerPressed(QPoint global);
    void cornerDragged(QPoint global);
    void cornerMoved(QPoint by);
    void cornerDropped();
    void tileMoved(QPoint by);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint m_origin;
    QPolygon m_outline;
    QPoint m_movingCorner;
    bool m_pressed = false;
};
