#include "imaging/heif/YCbCrPlanes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The luma weights of red and blue behind each H.273 matrix. Unknown matrices get
// BT.601's, as libheif does, so that both paths agree on odd files.
struct LumaWeights
{
    double red;
    double blue;
};

LumaWeights lumaWeights(int matrix)
{
    switch (matrix) {
    case 1:
        return {0.2126, 0.0722};
    case 4:
        return {0.30, 0.11};
    case 7:
        return {0.212, 0.087};
    case 9:
    case 10:
        return {0.2627, 0.0593};
    default:
        return {0.299, 0.114};
    }
}

// Sums of the samples of one plane over the blocks of one output row, each block
// covering full-size columns [first, last) and rows [firstRow, endRow). A plane
// with fewer rows or columns (shifted by 1) counts each of its samples as often as
// it stands for a full-size one, as if it had been blown up to full size first.
template <typename Sample>
void addRows(const YCbCrPlanes::Plane& plane, int shiftX, int shiftY, int firstRow, int endRow,
             const std::vector<int>& first, const std::vector<int>& last, std::vector<quint64>& sums)
{
    std::fill(sums.begin(), sums.end(), 0);
    for (int row = firstRow; row < endRow; ++row) {
        const auto* samples = reinterpret_cast<const Sample*>(plane.data + (row >> shiftY) * plane.stride);
        for (size_t column = 0; column < sums.size(); ++column) {
            quint64 sum = 0;
            if (shiftX == 0) {
                for (int x = first[column]; x < last[column]; ++x)
                    sum += samples[x];
            } else {
                for (int x = first[column]; x < last[column]; ++x)
                    sum += samples[x >> shiftX];
            }
            sums[column] += sum;
        }
    }
}

template <typename Sample> QImage shrink(const YCbCrPlanes& planes, int factor)
{
    const int outWidth = (planes.width + factor - 1) / factor;
    const int outHeight = (planes.height + factor - 1) / factor;
    const bool hasAlpha = planes.alpha.data != nullptr;
    const bool hasChroma = planes.cb.data && planes.cr.data;
    QImage out(outWidth, outHeight, hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull())
        return out;

    std::vector<int> first(outWidth), last(outWidth);
    for (int column = 0; column < outWidth; ++column) {
        first[column] = column * factor;
        last[column] = std::min(planes.width, first[column] + factor);
    }

    // Everything below works on samples scaled to 0..1 (colour differences to
    // -0.5..0.5), so that every depth and range shares one formula.
    const double unit = double(1 << (planes.bits - 8));
    const double maxValue = double((1 << planes.bits) - 1);
    const double lumaOffset = planes.fullRange ? 0.0 : 16.0 * unit;
    const double lumaScale = planes.fullRange ? maxValue : 219.0 * unit;
    // With matrix 0 the "colour differences" are plain blue and red samples.
    const bool planesAreGbr = planes.matrix == 0;
    const double chromaOffset = planesAreGbr ? lumaOffset : 128.0 * unit;
    const double chromaScale = planesAreGbr ? lumaScale : planes.fullRange ? maxValue : 224.0 * unit;
    const double alphaScale = 255.0 / double((1 << planes.alphaBits) - 1);
    const LumaWeights weights = lumaWeights(planes.matrix);
    const double greenWeight = 1.0 - weights.red - weights.blue;

    std::vector<quint64> ySums(outWidth), cbSums(outWidth), crSums(outWidth), alphaSums(outWidth);
    const auto toByte = [](double value) { return int(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); };

    for (int outRow = 0; outRow < outHeight; ++outRow) {
        const int firstRow = outRow * factor;
        const int endRow = std::min(planes.height, firstRow + factor);
        const int shiftX = planes.chromaShiftX, shiftY = planes.chromaShiftY;
        addRows<Sample>(planes.y, 0, 0, firstRow, endRow, first, last, ySums);
        if (hasChroma) {
            addRows<Sample>(planes.cb, shiftX, shiftY, firstRow, endRow, first, last, cbSums);
            addRows<Sample>(planes.cr, shiftX, shiftY, firstRow, endRow, first, last, crSums);
        }
        if (hasAlpha) {
            if (planes.alphaBits > 8)
                addRows<quint16>(planes.alpha, 0, 0, firstRow, endRow, first, last, alphaSums);
            else
                addRows<quint8>(planes.alpha, 0, 0, firstRow, endRow, first, last, alphaSums);
        }

        auto* line = reinterpret_cast<QRgb*>(out.scanLine(outRow));
        for (int column = 0; column < outWidth; ++column) {
            const double count = double(last[column] - first[column]) * (endRow - firstRow);
            const double y = (double(ySums[column]) / count - lumaOffset) / lumaScale;
            double red = y, green = y, blue = y;
            if (hasChroma) {
                const double cb = (double(cbSums[column]) / count - chromaOffset) / chromaScale;
                const double cr = (double(crSums[column]) / count - chromaOffset) / chromaScale;
                if (planesAreGbr) {
                    red = cr;
                    blue = cb;
                } else if (planes.matrix == 8) { // YCgCo: Cb carries Cg, Cr carries Co
                    red = y - cb + cr;
                    green = y + cb;
                    blue = y - cb - cr;
                } else {
                    red = y + 2.0 * (1.0 - weights.red) * cr;
                    blue = y + 2.0 * (1.0 - weights.blue) * cb;
                    green = (y - weights.red * red - weights.blue * blue) / greenWeight;
                }
            }
            const int alpha =
                hasAlpha ? int(std::lround(double(alphaSums[column]) / count * alphaScale)) : 255;
            line[column] = qRgba(toByte(red), toByte(green), toByte(blue), alpha);
        }
    }
    if (hasAlpha && planes.premultipliedAlpha) {
        out.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        out.convertTo(QImage::Format_ARGB32);
    }
    return out;
}

} // namespace

QImage shrinkToRgb(const YCbCrPlanes& planes, int factor)
{
    if (!planes.y.data || planes.width <= 0 || planes.height <= 0 || factor < 1)
        return {};
    return planes.bits > 8 ? shrink<quint16>(planes, factor) : shrink<quint8>(planes, factor);
}
