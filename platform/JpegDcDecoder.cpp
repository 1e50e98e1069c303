/*
 * Decodes a progressive Huffman-coded JPEG at one eighth of its size, integer for integer as
 * libjpeg-turbo's 1/8 scaling would, or returns a null image when the file is one it leaves to
 * libjpeg-turbo. Decoder::run walks the markers with one shared cursor, m_pos, that every reader
 * advances. readFrame sizes each component and allocates its coefficient store, the table readers
 * fill indexed slots, and readScan checks the progression order before handing the entropy data to
 * the DC, AC first-pass or AC refinement decoder, or skipping it. After the last scan every
 * coefficient must be complete, and render then runs a 1x1 or 2x2 reduced inverse DCT per block,
 * replicates samples and converts YCbCr to RGB.
 */
#include "JpegDcDecoder.h"

#include "ImageLimits.h"
#include "JpegEntropyReader.h"
#include "PictureError.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// Where the k-th coefficient of a block in zigzag order sits in the 8 by 8 block.
// A damaged run length can point past the end of the band; libjpeg-turbo then
// writes the last coefficient, and so do we.
constexpr std::array<int, 80> naturalOrder = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                              12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                              35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                              58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
                                              63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

// The 2 by 2 reduced inverse DCT reads rows and columns 0, 1, 3, 5 and 7 only, so
// of the AC coefficients just those 24 are kept: slot 5 * row index + column
// index, minus one for the DC, which is kept apart.
constexpr int keptRows[5] = {0, 1, 3, 5, 7};
// Builds the map from a natural-order position to its AC slot, -1 where the position is not kept.
// For example row 1, column 3 is r = 1, c = 2, so table[11] = 1 * 5 + 2 - 1 = 6. Position 0 stays
// -1 because the DC is skipped by r + c > 0.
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
constexpr std::array<qint8, 64> acSlot = makeSlots();

// The AC coefficients of a block decoded at two pixels a side. A refinement scan
// has to know which of all 63 are nonzero, even where the value is not needed.
struct AcBlock
{
    // One bit per natural-order position 0 to 63, set while that coefficient is nonzero, including
    // positions whose value is not kept.
    quint64 nonzero;
    qint16 coef[24];

    // The value is truncated to 16 bits first, and the nonzero bit follows the stored value, so a
    // value that truncates to zero clears the bit.
    void set(int position, int value)
    {
        const qint16 stored = qint16(value);
        const quint64 bit = quint64(1) << position;
        nonzero = stored != 0 ? nonzero | bit : nonzero & ~bit;
        if (acSlot[position] >= 0)
            coef[acSlot[position]] = stored;
    }
    bool isNonzero(int position) const { return (nonzero >> position) & 1; }
    // Positions outside the kept set read as 0 whatever their nonzero bit says.
    int at(int position) const { return acSlot[position] >= 0 ? coef[acSlot[position]] : 0; }
};

// Large zeroed arrays come straight from calloc, whose fresh pages cost nothing
// until touched: a hostile header that declares a huge picture but holds little
// data gets refused before it has cost much memory.
struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using ZeroedArray = std::unique_ptr<T[], FreeDeleter>;
// A count of zero still asks calloc for one element, so a null result always means the allocation
// failed and is reported as lack of memory.
template <typename T> ZeroedArray<T> zeroedArray(qint64 count)
{
    ZeroedArray<T> array(static_cast<T*>(std::calloc(size_t(std::max<qint64>(count, 1)), sizeof(T))));
    if (!array)
        throw PictureError(QStringLiteral("There is not enough memory to open the picture."));
    return array;
}

struct Component
{
    int id = 0;
    // Sampling factors, checked by readFrame to lie in 1 to 4.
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
    // One DC value per block of the padded grid, row stride paddedWide.
    ZeroedArray<qint16> dc;
    // Allocated only when scaledSize is 2: one AcBlock per block holding picture, row stride
    // blocksWide.
    ZeroedArray<AcBlock> ac;
};

struct RawHuffmanTable
{
    // counts[n] is the number of codes n bits long for n from 1 to 16; counts[0] is unused.
    std::array<quint8, 17> counts{};
    std::array<quint8, 256> symbols{};
};

[[noreturn]] void throwDamaged(const char* what)
{
    JpegEntropyReader::throwDamaged(what);
}

class Decoder
{
public:
    explicit Decoder(QByteArrayView data)
        : m_data(reinterpret_cast<const uchar*>(data.data())), m_size(data.size())
    {}

    // Null when the file is left to libjpeg-turbo.
    QImage run();

private:
    // Big-endian 16-bit read; the caller must have checked that at + 1 lies inside the data.
    quint16 u16(qsizetype at) const { return quint16((m_data[at] << 8) | m_data[at + 1]); }
    int nextMarker();
    qsizetype segment();
    bool readFrame(qsizetype end);
    void readQuantTables(qsizetype end);
    void readHuffmanTables(qsizetype end);
    bool readScan(qsizetype end);
    bool decodeDcScan(const std::array<Component*, 4>& comps, int count, const std::array<int, 4>& tables,
                      int ah, int al);
    void decodeAcFirst(Component& comp, const JpegHuffmanTable& table, int ss, int se, int al);
    void decodeAcRefine(Component& comp, const JpegHuffmanTable& table, int ss, int se, int al);
    bool skipScan();
    QImage render() const;

