/*
 * Draws one painting object into a 136 by 384 sprite. First the template's placements shear source
 * images onto a key-coloured image. Then each frame design fills its band around the canvas with
 * profile colours and adds its fittings, all through one put step that sets both the colour image
 * and the object mask. Canvas pixels always take the painted colour, whatever colour was asked.
 * Frame by frame, canvas pixels are then removed from or added to the mask one at a time until the
 * designed count stays on the key colour. Finally the mask is checked against the design's
 * bounding box and piece count, and any mismatch is thrown.
 */
#include "tools/assetgen/SpriteBuilder.h"

#include "painting/PictureImage.h"
#include "painting/SkewRenderer.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int spriteWidth = 136;
constexpr int spriteHeight = 384;

struct Pixel
{
    int c, r;
};

// Scales each channel and clamps it to 0..255, so factors above 1 saturate: 220 at 1.25 becomes
// 255.
QRgb shade(QRgb colour, double factor)
{
    const auto channel = [factor](int value) { return std::clamp(int(std::lround(value * factor)), 0, 255); };
    return qRgb(channel(qRed(colour)), channel(qGreen(colour)), channel(qBlue(colour)));
}

bool inSprite(int c, int r)
{
    return c >= 0 && r >= 0 && c < spriteWidth && r < spriteHeight;
}

// The canvas of one placement: which pixels it writes.
class Canvas
{
public:
    explicit Canvas(const SkewPlacement& placement) : m_placement(placement) {}

    // The top row depends only on the column because the canvas is sheared; local rows count from
    // it, negative above.
    int top(int column) const { return canvasTopRow(m_placement, column); }
    int local(int column, int row) const { return row - top(column); }
    // Bounds are inclusive, so a canvas spans SourceWidth + 1 columns and SourceHeight + 1 rows,
    // the same span pixels() walks.
    bool contains(int column, int row) const
    {
        const int x = column - m_placement.DestinationX;
        const int y = local(column, row);
        return inSprite(column, row) && x >= 0 && x <= m_placement.SourceWidth && y >= 0 &&
               y <= m_placement.SourceHeight;
    }
    // Column by column, top to bottom, dropping pixels outside the sprite; the trim loop scans
    // candidates in this order.
    QList<Pixel> pixels() const
    {
        QList<Pixel> all;
        for (int x = 0; x <= m_placement.SourceWidth; ++x) {
            const int c = m_placement.DestinationX + x;
            for (int y = 0; y <= m_placement.SourceHeight; ++y)
                if (inSprite(c, top(c) + y))
                    all.append({c, top(c) + y});
        }
        return all;
    }
    const SkewPlacement& placement() const { return m_placement; }

private:
    SkewPlacement m_placement;
};

struct Band
{
    int left, right, top, bottom;
};

QRgb frameColour(const FrameDesign& frame, const Band& band, const Canvas& canvas, int c, int r)
{
    const SkewPlacement& p = canvas.placement();
    const int x = c - p.DestinationX;
    const int y = canvas.local(c, r);
    // The side of the frame this pixel belongs to: where it lies deepest relative
    // to that side's width, which mitres the corners.
    struct Side
    {
        int depth, thickness;
        double light;
    };
    QList<Side> sides;
    // A side is a candidate only if the pixel lies beyond it and the side has a band. Depth counts
    // from that side's outer edge, 0 at the outermost pixel.
    if (x < 0 && band.left > 0)
        sides.append({x + band.left, band.left, 1.06});
    if (x > p.SourceWidth && band.right > 0)
        sides.append({p.SourceWidth + band.right - x, band.right, 0.84});
    if (y < 0 && band.top > 0)
        sides.append({y + band.top, band.top, 1.16});
    if (y > p.SourceHeight && band.bottom > 0)
        sides.append({p.SourceHeight + band.bottom - y, band.bottom, 0.74});
    // Inside the canvas, or beyond a side with no band, the outermost profile colour is used.
    if (sides.isEmpty())
        return frame.profile.first();
    const Side* side = &sides.first();
    // The smallest relative depth wins. At x = -2 with a left band of 4 the value is 2.5 / 4 =
    // 0.625; at y = -1 with a top band of 2 it is 1.5 / 2 = 0.75; so the left side colours the
    // pixel.
    for (const Side& candidate : sides)
        if ((candidate.depth + 0.5) / candidate.thickness < (side->depth + 0.5) / side->thickness)
            side = &candidate;
    // Capped below 1 so the index stays inside the profile: with six colours and a band of 6,
    // depths 0 to 5 give indices 0 to 5.
    const double position = std::clamp((side->depth + 0.5) / side->thickness, 0.0, 0.999);
    const QRgb base = frame.profile[int(position * frame.profile.size())];
    // Each side keeps its own factor: top 1.16, left 1.06, right 0.84, bottom 0.74.
    return shade(base, side->light);
}

