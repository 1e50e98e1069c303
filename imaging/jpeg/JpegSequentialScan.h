#pragma once

#include "imaging/Cores.h"
#include "imaging/jpeg/JpegEighth.h"
#include "imaging/jpeg/JpegHuffmanTable.h"

#include <QtGlobal>

#include <array>
#include <functional>
#include <vector>

// What became of a split scan, for the tests and the measurements.
struct JpegScanReport
{
    // The units each part decoded from its own share of the data.
    std::vector<qint64> unitsDecoded;
    // The room the parts took for AC coefficients kept before they are put in place.
    qint64 acBytesReserved = 0;
};

// How the coded data of a sequential scan is split among threads: into parts
// of at least minimumBytes, four a core at most, or at most maximumParts, read
// by a thread a core at most, or at most maximumThreads.
struct JpegScanSplit
{
    // A part of 128 KB takes 3 ms or so to read; a thread for it costs a tenth
    // of a millisecond, the room for what it finds somewhat more. Where the
    // cores were free, 5-megapixel photos of 400 KB gained a third from parts
    // of this size, and nothing more from parts half as large.
    qsizetype minimumBytes = 128 * 1024;
    int maximumParts = 0;   // 0: four a core
    int maximumThreads = 0; // 0: one a core
    // Runs the threads, as Cores::runSideBySide does; a test runs them one
    // after another in an order it chooses.
    std::function<bool(int threads, const std::function<void(int thread)>& work)> runSideBySide =
        Cores::runSideBySide;
    JpegScanReport* report = nullptr; // filled in when given
};

// The one scan of a sequential JPEG that holds every component, interleaved,
// read for the picture at one eighth of its size: the DC coefficient of every
// block, and the AC coefficients the 2 by 2 inverse DCT reads of the components
// decoded at two pixels a block (JpegEighth.h). The other coefficients are
// decoded and passed over.
//
// The coded data is split into parts, which the threads claim as they come to
// them: the calling thread reads from the first part on, into each next one
// no other thread has begun, the other threads from the last part down, so
// that where they get no core the calling thread reads the scan alone, as
// fast as in one part, and where they do the threads meet in the middle.
// Each part after the first that another thread reads is read from a guess:
// its first byte, as if a unit (MCU) began there. A Huffman
// decoder started off its step falls into it within a few blocks, and from the
// first unit it finds beginning on the very bit where the reading before it
// finds one too, it reads what that reading would: the same blocks, their DC
// values off by the predictions it began without. Those are set right when the
// parts are put together. A part that never falls into step before the data
// ends, which is rare, gives the scan up to libjpeg-turbo. Where the scan has
// restart markers, no guess is needed: each part takes whole intervals, which
// begin on bytes of their own with their predictions at zero.
class JpegSequentialScan
{
public:
    struct Component
    {
        int frameIndex = 0; // which of the frame's components, in the scan's order
        JpegHuffmanTable dc;
        JpegHuffmanTable ac;
    };

    // The scan's components, in its order, the frame's MCU grid, and the units
    // between restart markers (0 for none).
    JpegSequentialScan(JpegEighth::Frame& frame, const std::array<Component, 3>& components, int count,
                       int mcusWide, int mcusHigh, int restartInterval);

    // Decodes the scan whose coded data begins at pos into the frame's
    // coefficients, its data split as split says. Returns where the marker after the data begins (size
    // when there is none), or -1 when the data is damaged or cut short, its
    // restart markers are amiss, or the scan has more blocks to a unit than a
    // JPEG may: libjpeg-turbo then decodes the file and says what is wrong with it.
    qsizetype decode(const uchar* data, qsizetype size, qsizetype pos, const JpegScanSplit& split);

private:
    JpegEighth::Frame& m_frame;
    std::array<Component, 3> m_components;
    int m_count;
    int m_mcusWide;
    int m_mcusHigh;
    int m_restartInterval;
};
