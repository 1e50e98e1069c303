#pragma once

#include "painting/Zoom.h"

#include <QImage>
#include <QRgb>

// The pure yellow of a sprite where its object is not: the outside tool deletes
// it on import, so nothing painted onto it reaches the game, and every check of
// what a sprite's object covers looks for it alone.
namespace SpriteKey {

inline constexpr QRgb colour = 0xFFFFFF00u;

// A pixel of the key, whatever its alpha byte says: BMP files carry none.
inline constexpr bool is(QRgb pixel)
{
    return (pixel | 0xFF000000u) == colour;
}

// A sprite of the zoom's size with no object on it yet.
inline QImage emptySprite(Zoom zoom = Zoom::Large)
{
    QImage empty(zoomSpriteSize(zoom), QImage::Format_RGB32);
    empty.fill(colour);
    return empty;
}

} // namespace SpriteKey