// Bresenham line that includes both ends and steps to an 8-neighbour each time: (0,0) to (3,1)
// gives (0,0), (1,0), (2,1), (3,1).
void drawLine(QList<Pixel>& out, int c0, int r0, int c1, int r1)
{
    const int dc = std::abs(c1 - c0), dr = -std::abs(r1 - r0);
    const int sc = c0 < c1 ? 1 : -1, sr = r0 < r1 ? 1 : -1;
    int error = dc + dr;
    while (true) {
        out.append({c0, r0});
        if (c0 == c1 && r0 == r1)
            break;
        const int twice = 2 * error;
        if (twice >= dr) {
            error += dr;
            c0 += sc;
        }
        if (twice <= dc) {
            error += dc;
            r0 += sr;
        }
    }
}

// Counts the mask's 8-connected pieces by flood fill with an explicit stack. When asked, it also
// records each piece's bounding box, in the order pieces are first met while scanning rows top
// down.
int components(const QImage& mask, QList<QRect>* boxes = nullptr)
{
    QImage seen(mask.size(), QImage::Format_Grayscale8);
    seen.fill(0);
    int count = 0;
    for (int r = 0; r < spriteHeight; ++r)
        for (int c = 0; c < spriteWidth; ++c) {
            if (!mask.pixelIndex(c, r) || seen.scanLine(r)[c])
                continue;
            ++count;
            QRect box(c, r, 1, 1);
            QList<Pixel> stack = {{c, r}};
            // Pixels are marked when pushed, not when popped, so none enters the stack twice.
            seen.scanLine(r)[c] = 1;
            while (!stack.isEmpty()) {
                const Pixel p = stack.takeLast();
                box |= QRect(p.c, p.r, 1, 1);
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        const int nc = p.c + dc, nr = p.r + dr;
                        if (inSprite(nc, nr) && mask.pixelIndex(nc, nr) && !seen.scanLine(nr)[nc]) {
                            seen.scanLine(nr)[nc] = 1;
                            stack.append({nc, nr});
                        }
                    }
            }
            if (boxes)
                boxes->append(box);
        }
    return count;
}

QString describe(const QRect& r)
{
    // Inclusive edges, written as left-right by top-bottom.
    return QStringLiteral("%1-%2 by %3-%4").arg(r.left()).arg(r.right()).arg(r.top()).arg(r.bottom());
}

} // namespace

int canvasTopRow(const SkewPlacement& placement, int column)
{
    // The renderer's own arithmetic for source row 0 of this column.
    const double t = skewFactor(placement.SkewAngle);
    // Kept in float, then rounded half up. If t were 0.5, with DestinationY 100 and the column 10
    // right of DestinationX, y is 95; a value of 94.5 would also give 95.
    const float y =
        float(double(placement.DestinationY) + (0.0 - double(column - placement.DestinationX) * t));
    return int(std::floor(double(y) + 0.5));
}

