#pragma once

#include "imaging/jpeg/JpegHuffmanTable.h"

#include <QtGlobal>

#include <cstdint>

// The Huffman-coded bit stream of one JPEG scan, read the way libjpeg-turbo reads
// it, so that a small decoder of ours agrees with it bit for bit: stuffed zero
// bytes after 0xFF are dropped, fill bytes before a marker are skipped, and a
// marker (or the end of the data) ends the stream.
//
// Reading past the end is the one thing that tells a cut file from a whole one, so
// it is reported exactly: peeking ahead is free, but taking a bit that the stream
// does not hold throws PictureError ("incomplete").
class JpegEntropyReader
{
public:
    // Starts reading at pos, the first byte after a scan header. restartInterval
    // is the frame's: how many units (MCUs, or blocks of a scan of one
    // component) come between two restart markers; 0 for none.
    JpegEntropyReader(const uchar* data, qsizetype size, qsizetype pos, int restartInterval = 0)
        : m_data(data), m_size(size), m_pos(pos), m_restartInterval(restartInterval),
          m_unitsToRestart(restartInterval)
    {}

    // Called before each unit of the scan. Where a restart marker is due, it
    // drops the bits left in the current byte and passes the marker, checking its
    // number, and returns true: the caller then starts its predictions (DC
    // values, end-of-band runs) afresh. Throws when another marker or none is there.
    bool startUnit();

    // Decodes one Huffman symbol. Throws when the bits run out or match no code.
    int decode(const JpegHuffmanTable& table)
    {
        if (m_count < 32)
            fill();
        const quint16 fast = table.m_fast[m_buffer >> (64 - JpegHuffmanTable::lookaheadBits)];
        if (fast != 0) {
            skip(fast >> 8);
            return fast & 0xFF;
        }
        return decodeSlow(table);
    }

    // The next n raw bits (1 to 16) as an unsigned number.
    int bits(int n)
    {
        if (m_count < n)
            fill();
        const int value = int(m_buffer >> (64 - n));
        skip(n);
        return value;
    }

    // The next n bits (1 to 32) as an unsigned number, the first the highest.
    quint32 take(int n)
    {
        if (m_count < n)
            fill();
        const quint32 value = quint32(m_buffer >> (64 - n));
        skip(n);
        return value;
    }

    // A received magnitude of n bits (1 to 15) as the signed value it stands for.
    int extended(int n)
    {
        const int value = bits(n);
        return value < (1 << (n - 1)) ? value + int((~0u << n) + 1) : value;
    }

    // Where the bytes not yet taken into the bit buffer begin; what lies there
    // until the next marker was not needed by the scan.
    qsizetype position() const { return m_pos; }

    [[noreturn]] static void throwIncomplete();
    [[noreturn]] static void throwDamaged(const char* what);

private:
    void restart();
    void fill();
    int decodeSlow(const JpegHuffmanTable& table);
    void skip(int n)
    {
        if (n > m_count)
            throwIncomplete();
        m_buffer <<= n;
        m_count -= n;
    }

    const uchar* m_data;
    qsizetype m_size;
    qsizetype m_pos;
    std::uint64_t m_buffer = 0; // the next bits, first bit at the top
    int m_count = 0;            // how many bits of m_buffer came from the file
    bool m_stopped = false;     // a marker or the end of the data was reached
    int m_restartInterval;
    int m_unitsToRestart;
    int m_nextRestart = 0; // the number of the next restart marker, 0 to 7
};
