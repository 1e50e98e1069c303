#pragma once

#include "ui/toolkit/PictureBox.h"

#include <QPolygon>

// A sprite box the player marks a canvas on, the sprite shown enlarged so that
// a corner can be put on the very pixel: a drag sets one corner where it began
// and moves the opposite one with the mouse; a click alone changes nothing
// (the drag must go a few pixels first), so that a stray click keeps the canvas
// marked. The arrow keys move that corner by a pixel (with Ctrl by ten; with
// Shift, the whole second tile instead); from the keyboard alone, Space sets
// the first corner where the moving one is. The canvas marked so far is
// outlined over the sprite, and the box shows when it has the keyboard. The
// mouse is told as a position on the screen, which the window makes a pixel of
// whichever tile lies under it: a drag that begins on the first tile may end on
// the second. The box's image's pixels stand for the first tile's from origin
// on (a second tile's lie further on).
class MarkingBox : public PictureBox
{
    Q_OBJECT
public:
    // scale: the screen pixels a sprite pixel takes each way.
    MarkingBox(const QString& objectName, PictureImage image, int scale, QWidget* parent);

    int scale() const { return m_scale; }
    // Where a pixel of the first tile stands in the box, in the box's own
    // coordinates: the middle of the screen pixels that show it.
    QPoint positionOf(QPoint pixel) const;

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
    int m_scale;
    QPoint m_origin;
    QPolygon m_outline;
    QPoint m_movingCorner;
    bool m_pressed = false;
    bool m_dragging = false; // past the few pixels that tell a drag from a click
    QPoint m_pressedAt;      // on the screen
};
