/*
 * Works out Crop to Fill framings in fractions of the picture. Each operation first pulls zoom and
 * focus inside their limits with limited, turns box pixels into picture fractions through the
 * scale from scaleOf, and limits the result again, so the visible span always stays inside the
 * picture. visibleRegion turns a limited framing into whole picture pixels, and both render
 * overloads draw only that region at the box's size. With an empty picture or box, limited gives
 * zoom 1 at the centre, dragged returns the framing unchanged, and visibleRegion an empty
 * rectangle.
 */
#include "painting/CropFraming.h"

#include "painting/PicturePyramid.h"

#include <algorithm>
#include <cmath>

namespace {

// How many box pixels one pixel of the picture covers.
double scaleOf(QSize picture, QSize box, double zoom)
{
    // Example: a picture of 400 by 300 in a 100 by 100 box gives max(0.25, 0.333) = 1/3 times the
    // zoom, so at zoom 1 the picture's 300 pixels of height just fill the box's 100.
    return std::max(double(box.width()) / picture.width(), double(box.height()) / picture.height()) * zoom;
}

// A fraction of the picture's side, kept where the visible span (also a fraction)
// lies wholly inside it.
double limitedFraction(double fraction, double span)
{
    if (!std::isfinite(fraction))
        fraction = 0.5;
    // With a span of 0.4, the focus stays between 0.2 and 0.8. The span is capped at 1 so the low
    // bound never passes the high one, which std::clamp needs; a side that shows whole pins the
    // focus to 0.5.
    const double half = std::min(span, 1.0) / 2;
    return std::clamp(fraction, half, 1.0 - half);
}

} // namespace

double CropFraming::maxZoom(QSize picture, QSize box)
{
    if (picture.isEmpty() || box.isEmpty())
        return 1.0;
    // In the 400 by 300 example the scale at zoom 1 is 1/3, so zoom 3 shows one picture pixel per
    // box pixel. A picture smaller than the box is already past that and gets 1.
    return std::max(1.0, 1.0 / scaleOf(picture, box, 1.0));
}

CropFraming CropFraming::limited(QSize picture, QSize box) const
{
    CropFraming out;
    // The zoom is settled first because the scale, and so the focus limits below, depend on it. A
    // NaN or infinite zoom goes back to 1.
    out.zoom = std::isfinite(zoom) ? std::clamp(zoom, 1.0, maxZoom(picture, box)) : 1.0;
    if (picture.isEmpty() || box.isEmpty())
        return out;
    const double scale = scaleOf(picture, box, out.zoom);
    // box / scale is the visible length in picture pixels, and dividing by the picture's side
    // makes it a fraction. In the example at zoom 1, the width span is 300 / 400 = 0.75, so
    // focus.x is kept within 0.375 and 0.625; the height span is 1, so focus.y is pinned to 0.5.
    out.focus = {limitedFraction(focus.x(), box.width() / scale / picture.width()),
                 limitedFraction(focus.y(), box.height() / scale / picture.height())};
    return out;
}

QRect CropFraming::visibleRegion(QSize picture, QSize box) const
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
    const CropFraming framing = limited(picture, box);
    const double scale = scaleOf(picture, box, framing.zoom);
    const auto span = [](double visible, int side, double centre) {
        const int length = std::clamp(int(std::lround(visible)), 1, side);
        // The start is clamped so that start + length never passes the side. Example: 300 visible
        // of 400 around centre 200 starts at 50.
        const int start = std::clamp(int(std::lround(centre - visible / 2)), 0, side - length);
        return std::pair{start, length};
    };
    const auto [left, width] =
        span(box.width() / scale, picture.width(), framing.focus.x() * picture.width());
    const auto [top, height] =
        span(box.height() / scale, picture.height(), framing.focus.y() * picture.height());
    return {left, top, width, height};
}

CropFraming CropFraming::dragged(QSize picture, QSize box, QPointF boxPixels) const
{
    if (picture.isEmpty() || box.isEmpty())
        return *this;
    const CropFraming framing = limited(picture, box);
    const double scale = scaleOf(picture, box, framing.zoom);
    CropFraming moved = framing;
    // The drag is subtracted: moving the picture right brings a point further left to the centre.
    // Example: 30 box pixels at scale 1/3 is 90 picture pixels, or 0.225 of 400, so the focus goes
    // from 0.5 to 0.275 and is then limited to 0.375.
    moved.focus -= QPointF(boxPixels.x() / scale / picture.width(), boxPixels.y() / scale / picture.height());
    return moved.limited(picture, box);
}

CropFraming CropFraming::zoomedBy(QSize picture, QSize box, double factor) const
{
    return zoomedBy(picture, box, factor, QPointF(box.width() / 2.0, box.height() / 2.0));
}

CropFraming CropFraming::zoomedBy(QSize picture, QSize box, double factor, QPointF about) const
{
    const CropFraming before = limited(picture, box);
    CropFraming zoomed = before;
    zoomed.zoom *= factor;
    zoomed = zoomed.limited(picture, box);
    if (picture.isEmpty() || box.isEmpty())
        return zoomed;
    // The picture's point under `about` lies (about - middle) / scale from the
    // focus, before and after: the focus moves by the difference.
    const QPointF fromMiddle = about - QPointF(box.width() / 2.0, box.height() / 2.0);
    // These are picture pixels per box pixel, before minus after. Example: going from scale 1/3 to
    // 2/3 gives 3 − 1.5 = 1.5, so a point 50 box pixels right of the middle moves the focus 75
    // picture pixels right.
    const double shrink = 1 / scaleOf(picture, box, before.zoom) - 1 / scaleOf(picture, box, zoomed.zoom);
    zoomed.focus +=
        QPointF(fromMiddle.x() * shrink / picture.width(), fromMiddle.y() * shrink / picture.height());
    return zoomed.limited(picture, box);
}

QImage CropFraming::render(const QImage& picture, QSize box) const
{
    const QRect region = visibleRegion(picture.size(), box);
    if (region.isEmpty())
        return {};
    // The region keeps the box's proportions up to whole-pixel rounding, so ignoring the aspect
    // ratio fills the box without visible stretching.
    return picture.copy(region).scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage CropFraming::render(const PicturePyramid& picture, QSize box) const
{
    // The region is worked out on the size the pyramid reports, with the same limits as the QImage
    // overload.
    return picture.render(visibleRegion(picture.size(), box), box);
}