    // Not owned: the buffer passed to the constructor must outlive the Decoder.
    const uchar* m_data;
    qsizetype m_size;
    // The one cursor shared by the marker loop and every segment and scan reader.
    qsizetype m_pos = 0;

    bool m_sawFrame = false;
    bool m_sawScan = false;
    bool m_sawJfif = false;
    bool m_sawAdobe = false;
    int m_adobeTransform = 0;
    int m_width = 0;
    int m_height = 0;
    int m_maxH = 1;
    int m_maxV = 1;
    int m_mcusWide = 0;
    int m_mcusHigh = 0;
    int m_componentCount = 0;
    int m_restartInterval = 0;
    // Counted against maxJpegScans so that a file of endless tiny scans is refused.
    int m_scans = 0;
    std::array<Component, 3> m_components;
    // Indexed 0 to 3 and stored in natural order. A later segment may redefine a slot, but each
    // component keeps the copy it latched at its first scan.
    std::array<std::optional<std::array<quint16, 64>>, 4> m_quantTables;
    std::array<std::optional<RawHuffmanTable>, 4> m_dcTables;
    std::array<std::optional<RawHuffmanTable>, 4> m_acTables;
};

// The next marker code from m_pos, stepping over stray bytes as libjpeg-turbo
// does; -1 at the end of the data.
int Decoder::nextMarker()
{
    // Any run of 0xFF fill bytes is skipped: FF FF D8 yields 0xD8. FF 00 is not a marker, so the
    // loop carries on past it.
    for (;;) {
        while (m_pos < m_size && m_data[m_pos] != 0xFF)
            ++m_pos;
        while (m_pos < m_size && m_data[m_pos] == 0xFF)
            ++m_pos;
        if (m_pos >= m_size)
            return -1;
        const int code = m_data[m_pos++];
        if (code != 0)
            return code;
    }
}

// Reads a segment's length at m_pos and returns where the segment ends; the
// segment's contents begin at m_pos + 2.
qsizetype Decoder::segment()
{
    // The length counts its own two bytes, so anything below 2 cannot be a segment, and a segment
    // running past the data means the file was cut.
    if (m_pos + 2 > m_size)
        JpegEntropyReader::throwIncomplete();
    const int length = u16(m_pos);
    if (length < 2)
        throwDamaged("a header segment has an impossible length");
    if (m_pos + length > m_size)
        JpegEntropyReader::throwIncomplete();
    return m_pos + length;
}

QImage Decoder::run()
{
    // Without the start-of-image marker FF D8 the file is not taken on here at all.
    if (m_size < 4 || m_data[0] != 0xFF || m_data[1] != 0xD8)
        return {};
    m_pos = 2;
    for (;;) {
        const int marker = nextMarker();
        if (marker < 0) {
            // The data ends without an end-of-image marker: after a whole scan
            // that is accepted, before the first scan the picture is incomplete.
            if (!m_sawScan)
                JpegEntropyReader::throwIncomplete();
            break;
        }
        if (marker == 0xD9) {
            if (!m_sawScan)
                return {};
            break;
        }
        // Restart markers and TEM carry no length, so they must be skipped before segment() would
        // read one.
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue; // markers without a segment, which carry nothing
        // A scan before any frame is left to libjpeg-turbo.
        if (marker == 0xDA && !m_sawFrame)
            return {};

        const qsizetype end = segment();
        const qsizetype body = m_pos + 2;
        switch (marker) {
        // Only the progressive Huffman frame is decoded here. A second frame returns null, and so
        // does any frame readFrame declines.
        case 0xC2:
            if (m_sawFrame || !readFrame(end))
                return {};
            break;
        case 0xC4:
            m_pos = body;
            readHuffmanTables(end);
            break;
        case 0xDB:
            m_pos = body;
            readQuantTables(end);
            break;
        // The restart interval segment must hold exactly its two-byte interval.
        case 0xDD:
            if (end - body != 2)
                throwDamaged("a restart interval segment has the wrong length");
            m_restartInterval = u16(body);
            break;
        case 0xDA:
            m_pos = body;
            if (!readScan(end))
                return {};
            continue; // readScan leaves m_pos after the scan's data
        // A JFIF marker is noted only before the first scan. readFrame consults these flags when
        // it runs, to decide the colour space.
        case 0xE0:
            if (!m_sawScan && end - body >= 14 && std::memcmp(m_data + body, "JFIF\0", 5) == 0)
                m_sawJfif = true;
            break;
        case 0xEE:
            if (!m_sawScan && end - body >= 12 && std::memcmp(m_data + body, "Adobe", 5) == 0) {
                m_sawAdobe = true;
                // Byte 11 of the Adobe segment is its colour transform code.
                m_adobeTransform = m_data[body + 11];
            }
            break;
        default:
            if ((marker >= 0xE1 && marker <= 0xEF) || marker == 0xFE)
                break; // application data and comments
            return {}; // other frames, arithmetic coding, DNL and codes libjpeg-turbo refuses
        }
        m_pos = end;
    }

    // Every coefficient must have been refined down to bit 0. A value of -1, never sent, or one
    // still above 0 makes the picture incomplete rather than rendering a partial one.
    for (int c = 0; c < m_componentCount; ++c)
        for (int bits : m_components[c].coefBits)
            if (bits != 0)
                JpegEntropyReader::throwIncomplete();
    return render();
}