SpriteDrawing drawSprite(const PaintingTemplate& record, const SpriteDesign& design,
                         const std::map<QString, QImage>& sourceForBox)
{
    const char* box = record.DestinationBoxes[design.destination].BoxName;
    // Prefix for every error this sprite throws, naming the template's caption and the box.
    const QString where =
        QStringLiteral("%1 %2").arg(QLatin1String(record.ChooserCaption), QLatin1String(box));

    // The paintings, exactly as "Create Painting" lays them on the sprite.
    QImage blank(spriteWidth, spriteHeight, QImage::Format_RGB32);
    // The sprite starts on the key colour. The paintings are sheared onto it in the order of the
    // design's frames, each from the source image for its placement's box; at() throws if that box
    // has no image.
    blank.fill(SpriteKey::colour);
    PictureImage painted(blank);
    for (const FrameDesign& frame : design.frames) {
        const SkewPlacement& p = record.Placements[frame.placement];
        const QImage& source = sourceForBox.at(QLatin1String(p.Source));
        SkewPicBox(PictureImage(source), painted, p.SkewAngle, p.SourceX, p.SourceY, p.SourceWidth,
                   p.SourceHeight, p.DestinationX, p.DestinationY);
    }

    QImage rgb = blank;
    // Two-entry indexed mask: 1 marks an object pixel, 0 leaves it on the key colour.
    QImage mask(spriteWidth, spriteHeight, QImage::Format_Indexed8);
    mask.setColorCount(2);
    mask.fill(0);
    // True on the canvas of any frame, not only the one being drawn.
    const auto isCanvas = [&](int c, int r) {
        for (const FrameDesign& frame : design.frames)
            if (Canvas(record.Placements[frame.placement]).contains(c, r))
                return true;
        return false;
    };
    // The only way object pixels are added. It clips to the sprite, marks the mask, and on any
    // canvas takes the painted pixel instead of the requested colour, so frames and fittings never
    // cover a painting.
    const auto put = [&](int c, int r, QRgb colour) {
        if (!inSprite(c, r))
            return;
        mask.setPixel(c, r, 1);
        rgb.setPixel(c, r, isCanvas(c, r) ? painted.Image().pixel(c, r) : colour);
    };

    for (const FrameDesign& frame : design.frames) {
        const Canvas canvas(record.Placements[frame.placement]);
        const SkewPlacement& p = canvas.placement();
        const QRect& area = frame.objectArea;
        const int first = frame.firstColumn.value_or(area.left());
        const int last = frame.lastColumn.value_or(area.right());
        // Over the frame's columns these find the highest canvas top row and the lowest canvas
        // bottom row; the default top and bottom bands stretch from them to the object area.
        int highest = spriteHeight, lowest = 0;
        for (int c = first; c <= last; ++c) {
            highest = std::min(highest, canvas.top(c));
            lowest = std::max(lowest, canvas.top(c) + p.SourceHeight);
        }
        // Unset thicknesses reach from the canvas to the frame's columns or to the object area's
        // rows. A first column of 6 with DestinationX 10 gives a left band of 4; negative values
        // become 0.
        const Band band{
            std::max(0, frame.bandLeft.value_or(p.DestinationX - first)),
            std::max(0, frame.bandRight.value_or(last - (p.DestinationX + p.SourceWidth))),
            std::max(0, frame.bandTop.value_or(highest - area.top())),
            std::max(0, frame.bandBottom.value_or(area.bottom() - lowest)),
        };
        for (int c = first; c <= last; ++c) {
            const int x = c - p.DestinationX;
            if (x < -band.left || x > p.SourceWidth + band.right)
                continue;
            // Rows run from the top band through the canvas to the bottom band, so canvas pixels
            // join the mask here too; objectArea clips everything to the designed box.
            for (int y = -band.top; y <= p.SourceHeight + band.bottom; ++y) {
                const int r = canvas.top(c) + y;
                if (area.contains(c, r))
                    put(c, r, frameColour(frame, band, canvas, c, r));
            }
        }
        for (const Fitting& fitting : frame.fittings) {
            QList<Pixel> pixels;
            // A bar follows the slant: each column's rows count from that column's own canvas top.
            // Its first row is lightened by 1.25 and its last darkened by 0.7; a one-row bar takes
            // 1.25.
            if (fitting.kind == Fitting::Kind::Bar) {
                for (int c = fitting.c0; c <= fitting.c1; ++c)
                    for (int v = fitting.v0; v <= fitting.v1; ++v) {
                        const int r = canvas.top(c) + v;
                        const double light = v == fitting.v0 ? 1.25 : v == fitting.v1 ? 0.7 : 1.0;
                        put(c, r, shade(fitting.colour, light));
                    }
                continue;
            }
            // Each end of a line is placed in its own column's rows, then the ends are joined
            // straight in sprite rows; a Pixel fitting uses only c0 and v0.
            if (fitting.kind == Fitting::Kind::Line)
                drawLine(pixels, fitting.c0, canvas.top(fitting.c0) + fitting.v0, fitting.c1,
                         canvas.top(fitting.c1) + fitting.v1);
            else
                pixels.append({fitting.c0, canvas.top(fitting.c0) + fitting.v0});
            for (const Pixel& pixel : pixels)
                put(pixel.c, pixel.r, fitting.colour);
        }
    }

    // Leave exactly the designed number of canvas pixels on the key colour: take
    // canvas pixels off the object's edge, or add them, nearest the trim edge first.
    for (const FrameDesign& frame : design.frames) {
        const Canvas canvas(record.Placements[frame.placement]);
        const QList<Pixel> all = canvas.pixels();
        // Counts this frame's canvas pixels that are off the mask, that is, still on the key
        // colour.
        const auto keyCount = [&] {
            int n = 0;
            for (const Pixel& p : all)
                n += !mask.pixelIndex(p.c, p.r);
            return n;
        };
        // With inside set, an edge pixel is an object pixel with a 4-neighbour off the mask or off
        // the sprite; otherwise it is a key pixel next to the object.
        const auto onEdge = [&](const Pixel& p, bool inside) {
            static constexpr int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& step : steps) {
                const int nc = p.c + step[0], nr = p.r + step[1];
                const bool neighbourIn = inSprite(nc, nr) && mask.pixelIndex(nc, nr);
                if (inside ? !neighbourIn : neighbourIn)
                    return true;
            }
            return false;
        };
        // Trim order: RightEdge takes the rightmost column first, LeftEdge the leftmost, each from
        // the bottom row up. Corner takes the least squared distance to trimCorner, breaking ties
        // by lower row, then lower column.
        const auto before = [&](const Pixel& a, const Pixel& b) {
            switch (frame.trim) {
            case Trim::RightEdge:
                return a.c != b.c ? a.c > b.c : a.r > b.r;
            case Trim::LeftEdge:
                return a.c != b.c ? a.c < b.c : a.r > b.r;
            case Trim::Corner:
                break;
            }
            const auto d = [&](const Pixel& p) {
                return (p.c - frame.trimCorner.x()) * (p.c - frame.trimCorner.x()) +
                       (p.r - frame.trimCorner.y()) * (p.r - frame.trimCorner.y());
            };
            return d(a) != d(b) ? d(a) < d(b) : (a.r != b.r ? a.r < b.r : a.c < b.c);
        };
        // Positive means too few key pixels, so object pixels are removed; negative means too
        // many, so key pixels are added back. Only one pixel changes per pass, because each change
        // moves the edge the next pass searches.
        int missing = frame.keyCanvasPixels - keyCount();
        while (missing != 0) {
            const bool removing = missing > 0;
            const Pixel* best = nullptr;
            for (const Pixel& p : all) {
                const bool in = mask.pixelIndex(p.c, p.r);
                // A candidate must be on the side being changed, inside the object area, and on
                // the current edge.
                if (in != removing || !frame.objectArea.contains(p.c, p.r) || !onEdge(p, removing))
                    continue;
                // When adding, the comparison is reversed, so the pixel that would be removed last
                // is added first.
                if (!best || (removing ? before(p, *best) : before(*best, p)))
                    best = &p;
            }
            if (!best)
                throw std::runtime_error(
                    qPrintable(where + QStringLiteral(": no canvas pixel left to trim")));
            if (removing) {
                mask.setPixel(best->c, best->r, 0);
                rgb.setPixel(best->c, best->r, SpriteKey::colour);
                --missing;
            } else {
                // Every candidate is a canvas pixel, so put takes the painted colour and the 0 is
                // never written.
                put(best->c, best->r, 0);
                ++missing;
            }
        }
    }

    // Check the object against its design.
    QStringList faults;
    // The bounding box of all object pixels must equal the union of the designed areas.
    QRect objectBox;
    for (int r = 0; r < spriteHeight; ++r)
        for (int c = 0; c < spriteWidth; ++c)
            if (mask.pixelIndex(c, r))
                objectBox |= QRect(c, r, 1, 1);
    QRect designed;
    for (const FrameDesign& frame : design.frames)
        designed |= frame.objectArea;
    if (objectBox != designed)
        faults << QStringLiteral("object %1, designed %2").arg(describe(objectBox), describe(designed));
    QList<QRect> pieces;
    // Each frame of a multi-frame sprite must be exactly one piece's bounding box. All faults are
    // gathered and thrown together.
    if (components(mask, &pieces) != design.pieces)
        faults << QStringLiteral("%1 pieces, designed %2").arg(pieces.size()).arg(design.pieces);
    if (design.frames.size() > 1) {
        for (const FrameDesign& frame : design.frames)
            if (!pieces.contains(frame.objectArea))
                faults << QStringLiteral("no piece fills %1").arg(describe(frame.objectArea));
    }
    if (!faults.isEmpty())
        throw std::runtime_error(
            qPrintable(where + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
    return {rgb, mask};
}
