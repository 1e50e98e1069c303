#pragma once

#include <QImage>
#include <QList>
#include <QPoint>

// A chooser thumbnail: the painting object, shrunk to fit, on a light blue tile
// with rounded corners inside a one-pixel dark blue ring.
QImage makeThumbnail(const QList<QImage>& sprites, const QList<QPoint>& offsets, QSize size, QRgb key);

inline constexpr QRgb thumbnailTile = 0xFF6BA6BDu; // 107, 166, 189
inline constexpr QRgb thumbnailRing = 0xFF000084u; // 0, 0, 132
inline constexpr QRgb chooserNavy = 0xFF000080u;   // the chooser's back colour, round the ring's corners