// m_pos is still at the length field, so the frame body starts 2 bytes on. False means the frame
// is left to libjpeg-turbo, not that it is damaged.
bool Decoder::readFrame(qsizetype end)
{
    const qsizetype body = m_pos + 2;
    if (end - body < 6)
        throwDamaged("the frame header is too short");
    const int precision = m_data[body];
    m_height = u16(body + 1);
    m_width = u16(body + 3);
    m_componentCount = m_data[body + 5];
    // Only 8-bit samples and one or three components are handled.
    if (precision != 8 || m_width == 0 || m_height == 0 || (m_componentCount != 1 && m_componentCount != 3))
        return false;
    if (end - body != 6 + 3 * m_componentCount)
        return false;
    // A declared size over ImageLimits::maxDeclaredPixels is declined before anything is
    // allocated.
    if (qint64(m_width) * m_height > ImageLimits::maxDeclaredPixels)
        return false;

    for (int c = 0; c < m_componentCount; ++c) {
        Component& comp = m_components[c];
        const qsizetype at = body + 6 + 3 * c;
        comp.id = m_data[at];
        comp.h = m_data[at + 1] >> 4;
        comp.v = m_data[at + 1] & 15;
        comp.quantIndex = m_data[at + 2];
        if (comp.h < 1 || comp.h > 4 || comp.v < 1 || comp.v > 4)
            return false;
        for (int other = 0; other < c; ++other)
            if (m_components[other].id == comp.id)
                return false;
        m_maxH = std::max(m_maxH, comp.h);
        m_maxV = std::max(m_maxV, comp.v);
    }

    // Three RGB components are left to libjpeg-turbo. JFIF means YCbCr, an Adobe transform of 0
    // means RGB, and otherwise component ids 'R', 'G', 'B' mean RGB.
    if (m_componentCount == 3) {
        // Which colours three components hold, decided as libjpeg-turbo decides.
        bool rgb = false;
        if (m_sawJfif)
            rgb = false;
        else if (m_sawAdobe)
            rgb = m_adobeTransform == 0;
        else
            rgb = m_components[0].id == 'R' && m_components[1].id == 'G' && m_components[2].id == 'B';
        if (rgb)
            return false;
    }

    // MCU counts round up. A width of 100 with maxH 2 gives MCUs 16 pixels wide and (100 + 15) /
    // 16 = 7 of them.
    m_mcusWide = (m_width + 8 * m_maxH - 1) / (8 * m_maxH);
    m_mcusHigh = (m_height + 8 * m_maxV - 1) / (8 * m_maxV);
    qint64 bytes = 0;
    for (int c = 0; c < m_componentCount; ++c) {
        Component& comp = m_components[c];
        // libjpeg-turbo at 1/8 grows a component's block from one pixel to two
        // (then four...) while that still divides the largest sampling, which
        // spares the chroma of a 4:2:0 photo from being upsampled.
        int size = 1;
        // In a 4:2:0 photo (maxH = maxV = 2), luma (h = v = 2) fails 2 % 4 == 0 and stays at 1
        // pixel per block. Chroma (h = v = 1) passes 2 % 2 and becomes 2, then fails 2 % 4 and
        // stops there.
        while (size < 8 && m_maxH % (comp.h * size * 2) == 0 && m_maxV % (comp.v * size * 2) == 0)
            size *= 2;
        // Only 1x1 and 2x2 reduced transforms are implemented, and the block size must divide the
        // sampling evenly.
        if (size > 2 || m_maxH % (comp.h * size) != 0 || m_maxV % (comp.v * size) != 0)
            return false;
        comp.scaledSize = size;
        // Blocks holding picture round up. Width 100 with maxH 2 gives luma (h = 2) (200 + 15) /
        // 16 = 13 blocks and chroma (h = 1) (100 + 15) / 16 = 7.
        comp.blocksWide = int((qint64(m_width) * comp.h + 8 * m_maxH - 1) / (8 * m_maxH));
        comp.blocksHigh = int((qint64(m_height) * comp.v + 8 * m_maxV - 1) / (8 * m_maxV));
        // The padded grid covers whole MCUs, so 7 MCUs of a luma component with h = 2 make 14
        // blocks.
        comp.paddedWide = m_mcusWide * comp.h;
        comp.paddedHigh = m_mcusHigh * comp.v;
        comp.coefBits.fill(-1);
        // The total is estimated for every component before any allocation, so an oversized file
        // allocates nothing.
        bytes += qint64(comp.paddedWide) * comp.paddedHigh * qint64(sizeof(qint16));
        if (size == 2)
            bytes += qint64(comp.blocksWide) * comp.blocksHigh * qint64(sizeof(AcBlock));
    }
    if (bytes > maxJpegCoefficientBytes)
        return false;
    for (int c = 0; c < m_componentCount; ++c) {
        Component& comp = m_components[c];
        comp.dc = zeroedArray<qint16>(qint64(comp.paddedWide) * comp.paddedHigh);
        if (comp.scaledSize == 2)
            comp.ac = zeroedArray<AcBlock>(qint64(comp.blocksWide) * comp.blocksHigh);
    }
    m_sawFrame = true;
    return true;
}

