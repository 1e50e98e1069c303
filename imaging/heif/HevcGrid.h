#pragma once

#include "imaging/heif/HevcStream.h"

#include <QList>
#include <QSize>

// A picture made of tiles laid out in rows, each tile coded on its own, as
// phones write their photos.
struct HevcGrid
{
    int rows = 0;
    int columns = 0;
    QSize size;     // the picture's: the last column and row of tiles are cut to it
    QSize tileSize; // every tile's
    // Each tile item's stream once, however many places show it, and which of
    // them each place shows, row after row.
    QList<HevcStream> streams;
    QList<qsizetype> places;

    // Whether the places fill the grid, each shows one of the streams, and the
    // tiles cover the picture with each starting inside it: then no tile is cut
    // to nothing, and there are no more tiles than the picture has pixels.
    bool isLaidOutWhole() const;
};
