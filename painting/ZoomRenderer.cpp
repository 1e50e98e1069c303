#include "painting/ZoomRenderer.h"

#include "painting/SkewRenderer.h"
#include "painting/SpriteKey.h"

#include <QRect>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The most shifts a smaller sprite is tried at: far more than the same object's
// outline needs (a handful), far fewer than every place in the sprite.
constexpr int maxShifts = 32 * 32;
// How far past the places where the two objects' boxes line up a shift is
// tried: the game's own render of a zoom may add or lose a pixel at an edge.
constexpr int boxSlack = 2;

// A large sprite's column or row at the zoom, rounded down also left of and
// above the sprite, where a canvas beyond a seam lies.
qint64 downToZoom(qint64 large, int f)
{
    return large >= 0 ? large / f : -((-large + f - 1) / f);
}

// Each canvas pixel of the zoom, with where in the large source box its large
// canvas pixels are read from: their sum and count, in source pixels' middles.
struct CanvasPixel
{
    double x = 0, y = 0;
    int count = 0;
};

std::vector<CanvasPixel> canvasPixels(QSize largeSource, QSize sprite, const SkewPlacement& p, Zoom zoom,
                                      QPoint shift)
{
    const int f = zoomFactor(zoom);
    std::vector<CanvasPixel> pixels(size_t(sprite.width()) * size_t(sprite.height()));
    forEachSkewedPixel(p.SkewAngle, p.SourceX, p.SourceY, p.SourceWidth, p.SourceHeight, p.DestinationX,
                       p.DestinationY, [&](qint64 x, qint64 y, qint64 column, qint64 row) {
                           // What the large renderer draws from: a source pixel inside its box.
                           if (x < 0 || y < 0 || x >= largeSource.width() || y >= largeSource.height())
                               return;
                           // Where it lands may lie past the large sprite's edge: at a tile's
                           // seam the canvas goes on into the other tile, and the game's
                           // smaller sprite, its object shifted, shows that part of it too.
                           // Only where the shifted pixel falls outside this sprite is it
                           // another sprite's.
                           const qint64 X = downToZoom(column, f) + shift.x(),
                                        Y = downToZoom(row, f) + shift.y();
                           if (X < 0 || Y < 0 || X >= sprite.width() || Y >= sprite.height())
                               return;
                           CanvasPixel& pixel = pixels[size_t(Y) * size_t(sprite.width()) + size_t(X)];
                           pixel.x += double(x) + 0.5;
                           pixel.y += double(y) + 0.5;
                           ++pixel.count;
                       });
    return pixels;
}

// The large sprite shrunk to the zoom's size: a square of large pixels becomes
// the average of its object pixels where half of it or more is object, else key.
QImage shrunk(const QImage& large, int f)
{
    const QImage pixels = large.convertToFormat(QImage::Format_RGB32);
    QImage out(pixels.width() / f, pixels.height() / f, QImage::Format_RGB32);
    for (int Y = 0; Y < out.height(); ++Y)
        for (int X = 0; X < out.width(); ++X) {
            int r = 0, g = 0, b = 0, object = 0;
            for (int y = Y * f; y < (Y + 1) * f; ++y)
                for (int x = X * f; x < (X + 1) * f; ++x) {
                    const QRgb c = pixels.pixel(x, y);
                    if (SpriteKey::is(c))
                        continue;
                    r += qRed(c), g += qGreen(c), b += qBlue(c);
                    ++object;
                }
            out.setPixel(X, Y,
                         object * 2 <= f * f ? SpriteKey::colour : qRgb(r / object, g / object, b / object));
        }
    return out;
}

