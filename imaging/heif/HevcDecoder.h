#pragma once

#include "imaging/Cores.h"
#include "imaging/heif/HevcGrid.h"
#include "imaging/heif/HevcStream.h"
#include "imaging/heif/YCbCrPlanes.h"

#include <QSize>

#include <memory>

// One HEVC picture decoded by libde265 itself, on every core: libheif 1.15 gives
// libde265 a single thread, and a photo that is one coded picture rather than a
// grid of tiles then takes a core alone. libde265 decodes the rows of such a
// picture side by side where the encoder allowed it (wavefronts or tiles, as
// x265 writes by default). The library is loaded when it is first needed, as
// libheif is.
class HevcDecoder
{
public:
    // What came out: the planes, valid while this lives.
    class Picture
    {
    public:
        virtual ~Picture() = default;
        // The planes, with the colour description the coded stream gives (its
        // matrix and range), which a file's own 'colr' box overrides.
        virtual YCbCrPlanes planes() const = 0;
    };

    // The picture of a stream, cut to size
    // (its coded planes may be larger). Null when libde265 cannot be loaded or
    // gives no picture of that size, and for chroma or depths the planes cannot
    // hold: libheif then decodes it, and names what is wrong.
    // threads: how many libde265 starts beside the calling thread; with none it
    // decodes on the calling thread alone.
    static std::unique_ptr<Picture> decode(const HevcStream& stream, QSize size,
                                           int threads = Cores::count());

    // A grid's tiles, one on each core at a time, each decoded on its own thread
    // and put in its places on planes of the grid's size: libheif 1.15 would turn
    // each tile into RGB and back before putting it in place. A tile shown in
    // several places is decoded once. Null where the grid is not laid out whole,
    // decode() gives null for a tile, or the tiles differ in chroma or depth.
    static std::unique_ptr<Picture> decodeGrid(const HevcGrid& grid);
};
