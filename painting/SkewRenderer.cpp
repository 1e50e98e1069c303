#include "painting/SkewRenderer.h"

#include <cmath>

namespace {
// The painting tool's own value of pi, five decimals; the sprites were drawn with it.
constexpr double toolPi = 3.14159;
} // namespace

float skewRadians(float skewAngle)
{
    return float(toolPi / 180.0 * double(skewAngle));
}

double skewFactor(float skewAngle)
{
    return std::tan(double(skewRadians(skewAngle)));
}

namespace {

// Where the shear puts source pixel (x, y): its column, and its row before PSet
// makes it whole.
template <typename Pixel>
void skew(float SkewAngle, qint32 SourceX, qint32 SourceY, qint32 SourceWidth, qint32 SourceHeight,
          qint32 DestinationX, qint32 DestinationY, const Pixel& pixel)
{
    const double t = skewFactor(SkewAngle);
    // The caller keeps every sum inside 32 bits; the 64-bit arithmetic only keeps a
    // careless call from overflowing.
    const qint64 columnOffset = qint64(DestinationX) - SourceX;
    const qint64 rowOffset = qint64(DestinationY) - SourceY;
    const qint64 lastColumn = qint64(SourceX) + SourceWidth;
    const qint64 lastRow = qint64(SourceY) + SourceHeight;

    for (qint64 x = SourceX; x <= lastColumn; ++x) {
        const float X = float(columnOffset + x);
        const double shift = double(x) * t;
        for (qint64 y = SourceY; y <= lastRow; ++y)
            pixel(x, y, X, float(double(rowOffset) + (double(y) - shift)));
    }
}

} // namespace

void SkewPicBox(const PictureImage& Source, PictureImage& Destination, float SkewAngle, qint32 SourceX,
                qint32 SourceY, qint32 SourceWidth, qint32 SourceHeight, qint32 DestinationX,
                qint32 DestinationY)
{
    skew(SkewAngle, SourceX, SourceY, SourceWidth, SourceHeight, DestinationX, DestinationY,
         [&](qint64 x, qint64 y, float X, float Y) {
             Destination.PSet(X, Y, Source.GetPixel(int(x), int(y)));
         });
}

void forEachSkewedPixel(float SkewAngle, qint32 SourceX, qint32 SourceY, qint32 SourceWidth,
                        qint32 SourceHeight, qint32 DestinationX, qint32 DestinationY,
                        const std::function<void(qint64 x, qint64 y, qint64 column, qint64 row)>& pixel)
{
    skew(SkewAngle, SourceX, SourceY, SourceWidth, SourceHeight, DestinationX, DestinationY,
         [&](qint64 x, qint64 y, float X, float Y) {
             // The nearest whole pixel, as PSet finds it.
             const double column = std::floor(double(X) + 0.5), row = std::floor(double(Y) + 0.5);
             if (std::isfinite(column) && std::isfinite(row))
                 pixel(x, y, qint64(column), qint64(row));
         });
}