// The smallest rectangle around every pixel of the sprite's object.
QRect objectBox(const QImage& sprite)
{
    QRect box;
    for (int y = 0; y < sprite.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(sprite.constScanLine(y));
        for (int x = 0; x < sprite.width(); ++x)
            if (!SpriteKey::is(line[x]))
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

// How far apart the two are at a shift of the expected one, where either has
// the object: a pixel of object against key counts as far apart as can be.
double shiftCost(const QImage& expected, const QImage& actual, QPoint shift)
{
    qint64 cost = 0, compared = 0;
    for (int Y = 0; Y < actual.height(); ++Y) {
        const auto* line = reinterpret_cast<const QRgb*>(actual.constScanLine(Y));
        for (int X = 0; X < actual.width(); ++X) {
            const QRgb theirs = line[X];
            const QPoint from(X - shift.x(), Y - shift.y());
            const QRgb ours = expected.rect().contains(from) ? expected.pixel(from) : SpriteKey::colour;
            const bool theirKey = SpriteKey::is(theirs), ourKey = SpriteKey::is(ours);
            if (theirKey && ourKey)
                continue;
            ++compared;
            cost += theirKey != ourKey
                        ? 3 * 255
                        : std::abs(qRed(theirs) - qRed(ours)) + std::abs(qGreen(theirs) - qGreen(ours)) +
                              std::abs(qBlue(theirs) - qBlue(ours));
        }
    }
    return compared ? double(cost) / double(compared) : 0.0;
}

} // namespace

namespace ZoomRenderer {

void paint(const PictureImage& source, QSize largeSource, PictureImage& sprite, const SkewPlacement& p,
           Zoom zoom, QPoint shift)
{
    if (zoom == Zoom::Large && shift.isNull()) {
        SkewPicBox(source, sprite, p.SkewAngle, p.SourceX, p.SourceY, p.SourceWidth, p.SourceHeight,
                   p.DestinationX, p.DestinationY);
        return;
    }
    const int f = zoomFactor(zoom);
    const QSize size = sprite.clientSize();
    const std::vector<CanvasPixel> pixels = canvasPixels(largeSource, size, p, zoom, shift);
    for (int Y = 0; Y < size.height(); ++Y)
        for (int X = 0; X < size.width(); ++X) {
            const CanvasPixel& pixel = pixels[size_t(Y) * size_t(size.width()) + size_t(X)];
            if (pixel.count == 0)
                continue;
            const int x = std::clamp(int(std::floor(pixel.x / pixel.count / f)), 0, source.ScaleWidth() - 1);
            const int y = std::clamp(int(std::floor(pixel.y / pixel.count / f)), 0, source.ScaleHeight() - 1);
            sprite.PSet(float(X), float(Y), source.GetPixel(x, y));
        }
}

std::optional<QPoint> findShift(const QImage& large, const QImage& small, Zoom zoom)
{
    const int f = zoomFactor(zoom);
    if (zoom == Zoom::Large || large.size() != small.size() * f || small.isNull())
        return std::nullopt;
    const QImage expected = shrunk(large, f);
    const QImage actual = small.convertToFormat(QImage::Format_RGB32);
    const QRect ours = objectBox(expected), theirs = objectBox(actual);
    if (ours.isEmpty() || theirs.isEmpty())
        return std::nullopt;
    // The shifts the data asks for: every one between those that line up the
    // left (top) and the right (bottom) edges of the two objects' boxes, however
    // far the game put the object. Boxes of sizes too far apart for that to be
    // a handful are two objects, or a photo.
    const QRect shifts(
        QPoint(std::min(theirs.left() - ours.left(), theirs.right() - ours.right()) - boxSlack,
               std::min(theirs.top() - ours.top(), theirs.bottom() - ours.bottom()) - boxSlack),
        QPoint(std::max(theirs.left() - ours.left(), theirs.right() - ours.right()) + boxSlack,
               std::max(theirs.top() - ours.top(), theirs.bottom() - ours.bottom()) + boxSlack));
    if (qint64(shifts.width()) * shifts.height() > maxShifts)
        return std::nullopt;
    double best = std::numeric_limits<double>::max();
    QPoint bestShift;
    for (int dy = shifts.top(); dy <= shifts.bottom(); ++dy)
        for (int dx = shifts.left(); dx <= shifts.right(); ++dx) {
            const double mean = shiftCost(expected, actual, QPoint(dx, dy));
            // Of shifts that match as well, the nearer one.
            if (mean < best - 1e-9 ||
                (std::abs(mean - best) <= 1e-9 &&
                 dx * dx + dy * dy < bestShift.x() * bestShift.x() + bestShift.y() * bestShift.y())) {
                best = mean;
                bestShift = QPoint(dx, dy);
            }
        }
    // Another object, a photo or a blank: most of it unlike the large one shrunk.
    constexpr double sameObject = 3 * 255 * 0.35;
    if (best > sameObject)
        return std::nullopt;
    return bestShift;
}

QString describeShift(QPoint shift)
{
    QStringList parts;
    const auto part = [&parts](int by, const char* positive, const char* negative) {
        if (by != 0)
            parts
                << QStringLiteral("%1 %2").arg(std::abs(by)).arg(QLatin1String(by > 0 ? positive : negative));
    };
    part(shift.x(), "right", "left");
    part(shift.y(), "down", "up");
    if (parts.isEmpty())
        return QStringLiteral("nowhere");
    parts.first().replace(QRegularExpression(QStringLiteral("^(\\d+) ")),
                          std::abs(shift.x() != 0 ? shift.x() : shift.y()) == 1
                              ? QStringLiteral("\\1 pixel ")
                              : QStringLiteral("\\1 pixels "));
    return parts.join(QStringLiteral(" and "));
}

} // namespace ZoomRenderer
