#include "imaging/heif/HevcGrid.h"

namespace {

// How many tiles of a side it takes to cover a length.
qint64 tilesAcross(int length, int tileSide)
{
    return (qint64(length) + tileSide - 1) / tileSide;
}

} // namespace

bool HevcGrid::isLaidOutWhole() const
{
    if (size.isEmpty() || tileSize.isEmpty() || rows != tilesAcross(size.height(), tileSize.height()) ||
        columns != tilesAcross(size.width(), tileSize.width()) || places.size() != qint64(rows) * columns)
        return false;
    for (const qsizetype place : places)
        if (place < 0 || place >= streams.size())
            return false;
    return true;
}
