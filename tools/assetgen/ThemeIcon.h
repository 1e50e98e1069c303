#pragma once

#include <QImage>
#include <QList>

// The program's icon for desktop menus, at the sizes of the freedesktop icon
// theme. The art exists twice, at 32 and at 16 pixels; every other size shows
// one of the two enlarged by a whole number (each art pixel a square of equal
// pixels, no blending), the larger picture winning, and centred on a transparent
// square where no whole enlargement fills it.
namespace ThemeIcon {

// 16, 22, 24, 32, 48, 64, 128 and 256: where desktops look first.
QList<int> sizes();

// The icon at one size, ARGB with fully transparent or fully opaque pixels.
QImage draw(int size);

// The same as indices into the standard 16-colour palette, -1 where it is
// transparent: what an icon file of 4-bit images holds.
QList<QList<int>> indices(int size);

// Which art is drawn at a size and how much it is enlarged.
struct Layout
{
    int artSize; // 16 or 32
    int factor;  // each art pixel becomes factor by factor pixels
    int margin;  // transparent pixels left of and above the art
};
Layout layoutFor(int size);

} // namespace ThemeIcon
