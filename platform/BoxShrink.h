#pragma once

#include <QImage>

// The largest whole factor by which a picture of this size can shrink and still
// cover atLeast in both directions (1 when it cannot, or atLeast is empty).
int coverFactor(QSize size, QSize atLeast);

// The picture with each factor by factor block of pixels averaged into one
// (blocks at the right and bottom edges may be partial, so the result is
// width / factor rounded up by height / factor rounded up). Transparent pixels
// weigh nothing in a block's colour. Takes Format_RGB32, Format_ARGB32 and
// Format_ARGB32_Premultiplied and keeps the format; any other picture, or a
// factor below 2, comes back as it is.
QImage shrinkByBoxes(const QImage& image, int factor);
