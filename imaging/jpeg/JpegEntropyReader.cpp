#include "imaging/jpeg/JpegEntropyReader.h"

#include "imaging/PictureError.h"
#include "imaging/jpeg/JpegMarkers.h"

#include <QtEndian>

#include <cstring>

void JpegEntropyReader::throwIncomplete()
{
    throw PictureError::incomplete();
}

void JpegEntropyReader::throwDamaged(const char* what)
{
    throw PictureError::damaged(QLatin1String(what));
}

void JpegEntropyReader::fill()
{
    // Most of the time the next eight bytes hold no 0xFF and go in whole.
    if (!m_stopped && m_pos + 8 <= m_size) {
        std::uint64_t word;
        std::memcpy(&word, m_data + m_pos, 8);
        word = qFromBigEndian(word);
        const std::uint64_t inverted = ~word;
        const bool hasFF = ((inverted - 0x0101010101010101ULL) & ~inverted & 0x8080808080808080ULL) != 0;
        if (!hasFF) {
            const int bytes = (64 - m_count) / 8;
            m_buffer |= (word >> (64 - 8 * bytes)) << (64 - 8 * bytes - m_count);
            m_count += 8 * bytes;
            m_pos += bytes;
            return;
        }
    }
    while (m_count <= 56 && !m_stopped) {
        if (m_pos >= m_size) {
            m_stopped = true;
            break;
        }
        quint8 byte = m_data[m_pos];
        if (byte == 0xFF) {
            // A 0xFF in the data is stored as FF 00, possibly after fill bytes;
            // anything else after it is a marker, which the stream stops before.
            qsizetype next = m_pos + 1;
            while (next < m_size && m_data[next] == 0xFF)
                ++next;
            if (next >= m_size || m_data[next] != 0x00) {
                m_stopped = true;
                break;
            }
            m_pos = next + 1;
        } else {
            ++m_pos;
        }
        m_buffer |= std::uint64_t(byte) << (56 - m_count);
        m_count += 8;
    }
}

int JpegEntropyReader::decodeSlow(const JpegHuffmanTable& table)
{
    int length = 0;
    const int symbol = table.lookup(quint32(m_buffer >> 48), length);
    if (length != 0) {
        skip(length);
        return symbol;
    }
    if (m_count < 16)
        throwIncomplete();
    throwDamaged("a Huffman code matches no symbol");
}

bool JpegEntropyReader::startUnit()
{
    if (m_restartInterval == 0)
        return false;
    bool restarted = false;
    if (m_unitsToRestart == 0) {
        restart();
        m_unitsToRestart = m_restartInterval;
        restarted = true;
    }
    --m_unitsToRestart;
    return restarted;
}

void JpegEntropyReader::restart()
{
    // The bit buffer never reaches past a marker, so whatever it holds is padding.
    m_buffer = 0;
    m_count = 0;
    m_stopped = false;
    // Bytes the scan did not need are passed over up to the next marker, as
    // libjpeg-turbo does.
    const JpegMarker marker = nextJpegMarker(m_data, m_size, m_pos);
    if (marker.code < 0)
        throwIncomplete();
    if (marker.code != 0xD0 + m_nextRestart)
        throwDamaged("a restart marker is missing or out of order");
    m_nextRestart = (m_nextRestart + 1) & 7;
    m_pos = marker.after;
}