void Decoder::readQuantTables(qsizetype end)
{
    // A nonzero precision nibble means 16-bit entries: 129 bytes per table instead of 65.
    while (m_pos < end) {
        const int precision = m_data[m_pos] >> 4;
        const int index = m_data[m_pos] & 15;
        const qsizetype size = 1 + 64 * (precision ? 2 : 1);
        if (index >= 4 || end - m_pos < size)
            throwDamaged("a quantisation table is malformed");
        std::array<quint16, 64> table{};
        for (int i = 0; i < 64; ++i)
            table[naturalOrder[i]] = precision ? u16(m_pos + 1 + 2 * i) : m_data[m_pos + 1 + i];
        m_quantTables[index] = table;
        m_pos += size;
    }
}

void Decoder::readHuffmanTables(qsizetype end)
{
    // Each table takes a class and index byte, 16 counts and then its symbols. Leftover bytes that
    // do not form a whole table make the segment damaged.
    while (end - m_pos > 16) {
        int index = m_data[m_pos];
        RawHuffmanTable table;
        int count = 0;
        for (int length = 1; length <= 16; ++length) {
            table.counts[length] = m_data[m_pos + length];
            count += table.counts[length];
        }
        m_pos += 17;
        if (count > 256 || count > end - m_pos)
            throwDamaged("a Huffman table is malformed");
        std::memcpy(table.symbols.data(), m_data + m_pos, size_t(count));
        m_pos += count;
        // Bit 0x10 of the first byte marks an AC table. The low bits are the table number.
        const bool ac = index & 0x10;
        index &= ~0x10;
        if (index >= 4)
            throwDamaged("a Huffman table has an impossible number");
        (ac ? m_acTables : m_dcTables)[index] = table;
    }
    if (m_pos != end)
        throwDamaged("a Huffman table segment has the wrong length");
}

