/*
 * Derives a medium or small zoom sprite from the large drawing. A first pass shrinks the mask and
 * colours block by block. The paintings are then rendered onto that shrunk canvas with
 * ZoomRenderer. A final pass copies the painted colours back only where the shrunk mask marks
 * object.
 */
#include "tools/assetgen/ZoomSprites.h"

#include "painting/PictureImage.h"
#include "painting/ZoomRenderer.h"

SpriteDrawing drawAtZoom(const PaintingTemplate& record, const SpriteDesign& design,
                         const SpriteDrawing& large, const std::map<QString, QImage>& sourceForBox, Zoom zoom)
{
    // Each output pixel covers an f by f block of the large drawing, so large must be at least
    // size times f in each direction.
    const int f = zoomFactor(zoom);
    const QSize size = zoomSpriteSize(zoom);
    SpriteDrawing out;
    out.rgb = QImage(size, QImage::Format_RGB32);
    out.mask = QImage(size, QImage::Format_Indexed8);
    out.mask.setColorCount(2);
    for (int Y = 0; Y < size.height(); ++Y)
        for (int X = 0; X < size.width(); ++X) {
            // Only masked-in large pixels are summed, so the background key colour never bleeds
            // into the average.
            int r = 0, g = 0, b = 0, object = 0;
            for (int y = Y * f; y < (Y + 1) * f; ++y)
                for (int x = X * f; x < (X + 1) * f; ++x) {
                    if (!large.mask.pixelIndex(x, y))
                        continue;
                    const QRgb c = large.rgb.pixel(x, y);
                    r += qRed(c), g += qGreen(c), b += qBlue(c);
                    ++object;
                }
            // The half-or-more rule: with f = 2, 2 of 4 pixels are enough, and with f = 3, 5 of 9
            // are needed, because 4 * 2 < 9.
            const bool isObject = object * 2 >= f * f;
            out.mask.setPixel(X, Y, isObject ? 1 : 0);
            // The average is truncated by integer division. object is non-zero whenever isObject
            // is true, because f is at least 1.
            out.rgb.setPixel(X, Y, isObject ? qRgb(r / object, g / object, b / object) : SpriteKey::colour);
        }

    // The paintings, painted onto the canvas as the program paints the zoom.
    PictureImage painted(out.rgb);
    for (const FrameDesign& frame : design.frames) {
        // Each frame names its placement by index into the record's placements. The placement
        // names the source box whose image it shows.
        const SkewPlacement& placement = record.Placements[size_t(frame.placement)];
        const SourceBox* box = record.sourceBox(placement.Source);
        const QSize largeBox(box->Width, box->Height);
        // std::map::at throws std::out_of_range when no image was given for the box.
        const QImage& source = sourceForBox.at(QLatin1String(placement.Source));
        const PictureImage smaller(
            source.scaled(atZoom(largeBox, zoom), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        ZoomRenderer::paint(smaller, largeBox, painted, placement, zoom);
    }
    // Paint that falls outside the shrunk object is dropped. Key pixels keep SpriteKey::colour.
    for (int Y = 0; Y < size.height(); ++Y)
        for (int X = 0; X < size.width(); ++X)
            if (out.mask.pixelIndex(X, Y))
                out.rgb.setPixel(X, Y, painted.Image().pixel(X, Y));
    return out;
}
