#pragma once

#include "painting/PaintingTemplate.h"
#include "painting/PictureImage.h"
#include "painting/Zoom.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

// How a placement of the large sprite paints the smaller zooms. The game draws
// the medium and small sprites itself, each half the one before: a painting's
// canvas there is its large canvas halved, moved by however far the game put
// the object from half its large place (the shift).
//
// The canvas at a zoom is every pixel whose square of large pixels (2 by 2 at
// medium, 4 by 4 at small) holds a pixel of the large canvas. A pixel that is
// part canvas and part frame is painted whole, in the picture's colour alone:
// nothing of the old picture is left to show, and nothing of the frame or the
// yellow key is mixed into the new one. Each canvas pixel takes the pixel of
// the zoom's own source picture (the photo fitted into the source box made as
// many times smaller, each side rounded up) from which the middle of its large
// canvas pixels is read: the photo is sampled once at the zoom's size, never
// shrunk twice.
namespace ZoomRenderer {

// Paints the placement onto the zoom's sprite. source is the zoom's source
// picture; largeSource the size of the large source box the placement reads.
// At Zoom::Large it is SkewPicBox itself.
void paint(const PictureImage& source, QSize largeSource, PictureImage& sprite,
           const SkewPlacement& placement, Zoom zoom, QPoint shift = {});

// How far the object of a smaller zoom's sprite lies from half (a quarter) of its
// place in the large sprite of the same export: the shift at which the large
// sprite, shrunk, matches the smaller one best, of those that line up the two
// objects' outlines (the boxes around them), however far that is. Nothing when
// the two are of the wrong sizes, their objects of sizes no shift lines up, or
// matching at no shift: then they are not the same object's sprites.
std::optional<QPoint> findShift(const QImage& large, const QImage& small, Zoom zoom);

// A shift in words: "1 pixel left and 2 up".
QString describeShift(QPoint shift);

} // namespace ZoomRenderer
