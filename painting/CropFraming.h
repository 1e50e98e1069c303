#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>

class PicturePyramid;

// How a picture fills a source box with Crop to Fill: its proportions kept, the
// box filled, part of the picture cut off.
//
// At zoom 1 the picture is scaled by the larger of box width / picture width and
// box height / picture height, so that it just covers the box; zoom 4 shows a
// quarter of that width and height. The closest zoom shows the picture pixel
// for pixel: a face in a group photo can fill the box. The focus is the point of the picture, in
// fractions of its width and height, that stands at the centre of the box;
// near an edge it gives way, so the visible part never leaves the picture.
// Fractions, not pixels, so a crop means the same whatever the size a picture
// was decoded at.
struct CropFraming
{
    // The closest zoom: one pixel of the picture to one pixel of the box, never
    // less than filling it.
    static double maxZoom(QSize picture, QSize box);

    QPointF focus{0.5, 0.5};
    double zoom = 1.0;

    // The same framing with the focus and zoom pulled inside their limits.
    CropFraming limited(QSize picture, QSize box) const;

    // The part of the picture that shows, in whole pixels of the picture: its
    // size rounded, never empty, always inside the picture.
    QRect visibleRegion(QSize picture, QSize box) const;

    // Moved as when the picture is dragged by this many box pixels: dragging it
    // right brings its left part into view.
    CropFraming dragged(QSize picture, QSize box, QPointF boxPixels) const;

    // Zoomed by this factor about the centre of the box, within 1 and maxZoom.
    CropFraming zoomedBy(QSize picture, QSize box, double factor) const;
    // Zoomed about a point of the box, in box pixels from its top left: the
    // point of the picture there stays there, as under an image viewer's mouse
    // wheel, as far as the edges of the picture let it.
    CropFraming zoomedBy(QSize picture, QSize box, double factor, QPointF about) const;

    // The visible part, scaled smoothly to the box.
    QImage render(const QImage& picture, QSize box) const;
    QImage render(const PicturePyramid& picture, QSize box) const;

    bool operator==(const CropFraming&) const = default;
};