bool Decoder::readScan(qsizetype end)
{
    // m_pos is at the component count byte, just after the length field.
    if (++m_scans > maxJpegScans)
        throwDamaged("it holds too many scans");
    const int count = m_data[m_pos];
    // The header holds a count byte, two bytes per component and three progression bytes: 4 + 2 *
    // count bytes in all.
    if (count < 1 || count > 4 || end - m_pos != 4 + 2 * count)
        throwDamaged("a scan header is malformed");
    std::array<Component*, 4> comps{};
    std::array<int, 4> dcTables{};
    std::array<int, 4> acTables{};
    for (int i = 0; i < count; ++i) {
        const int id = m_data[m_pos + 1 + 2 * i];
        for (int c = 0; c < m_componentCount; ++c)
            if (m_components[c].id == id)
                comps[i] = &m_components[c];
        if (!comps[i])
            throwDamaged("a scan names a component the frame does not have");
        for (int other = 0; other < i; ++other)
            if (comps[other] == comps[i])
                throwDamaged("a scan names a component twice");
        dcTables[i] = m_data[m_pos + 2 + 2 * i] >> 4;
        acTables[i] = m_data[m_pos + 2 + 2 * i] & 15;
    }
    const qsizetype params = m_pos + 1 + 2 * count;
    const int ss = m_data[params];
    const int se = m_data[params + 1];
    const int ah = m_data[params + 2] >> 4;
    const int al = m_data[params + 2] & 15;

    const bool dcBand = ss == 0;
    // A DC band must be exactly coefficient 0 and may interleave components. An AC band takes one
    // component and a range within 1 to 63. A refinement must lower the bit position by exactly
    // one.
    bool bad = dcBand ? se != 0 : (ss > se || se >= 64 || count != 1);
    if (ah != 0 && al != ah - 1)
        bad = true;
    if (al > 13)
        bad = true;
    if (bad)
        throwDamaged("a scan has impossible progression parameters");
    // An interleaved MCU may hold at most 10 blocks.
    if (count > 1) {
        int blocks = 0;
        for (int i = 0; i < count; ++i)
            blocks += comps[i]->h * comps[i]->v;
        if (blocks > 10)
            throwDamaged("a scan has too many blocks in each unit");
    }

    // Each coefficient must arrive in order: first pass, then one more bit at a
    // time. A file that breaks the order is damaged.
    for (int i = 0; i < count; ++i) {
        // For example, a DC first pass with al = 1 finds bits[0] = -1, and max(-1, 0) = 0 matches
        // ah = 0, so the bit becomes 1. A refinement with ah = 1 then matches and sets it to 0. A
        // repeated first pass would find 1 against ah = 0 and be refused.
        std::array<int, 64>& bits = comps[i]->coefBits;
        if (!dcBand && bits[0] < 0)
            throwDamaged("an AC scan comes before its DC scan");
        for (int k = ss; k <= se; ++k) {
            if (ah != std::max(bits[k], 0))
                throwDamaged("a scan refines coefficients out of order");
            bits[k] = al;
        }
    }
    // The quantisation table is copied at a component's first scan, so a later redefinition cannot
    // change it.
    for (int i = 0; i < count; ++i) {
        Component& comp = *comps[i];
        if (comp.latched)
            continue;
        if (comp.quantIndex >= 4 || !m_quantTables[comp.quantIndex])
            throwDamaged("a component's quantisation table is missing");
        for (int k = 0; k < 64; ++k)
            comp.quant[k] = qint16((*m_quantTables[comp.quantIndex])[k]);
        comp.latched = true;
    }

    // The entropy-coded data begins right after the scan header.
    m_sawScan = true;
    m_pos = end;
    if (dcBand)
        return decodeDcScan(comps, count, dcTables, ah, al);

    Component& comp = *comps[0];
    const int index = acTables[0];
    if (index >= 4)
        throwDamaged("a scan names a Huffman table that cannot exist");
    // Without a stored table the scan relies on default tables, which this code does not build, so
    // the file goes to libjpeg-turbo.
    if (!m_acTables[index])
        return false; // default tables: libjpeg-turbo knows what it does with those
    JpegHuffmanTable table;
    if (!table.build(m_acTables[index]->counts, m_acTables[index]->symbols, false))
        throwDamaged("a Huffman table is malformed");
    // A component decoded at one pixel per block needs only its DC, so its AC data is passed over
    // unread.
    if (comp.scaledSize == 1)
        return skipScan();
    if (ah == 0)
        decodeAcFirst(comp, table, ss, se, al);
    else
        decodeAcRefine(comp, table, ss, se, al);
    return true;
}

bool Decoder::decodeDcScan(const std::array<Component*, 4>& comps, int count,
                           const std::array<int, 4>& tables, int ah, int al)
{
    // DC refinement scans carry raw bits, not Huffman codes, so tables are built only for first
    // passes.
    std::array<JpegHuffmanTable, 4> huffman;
    if (ah == 0) {
        for (int i = 0; i < count; ++i) {
            if (tables[i] >= 4)
                throwDamaged("a scan names a Huffman table that cannot exist");
            if (!m_dcTables[tables[i]])
                return false;
            if (!huffman[i].build(m_dcTables[tables[i]]->counts, m_dcTables[tables[i]]->symbols, true))
                throwDamaged("a Huffman table is malformed");
        }
    }

    JpegEntropyReader reader(m_data, m_size, m_pos);
    // DC values are coded as differences from the previous block of the same component. The 64-bit
    // sum lets overflow past int be caught, and a restart resets it to 0.
    std::array<qint64, 4> lastDc{};
    int restartsToGo = m_restartInterval;
    int nextRestart = 0;
    const int bit = 1 << al;

    // One component alone is always scanned block by block, over the blocks that
    // hold picture; several are interleaved in whole MCUs.
    const bool single = count == 1;
    // A lone component is scanned block by block over the blocks holding picture, while
    // interleaved ones run over whole MCUs.
    const int unitsWide = single ? comps[0]->blocksWide : m_mcusWide;
    const int unitsHigh = single ? comps[0]->blocksHigh : m_mcusHigh;
    for (int my = 0; my < unitsHigh; ++my) {
        for (int mx = 0; mx < unitsWide; ++mx) {
            // Every m_restartInterval units the reader expects restart marker n, with n cycling 0
            // to 7, and realigns there.
            if (m_restartInterval != 0) {
                if (restartsToGo == 0) {
                    reader.restart(nextRestart);
                    nextRestart = (nextRestart + 1) & 7;
                    lastDc.fill(0);
                    restartsToGo = m_restartInterval;
                }
                --restartsToGo;
            }
            for (int i = 0; i < count; ++i) {
                Component& comp = *comps[i];
                const int h = single ? 1 : comp.h;
                const int v = single ? 1 : comp.v;
                for (int by = 0; by < v; ++by) {
                    // The block grid row is my * v + by and the column starts at mx * h. For luma
                    // with h = v = 2 at MCU (3, 1), that is rows 2 and 3, columns 6 and 7.
                    qint16* row = comp.dc.get() + qint64(my * v + by) * comp.paddedWide + qint64(mx) * h;
                    for (int bx = 0; bx < h; ++bx) {
                        if (ah != 0) {
                            // A refinement sends one bit per block, which ORs in bit al.
                            if (reader.bits(1))
                                row[bx] = qint16(row[bx] | bit);
                            continue;
                        }
                        const int size = reader.decode(huffman[i]);
                        const int difference = size ? reader.extended(size) : 0;
                        lastDc[i] += difference;
                        if (lastDc[i] > INT_MAX || lastDc[i] < INT_MIN)
                            throwDamaged("a DC coefficient is out of range");
                        // The shift goes through quint32 so that negative values shift without
                        // signed overflow; the result is truncated to 16 bits.
                        row[bx] = qint16(quint32(lastDc[i]) << al);
                    }
                }
            }
        }
    }
    // Hands the cursor back to run's marker loop at the point where the entropy data ended.
    m_pos = reader.position();
    return true;
}

