/*
 * Turns one DHT table's counts and symbols into the arrays that JpegHuffmanTable::lookup and
 * JpegEntropyReader::decode read. Code lengths are listed in symbol order, and canonical codes are
 * handed out from them. Long codes then get per-length limits, and short ones fill every m_fast
 * entry they begin.
 */
#include "imaging/jpeg/JpegHuffmanTable.h"

bool JpegHuffmanTable::build(const std::array<quint8, 17>& counts, const std::array<quint8, 256>& symbols,
                             bool isDc)
{
    std::array<quint8, 257> sizes{};
    int total = 0;
    for (int length = 1; length <= 16; ++length) {
        if (total + counts[length] > 256)
            return false;
        for (int i = 0; i < counts[length]; ++i)
            sizes[total++] = quint8(length);
    }

    // Canonical codes: each length continues from the last code of the shorter
    // ones; running out of codes of a length means the counts are impossible.
    std::array<quint32, 257> codes{};
    quint32 code = 0;
    int size = sizes[0];
    // sizes has one entry more than the 256 symbols, so its trailing 0 always ends the loop. Two
    // codes of length 1 take 0 and 1 and leave code at 2 = 1 << 1, which is refused.
    for (int p = 0; sizes[p] != 0;) {
        while (sizes[p] == size)
            codes[p++] = code++;
        if (code >= (quint32(1) << size))
            return false;
        code <<= 1;
        ++size;
    }

    int p = 0;
    for (int length = 1; length <= 16; ++length) {
        if (counts[length] != 0) {
            m_valueOffset[length] = p - qint32(codes[p]);
            p += counts[length];
            m_maxCode[length] = qint32(codes[p - 1]);
        } else {
            m_maxCode[length] = -1;
        }
    }
    m_maxCode[17] = 0xFFFFF;

    m_fast.fill(0);
    p = 0;
    for (int length = 1; length <= lookaheadBits; ++length) {
        for (int i = 0; i < counts[length]; ++i, ++p) {
            const int shift = lookaheadBits - length;
            // For example, a 3-bit code 101 fills the 64 entries 101000000 to 101111111.
            const quint32 first = codes[p] << shift;
            for (quint32 fill = 0; fill < (quint32(1) << shift); ++fill)
                m_fast[first + fill] = quint16((length << 8) | symbols[p]);
        }
    }

    if (isDc) {
        for (int i = 0; i < total; ++i)
            if (symbols[i] > 15)
                return false;
    }
    m_symbols = symbols;
    return true;
}
