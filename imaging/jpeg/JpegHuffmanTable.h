#pragma once

#include <QtGlobal>

#include <array>

// One Huffman decoding table of a JPEG file, built from a DHT segment and read
// through JpegEntropyReader: codes up to 9 bits long come from one lookup, longer
// ones from the largest code of each length, as in libjpeg-turbo.
class JpegHuffmanTable
{
public:
    // Builds the table from the 16 code-length counts and the symbols. False when
    // the counts describe no valid code, or a DC table holds a symbol above 15:
    // the cases libjpeg-turbo refuses when a scan first uses the table.
    bool build(const std::array<quint8, 17>& counts, const std::array<quint8, 256>& symbols, bool isDc);

    static constexpr int lookaheadBits = 9;

    // The symbol whose code begins the 16 bits given, the first bit the highest,
    // with the code's length; a length of 0 when no code matches.
    int lookup(quint32 next16, int& length) const
    {
        const quint16 fast = m_fast[next16 >> (16 - lookaheadBits)];
        if (fast != 0) {
            length = fast >> 8;
            return fast & 0xFF;
        }
        for (int bits = lookaheadBits + 1; bits <= 16; ++bits) {
            const qint32 code = qint32(next16 >> (16 - bits));
            if (code <= m_maxCode[bits]) {
                length = bits;
                return m_symbols[(code + m_valueOffset[bits]) & 0xFF];
            }
        }
        length = 0;
        return 0;
    }

private:
    friend class JpegEntropyReader;
    // Codes no longer than lookaheadBits: (length << 8) | symbol, 0 for longer ones.
    std::array<quint16, 1 << lookaheadBits> m_fast{};
    std::array<qint32, 18> m_maxCode{};     // largest code of each length, -1 for none
    std::array<qint32, 18> m_valueOffset{}; // symbol index minus code, per length
    std::array<quint8, 256> m_symbols{};
};