void Decoder::decodeAcFirst(Component& comp, const JpegHuffmanTable& table, int ss, int se, int al)
{
    JpegEntropyReader reader(m_data, m_size, m_pos);
    int restartsToGo = m_restartInterval;
    int nextRestart = 0;
    // The number of further blocks in this band that have no coefficients at all.
    unsigned eobRun = 0;
    // An AC scan is never interleaved, so block b is also the index into comp.ac.
    const qint64 blocks = qint64(comp.blocksWide) * comp.blocksHigh;
    for (qint64 b = 0; b < blocks; ++b) {
        if (m_restartInterval != 0) {
            if (restartsToGo == 0) {
                reader.restart(nextRestart);
                nextRestart = (nextRestart + 1) & 7;
                eobRun = 0;
                restartsToGo = m_restartInterval;
            }
            --restartsToGo;
        }
        if (eobRun > 0) {
            --eobRun;
            continue;
        }
        AcBlock& block = comp.ac[b];
        for (int k = ss; k <= se; ++k) {
            const int symbol = reader.decode(table);
            // The high nibble is a run of zero coefficients to skip, and the low nibble is the
            // size of the value that follows.
            const int run = symbol >> 4;
            const int size = symbol & 15;
            if (size != 0) {
                k += run;
                block.set(naturalOrder[k], int(quint32(reader.extended(size)) << al));
            } else if (run == 15) {
                k += 15;
            } else {
                // An end-of-band run. For example, run 2 with extra bits 3 gives 4 + 3 = 7 blocks,
                // the current one included, so 6 following blocks are skipped.
                eobRun = 1u << run;
                if (run != 0)
                    eobRun += unsigned(reader.bits(run));
                --eobRun;
                break;
            }
        }
    }
    m_pos = reader.position();
}

void Decoder::decodeAcRefine(Component& comp, const JpegHuffmanTable& table, int ss, int se, int al)
{
    JpegEntropyReader reader(m_data, m_size, m_pos);
    // With al = 1, plus is 2 and minus is -2, since ~0u << 1 read as int is -2.
    const int plus = 1 << al;
    const int minus = int(~0u << al);
    int restartsToGo = m_restartInterval;
    int nextRestart = 0;
    unsigned eobRun = 0;

    // A coefficient that is already nonzero takes one correction bit, which moves
    // it away from zero when set and its bit is not yet there.
    const auto correct = [&](AcBlock& block, int position) {
        if (reader.bits(1)) {
            const int value = block.at(position);
            // The bit is added only if it is not already set, moving the value away from zero.
            if ((value & plus) == 0)
                block.set(position, value >= 0 ? value + plus : value + minus);
        }
    };

    const qint64 blocks = qint64(comp.blocksWide) * comp.blocksHigh;
    for (qint64 b = 0; b < blocks; ++b) {
        if (m_restartInterval != 0) {
            if (restartsToGo == 0) {
                reader.restart(nextRestart);
                nextRestart = (nextRestart + 1) & 7;
                eobRun = 0;
                restartsToGo = m_restartInterval;
            }
            --restartsToGo;
        }
        AcBlock& block = comp.ac[b];
        int k = ss;
        if (eobRun == 0) {
            for (; k <= se; ++k) {
                const int symbol = reader.decode(table);
                int run = symbol >> 4;
                const int size = symbol & 15;
                int value = 0;
                if (size != 0) {
                    // A new coefficient in a refinement is always plus or minus 1 << al, so only
                    // size 1 is valid.
                    if (size != 1)
                        throwDamaged("a refinement holds a coefficient of impossible size");
                    value = reader.bits(1) ? plus : minus;
                } else if (run != 15) {
                    // This block is counted in the run but not decremented here: the branch below
                    // finishes it and takes off one.
                    eobRun = 1u << run;
                    if (run != 0)
                        eobRun += unsigned(reader.bits(run));
                    break;
                }
                // Pass the nonzero coefficients, correcting each, and run zero
                // ones; the new coefficient, if any, takes the next zero place.
                do {
                    const int position = naturalOrder[k];
                    if (block.isNonzero(position)) {
                        correct(block, position);
                    } else if (--run < 0) {
                        break;
                    }
                    ++k;
                } while (k <= se);
                if (value != 0)
                    block.set(naturalOrder[k], value);
            }
        }
        // In blocks of an end-of-band run, coefficients that are already nonzero still take their
        // correction bits.
        if (eobRun > 0) {
            for (; k <= se; ++k)
                if (block.isNonzero(naturalOrder[k]))
                    correct(block, naturalOrder[k]);
            --eobRun;
        }
    }
    m_pos = reader.position();
}

