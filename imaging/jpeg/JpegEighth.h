#pragma once

#include "imaging/ZeroedArray.h"

#include <QtGlobal>

#include <algorithm>
#include <array>

// What the reduced JPEG decoder (JpegReducedDecoder.h) keeps of a file
// while it reads the scans, and hands to JpegEighthPicture.h to make the picture.
namespace JpegEighth {

// Where the k-th coefficient of a block in zigzag order sits in the 8 by 8 block.
// A damaged run length can point past the end of the band; libjpeg-turbo then
// writes the last coefficient, and so do we.
inline constexpr std::array<int, 80> naturalOrder = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33,
    40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36,
    29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54,
    47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

// The 2 by 2 reduced inverse DCT reads rows and columns 0, 1, 3, 5 and 7 only, so
// of the AC coefficients just those 24 are kept: slot 5 * row index + column
// index, minus one for the DC, which is kept apart.
inline constexpr int keptRows[5] = {0, 1, 3, 5, 7};
constexpr std::array<qint8, 64> makeSlots()
{
    std::array<qint8, 64> table{};
    for (auto& slot : table)
        slot = -1;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (r + c > 0)
                table[keptRows[r] * 8 + keptRows[c]] = qint8(r * 5 + c - 1);
    return table;
}
inline constexpr std::array<qint8, 64> acSlot = makeSlots();

// Slot of each coefficient in zigzag order, -1 for those the inverse DCT ignores.
constexpr std::array<qint8, 64> makeZigzagSlots()
{
    std::array<qint8, 64> table{};
    for (int k = 0; k < 64; ++k)
        table[k] = acSlot[naturalOrder[k]];
    return table;
}
inline constexpr std::array<qint8, 64> zigzagSlot = makeZigzagSlots();

// The kept coefficients as bits in zigzag order.
constexpr quint64 makeKeptMask()
{
    quint64 mask = 0;
    for (int k = 0; k < 64; ++k)
        if (zigzagSlot[k] >= 0)
            mask |= quint64(1) << k;
    return mask;
}
inline constexpr quint64 keptMask = makeKeptMask();

// The AC coefficients of a block decoded at two pixels a side. A refinement scan
// has to know which of all 63 are nonzero, even where the value is not needed;
// that is kept as one bit per coefficient in zigzag order, the order the scans
// visit them in. A damaged run length past the last coefficient lands on it, as
// in libjpeg-turbo.
struct AcBlock
{
    quint64 nonzero;
    qint16 coef[24];

    void set(int k, int value)
    {
        k = std::min(k, 63);
        const qint16 stored = qint16(value);
        const quint64 bit = quint64(1) << k;
        nonzero = stored != 0 ? nonzero | bit : nonzero & ~bit;
        if (zigzagSlot[k] >= 0)
            coef[zigzagSlot[k]] = stored;
    }
};

// One component of the frame, with its coefficients as far as the scans so far
// have brought them.
struct Component
{
    int id = 0;
    int h = 1;
    int v = 1;
    int quantIndex = 0;
    int scaledSize = 1; // pixels a side that one block becomes, as libjpeg-turbo picks it
    int blocksWide = 0; // blocks holding picture
    int blocksHigh = 0;
    int paddedWide = 0; // blocks in whole MCUs
    int paddedHigh = 0;
    bool latched = false; // the quantisation table is fixed at the first scan that has the component
    std::array<qint16, 64> quant{};
    std::array<int, 64> coefBits{}; // the precision each coefficient has arrived at, -1 for none yet
    ZeroedArray<qint16> dc;
    ZeroedArray<AcBlock> ac;
};

// The frame: the picture's size, its largest sampling factors and its one or
// three components, luma (or grey) first.
struct Frame
{
    int width = 0;
    int height = 0;
    int maxH = 1;
    int maxV = 1;
    int componentCount = 0;
    std::array<Component, 3> components;
};

} // namespace JpegEighth
