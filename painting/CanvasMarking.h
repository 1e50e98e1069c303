#pragma once

#include "painting/PaintingObject.h"
#include "painting/Zoom.h"

#include <QImage>
#include <QPoint>
#include <QPolygon>

#include <optional>

// The canvas of a wall object as the player marks it on the object's sprite:
// pressed at one corner of the picture and dragged to the opposite one. The
// sides stay vertical and the top and bottom follow the wall's slant, 27
// degrees rising to the right, or falling for a wall facing the other way. A
// canvas that runs onto a second wall tile goes on in that tile's sprite,
// placed by the tile's offset (64 pixels across and 32 down or up at the large
// zoom), moved further by the player where the game drew it otherwise.
class CanvasMarking
{
public:
    static constexpr QPoint tileOffset{64, 32};

    // The corners, in the first tile's pixels; the second is the one the mouse
    // and the arrow keys move. Until a first corner is placed, both stand in
    // the middle of the sprite, where the keyboard starts.
    void setFirstCorner(QPoint corner)
    {
        m_first = corner;
        m_firstPlaced = true;
    }
    void setSecondCorner(QPoint corner) { m_second = corner; }
    void moveSecondCorner(QPoint by) { m_second += by; }
    QPoint firstCorner() const { return m_first; }
    QPoint secondCorner() const { return m_second; }

    // The arrow keys: before the first corner is placed they move where it
    // will be, marking nothing; after, they move the opposite corner.
    void moveCursor(QPoint by);
    // Space: the first corner placed where the keys stand, the canvas marked
    // from there on.
    void placeFirstCorner() { setFirstCorner(m_second); }

    bool slopesDown() const { return m_slopesDown; }
    void setSlopesDown(bool down) { m_slopesDown = down; }
    float skewAngle() const { return m_slopesDown ? -27.0f : 27.0f; }

    bool hasSecondTile() const { return m_secondTile; }
    void setSecondTile(bool on) { m_secondTile = on; }
    // Where the second tile's pixel (0, 0) lies in the first tile's pixels.
    QPoint secondTileOrigin() const;
    QPoint secondTileCorrection() const { return m_correction; }
    void moveSecondTile(QPoint by) { m_correction += by; }

    // The placement the corners mark, in the first tile's pixels: nothing until
    // two corners at least a pixel apart each way are marked.
    std::optional<PaintingObject::Placement> placement() const;

    // The object the marking describes: one source box of the canvas's size,
    // and its placement on each tile's sprite.
    std::optional<PaintingObject> object(const QString& name, const QString& firstFile,
                                         const QString& secondFile = {}) const;

    // The four corners of the canvas in the first tile's pixels, for showing it.
    QPolygon outline() const;

    // The canvas proposed for a sprite, where its picture can be told from its
    // frame: the export of a clone of one of the objects the program knows,
    // its outline that object's within 2 pixels, has its picture where that
    // object's is. Nothing for any other object: its canvas is marked by hand.
    static std::optional<CanvasMarking> propose(const QImage& sprite);

private:
    static constexpr QPoint middle{zoomSpriteSize(Zoom::Large).width() / 2,
                                   zoomSpriteSize(Zoom::Large).height() / 2};

    QPoint m_first = middle;
    QPoint m_second = middle;
    bool m_firstPlaced = false;
    bool m_slopesDown = false;
    bool m_secondTile = false;
    QPoint m_correction;
};