// Passes over a scan whose coefficients the reduced size does not need, to the
// first marker that is not a restart. False when the data ends first: a whole
// last scan without an end-of-image marker looks just like a cut one.
bool Decoder::skipScan()
{
    // Only 0xFF matters here: FF 00 is stuffing and restart markers stay inside the scan, while
    // any other marker ends it.
    qsizetype pos = m_pos;
    for (;;) {
        const void* found = std::memchr(m_data + pos, 0xFF, size_t(m_size - pos));
        if (!found)
            return false;
        qsizetype next = static_cast<const uchar*>(found) - m_data + 1;
        while (next < m_size && m_data[next] == 0xFF)
            ++next;
        if (next >= m_size)
            return false;
        const int code = m_data[next];
        if (code == 0x00 || (code >= 0xD0 && code <= 0xD7)) {
            pos = next + 1;
            continue;
        }
        // The cursor stops on the last 0xFF before the marker code, so nextMarker finds that
        // marker next.
        m_pos = next - 1;
        return true;
    }
}

// libjpeg-turbo's range limit after an inverse DCT: the value is wrapped to 10
// bits first, so that a wildly overflowing one lands somewhere defined.
quint8 rangeLimit(qint64 value)
{
    // Input is centred on 0 and becomes 0 to 255. For example 0 gives 128, 127 gives 255, 130
    // gives 255, -1 wraps to 1023 and gives 127, and -128 wraps to 896 and gives 0.
    const int wrapped = int(value & 1023);
    if (wrapped < 128)
        return quint8(wrapped + 128);
    if (wrapped < 512)
        return 255;
    if (wrapped < 896)
        return 0;
    return quint8(wrapped - 896);
}

// A right shift that rounds to nearest: descale(13, 3) = (13 + 4) >> 3 = 2.
qint64 descale(qint64 value, int bits)
{
    return (value + (qint64(1) << (bits - 1))) >> bits;
}

// libjpeg-turbo's 2 by 2 reduced inverse DCT (jidctred.c), integer for integer:
// columns first into a work area, then rows; only odd rows and columns 1, 3, 5
// and 7 contribute besides the DC.
void inverseDct2x2(int dc, const AcBlock& block, const std::array<qint16, 64>& quant, quint8 out[2][2])
{
    constexpr qint64 fix0720959822 = 5906;
    constexpr qint64 fix0850430095 = 6967;
    constexpr qint64 fix1272758580 = 10426;
    constexpr qint64 fix3624509785 = 29692;
    const auto coefficient = [&](int row, int column) {
        const int position = row * 8 + column;
        return position == 0 ? dc : block.at(position);
    };

    int work[2][5];
    for (int c = 0; c < 5; ++c) {
        const int column = keptRows[c];
        const auto dequantized = [&](int row) {
            return qint64(coefficient(row, column) * quant[row * 8 + column]);
        };
        // A column whose odd rows are all zero yields its dequantised DC twice, scaled by 4 for
        // the two extra bits this pass keeps.
        if (coefficient(1, column) == 0 && coefficient(3, column) == 0 && coefficient(5, column) == 0 &&
            coefficient(7, column) == 0) {
            const int value = int(quint32(coefficient(0, column) * quant[column]) << 2);
            work[0][c] = value;
            work[1][c] = value;
            continue;
        }
        // The even part is scaled up by 2^15 to match the 13-bit fixed-point constants plus the
        // two extra bits.
        const qint64 even = dequantized(0) * (qint64(1) << 15);
        const qint64 odd = dequantized(7) * -fix0720959822 + dequantized(5) * fix0850430095 +
                           dequantized(3) * -fix1272758580 + dequantized(1) * fix3624509785;
        work[0][c] = int(descale(even + odd, 13));
        work[1][c] = int(descale(even - odd, 13));
    }
    for (int r = 0; r < 2; ++r) {
        const int* w = work[r];
        if (w[1] == 0 && w[2] == 0 && w[3] == 0 && w[4] == 0) {
            // The shift of 5 removes the two extra bits from the column pass and the transform's
            // factor of 8.
            const quint8 value = rangeLimit(descale(w[0], 5));
            out[r][0] = value;
            out[r][1] = value;
            continue;
        }
        const qint64 even = qint64(w[0]) * (qint64(1) << 15);
        const qint64 odd = qint64(w[4]) * -fix0720959822 + qint64(w[3]) * fix0850430095 +
                           qint64(w[2]) * -fix1272758580 + qint64(w[1]) * fix3624509785;
        // The shift of 20 removes the constants' 13 bits, the two extra bits, the factor of 8 and
        // the 2 bits of the 2^15 scale.
        out[r][0] = rangeLimit(descale(even + odd, 20));
        out[r][1] = rangeLimit(descale(even - odd, 20));
    }
}

