#include "painting/ZoomRenderer.h"

#include "painting/SkewRenderer.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr QRgb keyColour = 0xFFFFFF00u; // pure yellow: nothing of the object there
constexpr int maxShift = 2;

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
    const QSize large = sprite * f;
    std::vector<CanvasPixel> pixels(size_t(sprite.width()) * size_t(sprite.height()));
    forEachSkewedPixel(p.SkewAngle, p.SourceX, p.SourceY, p.SourceWidth, p.SourceHeight, p.DestinationX,
                       p.DestinationY, [&](qint64 x, qint64 y, qint64 column, qint64 row) {
                           // What the large renderer draws: a source pixel inside its box,
                           // landing inside the large sprite.
                           if (x < 0 || y < 0 || x >= largeSource.width() || y >= largeSource.height() ||
                               column < 0 || row < 0 || column >= large.width() || row >= large.height())
                               return;
                           const qint64 X = column / f + shift.x(), Y = row / f + shift.y();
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
                    if ((c | 0xFF000000u) == keyColour)
                        continue;
                    r += qRed(c), g += qGreen(c), b += qBlue(c);
                    ++object;
                }
            out.setPixel(X, Y, object * 2 <= f * f ? keyColour : qRgb(r / object, g / object, b / object));
        }
    return out;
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

QImage canvas(QSize largeSource, QSize sprite, const SkewPlacement& placement, Zoom zoom, QPoint shift)
{
    QImage covered(sprite, QImage::Format_Grayscale8);
    covered.fill(0);
    const std::vector<CanvasPixel> pixels = canvasPixels(largeSource, sprite, placement, zoom, shift);
    for (int Y = 0; Y < sprite.height(); ++Y)
        for (int X = 0; X < sprite.width(); ++X)
            if (pixels[size_t(Y) * size_t(sprite.width()) + size_t(X)].count > 0)
                covered.scanLine(Y)[X] = 1;
    return covered;
}

std::optional<QPoint> findShift(const QImage& large, const QImage& small, Zoom zoom)
{
    const int f = zoomFactor(zoom);
    if (zoom == Zoom::Large || large.size() != small.size() * f || small.isNull())
        return std::nullopt;
    const QImage expected = shrunk(large, f);
    const QImage actual = small.convertToFormat(QImage::Format_RGB32);
    // The cost of a shift: how far apart the two are where either has the
    // object, a pixel of object against key counting as far apart as can be.
    double best = std::numeric_limits<double>::max();
    QPoint bestShift;
    for (int dy = -maxShift; dy <= maxShift; ++dy)
        for (int dx = -maxShift; dx <= maxShift; ++dx) {
            qint64 cost = 0, compared = 0;
            for (int Y = 0; Y < actual.height(); ++Y)
                for (int X = 0; X < actual.width(); ++X) {
                    const QRgb theirs = actual.pixel(X, Y);
                    const QPoint from(X - dx, Y - dy);
                    const QRgb ours = expected.rect().contains(from) ? expected.pixel(from) : keyColour;
                    const bool theirKey = (theirs | 0xFF000000u) == keyColour;
                    const bool ourKey = (ours | 0xFF000000u) == keyColour;
                    if (theirKey && ourKey)
                        continue;
                    ++compared;
                    cost += theirKey != ourKey ? 3 * 255
                                               : std::abs(qRed(theirs) - qRed(ours)) +
                                                     std::abs(qGreen(theirs) - qGreen(ours)) +
                                                     std::abs(qBlue(theirs) - qBlue(ours));
                }
            const double mean = compared ? double(cost) / double(compared) : 0.0;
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