QImage Decoder::render() const
{
    // One output pixel per 8 by 8 pixels, rounded up, so a width of 100 gives 13.
    const int outWidth = (m_width + 7) / 8;
    const int outHeight = (m_height + 7) / 8;

    // Each component as libjpeg-turbo's inverse DCT leaves it, before upsampling.
    struct Plane
    {
        std::unique_ptr<quint8[]> samples;
        int width;
        int height;
        int stepX; // output pixels per sample
        int stepY;
    };
    std::array<Plane, 3> planes;
    for (int c = 0; c < m_componentCount; ++c) {
        const Component& comp = m_components[c];
        Plane& plane = planes[c];
        const int size = comp.scaledSize;
        plane.width = comp.blocksWide * size;
        plane.height = comp.blocksHigh * size;
        // Output pixels per sample. In 4:2:0, luma gives 2 / (2 * 1) = 1 and chroma gives 2 / (1 *
        // 2) = 1, so both planes match the output one to one.
        plane.stepX = m_maxH / (comp.h * size);
        plane.stepY = m_maxV / (comp.v * size);
        // Left uninitialised, since the loops below write every sample.
        plane.samples.reset(new quint8[size_t(plane.width) * size_t(plane.height)]);
        for (int by = 0; by < comp.blocksHigh; ++by) {
            for (int bx = 0; bx < comp.blocksWide; ++bx) {
                // DC values use the padded grid's stride, while AC blocks use blocksWide.
                const int dc = comp.dc[qint64(by) * comp.paddedWide + bx];
                if (size == 1) {
                    // jpeg_idct_1x1: the DC alone, dequantised and divided by 8.
                    plane.samples[size_t(by) * plane.width + bx] = rangeLimit(descale(dc * comp.quant[0], 3));
                    continue;
                }
                quint8 out[2][2];
                inverseDct2x2(dc, comp.ac[qint64(by) * comp.blocksWide + bx], comp.quant, out);
                for (int r = 0; r < 2; ++r)
                    for (int x = 0; x < 2; ++x)
                        plane.samples[size_t(by * 2 + r) * plane.width + bx * 2 + x] = out[r][x];
            }
        }
    }

    QImage image(outWidth, outHeight, QImage::Format_RGB32);
    if (image.isNull())
        throw PictureError(QStringLiteral("There is not enough memory to open the picture."));

    // jdcolor.c's YCbCr to RGB tables, in 16-bit fixed point.
    std::array<int, 256> crToR;
    std::array<int, 256> cbToB;
    std::array<qint64, 256> crToG;
    std::array<qint64, 256> cbToG;
    for (int i = 0; i < 256; ++i) {
        const qint64 x = i - 128;
        // The JFIF conversion with factors 1.402, 1.772, 0.71414 and 0.34414 times 65536, rounded.
        // The green terms are kept unshifted and summed before their single rounding shift.
        crToR[i] = int((91881 * x + 32768) >> 16);
        cbToB[i] = int((116130 * x + 32768) >> 16);
        crToG[i] = -46802 * x;
        cbToG[i] = -22554 * x + 32768;
    }
    const auto clamp = [](int value) { return value < 0 ? 0 : value > 255 ? 255 : value; };

    // Upsampling at this size is plain replication in libjpeg-turbo.
    const auto sample = [&](int c, int x, int y) {
        const Plane& plane = planes[c];
        // Clamping to the last sample covers output pixels past the plane's edge when its rounding
        // differs from the output's.
        const int sx = std::min(x / plane.stepX, plane.width - 1);
        const int sy = std::min(y / plane.stepY, plane.height - 1);
        return int(plane.samples[size_t(sy) * plane.width + sx]);
    };
    for (int y = 0; y < outHeight; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < outWidth; ++x) {
            const int luma = sample(0, x, y);
            if (m_componentCount == 1) {
                line[x] = qRgb(luma, luma, luma);
                continue;
            }
            const int cb = sample(1, x, y);
            const int cr = sample(2, x, y);
            line[x] = qRgb(clamp(luma + crToR[cr]), clamp(luma + int((cbToG[cb] + crToG[cr]) >> 16)),
                           clamp(luma + cbToB[cb]));
        }
    }
    return image;
}

} // namespace

// Returns null for files libjpeg-turbo should decode instead, and throws PictureError for damaged,
// cut or oversized data.
QImage decodeProgressiveJpegAtEighth(QByteArrayView data)
{
    return Decoder(data).run();
}
