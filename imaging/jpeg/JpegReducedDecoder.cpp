/*
 * Decodes a sequential or progressive JPEG straight to an eighth of its size, or returns a null
 * QImage so that libjpeg-turbo takes the file. Decoder::run walks the markers from the start of
 * the image, keeping quantisation and Huffman tables as raw data and the frame in m_frame. Each
 * progressive scan fills the components' DC arrays and, for components drawn with 2 by 2 blocks,
 * their AC blocks; the AC scans of 1-pixel components are passed over. A sequential file's single
 * scan goes to JpegSequentialScan. After the last scan every coefficient must have reached full
 * precision, and jpegEighthPicture paints the frame.
 */
#include "imaging/jpeg/JpegReducedDecoder.h"

#include "imaging/Cores.h"
#include "imaging/PictureError.h"
#include "imaging/PictureLimits.h"
#include "imaging/jpeg/JpegEighth.h"
#include "imaging/jpeg/JpegEighthPicture.h"
#include "imaging/jpeg/JpegEntropyReader.h"
#include "imaging/jpeg/JpegMarkers.h"
#include "imaging/jpeg/JpegSequentialScan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

using namespace JpegEighth;

namespace {

// Set bits of a word, without the library call that std::popcount becomes on
// processors without a popcount instruction.
int bitCount(quint64 word)
{
    // Each pair of bits is replaced by its count, then each group of four bits, then each byte;
    // the multiplication sums the eight byte counts into the top byte, which the shift brings
    // down.
    word = word - ((word >> 1) & 0x5555555555555555ULL);
    word = (word & 0x3333333333333333ULL) + ((word >> 2) & 0x3333333333333333ULL);
    word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return int((word * 0x0101010101010101ULL) >> 56);
}

// A DHT table as read, with counts indexed by code length 1 to 16 and entry 0 unused. It is built
// into a JpegHuffmanTable only when a scan uses it, so a later DHT for the same number replaces it
// before then.
struct RawHuffmanTable
{
    std::array<quint8, 17> counts{};
    std::array<quint8, 256> symbols{};
};

[[noreturn]] void throwDamaged(const char* what)
{
    JpegEntropyReader::throwDamaged(what);
}

// One pass over the file. m_pos is moved forward by the marker loop and by each scan reader in
// turn. The tables are looked up by number when a scan needs them, and the scans fill the
// coefficient arrays of m_frame.
class Decoder
{
public:
    Decoder(QByteArrayView data, const JpegScanSplit& split)
        : m_data(reinterpret_cast<const uchar*>(data.data())), m_size(data.size()), m_split(split)
    {}

    // Null when the file is left to libjpeg-turbo.
    QImage run();

private:
    quint16 u16(qsizetype at) const { return quint16((m_data[at] << 8) | m_data[at + 1]); }
    int nextMarker();
    qsizetype segment();
    bool readFrame(qsizetype end);
    void readQuantTables(qsizetype end);
    void readHuffmanTables(qsizetype end);
    bool readScan(qsizetype end);
    bool latchQuantTable(Component& comp);
    bool decodeSequentialScan(const std::array<Component*, 4>& comps, int count,
                              const std::array<int, 4>& dcTables, const std::array<int, 4>& acTables,
                              bool plain, qsizetype end);
    bool decodeDcScan(const std::array<Component*, 4>& comps, int count, const std::array<int, 4>& tables,
                      int ah, int al);
    void decodeAcFirst(Component& comp, const JpegHuffmanTable& table, int ss, int se, int al);
    void decodeAcRefine(Component& comp, const JpegHuffmanTable& table, int ss, int se, int al);
    bool skipScan();

    const uchar* m_data;
    qsizetype m_size;
    // A reference: the split given to decodeJpegAtEighth must outlive the Decoder, which lives
    // only within that call.
    const JpegScanSplit& m_split;
    qsizetype m_pos = 0;
    // Set by a C0 or C1 frame. readScan then sends every scan to decodeSequentialScan instead of
    // the progressive checks.
    bool m_sequential = false;

    bool m_sawFrame = false;
    bool m_sawScan = false;
    bool m_sawJfif = false;
    bool m_sawAdobe = false;
    int m_adobeTransform = 0;
    int m_mcusWide = 0;
    int m_mcusHigh = 0;
    int m_restartInterval = 0;
    // Counts every scan header, including scans that are passed over, against
    // PictureLimits::maxJpegScans. decodeSequentialScan also needs it to be 1.
    int m_scans = 0;
    Frame m_frame;
    // Indexed by table number 0 to 3. Each entry is empty until a DQT or DHT segment defines that
    // number, and is replaced by any later definition.
    std::array<std::optional<std::array<quint16, 64>>, 4> m_quantTables;
    std::array<std::optional<RawHuffmanTable>, 4> m_dcTables;
    std::array<std::optional<RawHuffmanTable>, 4> m_acTables;
};

// The next marker code from m_pos, stepping over stray bytes as libjpeg-turbo
// does; -1 at the end of the data.
int Decoder::nextMarker()
{
    const JpegMarker marker = nextJpegMarker(m_data, m_size, m_pos);
    m_pos = marker.after;
    return marker.code;
}

// Reads a segment's length at m_pos and returns where the segment ends; the
// segment's contents begin at m_pos + 2.
qsizetype Decoder::segment()
{
    if (m_pos + 2 > m_size)
        JpegEntropyReader::throwIncomplete();
    const int length = u16(m_pos);
    // The length counts its own two bytes, so a value below 2 cannot be right.
    if (length < 2)
        throwDamaged("a header segment has an impossible length");
    if (m_pos + length > m_size)
        JpegEntropyReader::throwIncomplete();
    return m_pos + length;
}

QImage Decoder::run()
{
    // A null image hands the file to libjpeg-turbo.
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
            // An end marker before any scan is left for libjpeg-turbo to report.
            if (!m_sawScan)
                return {};
            break;
        }
        // RST0 to RST7 and TEM (0x01) have no length field, so no segment is read for them.
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue; // markers without a segment, which carry nothing
        if (marker == 0xDA && !m_sawFrame)
            return {};

        const qsizetype end = segment();
        const qsizetype body = m_pos + 2;
        switch (marker) {
        case 0xC0: // baseline
        case 0xC1: // extended sequential, Huffman-coded
            m_sequential = true;
            [[fallthrough]];
        case 0xC2:
            // A second frame header, or a frame that readFrame refuses, hands the whole file back.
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
        case 0xDD:
            // The DRI body is exactly two bytes, the interval in units; 0 turns restarts off for
            // the scans that follow.
            if (end - body != 2)
                throwDamaged("a restart interval segment has the wrong length");
            m_restartInterval = u16(body);
            break;
        case 0xDA:
            m_pos = body;
            if (!readScan(end))
                return {};
            // The loop continues rather than breaking, because the m_pos = end below would move
            // back to the end of the scan header.
            continue; // readScan leaves m_pos after the scan's data
        case 0xE0:
            // Only markers read before the frame header reach the colour decision in readFrame.
            if (!m_sawScan && end - body >= 14 && std::memcmp(m_data + body, "JFIF\0", 5) == 0)
                m_sawJfif = true;
            break;
        case 0xEE:
            if (!m_sawScan && end - body >= 12 && std::memcmp(m_data + body, "Adobe", 5) == 0) {
                m_sawAdobe = true;
                // Byte 11 of the Adobe body is its transform code; with three components, 0 makes
                // readFrame treat the picture as RGB.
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

    // Each coefBits entry must be 0 by now. A value of -1 means no scan sent that coefficient, and
    // a positive one means refinements were still to come; both show a progressive file cut
    // between scans. A sequential scan sets all 64 entries to 0 at once.
    for (int c = 0; c < m_frame.componentCount; ++c)
        for (int bits : m_frame.components[c].coefBits)
            if (bits != 0)
                JpegEntropyReader::throwIncomplete();
    // A maximumThreads of 0 or less means one thread per core.
    return jpegEighthPicture(m_frame, m_split.maximumThreads > 0 ? m_split.maximumThreads : Cores::count());
}

bool Decoder::readFrame(qsizetype end)
{
    const qsizetype body = m_pos + 2;
    if (end - body < 6)
        throwDamaged("the frame header is too short");
    const int precision = m_data[body];
    m_frame.height = u16(body + 1);
    m_frame.width = u16(body + 3);
    m_frame.componentCount = m_data[body + 5];
    // Precisions other than 8, an empty picture, and 2 or 4 components return false, which hands
    // the file to libjpeg-turbo instead of throwing.
    if (precision != 8 || m_frame.width == 0 || m_frame.height == 0 ||
        (m_frame.componentCount != 1 && m_frame.componentCount != 3))
        return false;
    // The frame header must be exactly 6 bytes plus 3 per component.
    if (end - body != 6 + 3 * m_frame.componentCount)
        return false;
    if (qint64(m_frame.width) * m_frame.height > PictureLimits::maxDeclaredPixels)
        return false;

    for (int c = 0; c < m_frame.componentCount; ++c) {
        Component& comp = m_frame.components[c];
        const qsizetype at = body + 6 + 3 * c;
        comp.id = m_data[at];
        comp.h = m_data[at + 1] >> 4;
        comp.v = m_data[at + 1] & 15;
        comp.quantIndex = m_data[at + 2];
        if (comp.h < 1 || comp.h > 4 || comp.v < 1 || comp.v > 4)
            return false;
        // Scans find components by id (see readScan), so a repeated id hands the file back.
        for (int other = 0; other < c; ++other)
            if (m_frame.components[other].id == comp.id)
                return false;
        m_frame.maxH = std::max(m_frame.maxH, comp.h);
        m_frame.maxV = std::max(m_frame.maxV, comp.v);
    }

    if (m_frame.componentCount == 3) {
        // Which colours three components hold, decided as libjpeg-turbo decides.
        bool rgb = false;
        // JFIF means YCbCr whatever the ids say, an Adobe marker decides by its transform, and
        // otherwise the ids R, G, B mean RGB. RGB files go to libjpeg-turbo.
        if (m_sawJfif)
            rgb = false;
        else if (m_sawAdobe)
            rgb = m_adobeTransform == 0;
        else
            rgb = m_frame.components[0].id == 'R' && m_frame.components[1].id == 'G' &&
                  m_frame.components[2].id == 'B';
        if (rgb)
            return false;
    }

    // Whole MCUs across, rounded up. For example, width 100 with maxH 2 gives MCUs 16 pixels wide,
    // and (100 + 15) / 16 = 7.
    m_mcusWide = (m_frame.width + 8 * m_frame.maxH - 1) / (8 * m_frame.maxH);
    m_mcusHigh = (m_frame.height + 8 * m_frame.maxV - 1) / (8 * m_frame.maxV);
    qint64 bytes = 0;
    for (int c = 0; c < m_frame.componentCount; ++c) {
        Component& comp = m_frame.components[c];
        // libjpeg-turbo at 1/8 grows a component's block from one pixel to two
        // (then four...) while that still divides the largest sampling, which
        // spares the chroma of a 4:2:0 photo from being upsampled.
        int size = 1;
        // With maxH = maxV = 2, a component sampled 1 grows to size 2, because 2 % 2 == 0 but 2 %
        // 4 != 0. A component sampled 2 stays at size 1, because 2 % 4 != 0.
        while (size < 8 && m_frame.maxH % (comp.h * size * 2) == 0 && m_frame.maxV % (comp.v * size * 2) == 0)
            size *= 2;
        // Only sizes 1 and 2 are drawn, and the size must divide the sampling ratio exactly.
        // Sampling 4 beside 1 gives size 4, and sampling 2 beside 3 leaves a remainder; both hand
        // the file back.
        if (size > 2 || m_frame.maxH % (comp.h * size) != 0 || m_frame.maxV % (comp.v * size) != 0)
            return false;
        comp.scaledSize = size;
        // blocksWide counts the blocks that hold picture, and paddedWide the blocks of whole MCUs.
        // For example, width 100 with h 1 and maxH 2 gives (100 + 15) / 16 = 7 against 7 × 1 = 7,
        // while h 2 gives (200 + 15) / 16 = 13 against 14.
        comp.blocksWide = int((qint64(m_frame.width) * comp.h + 8 * m_frame.maxH - 1) / (8 * m_frame.maxH));
        comp.blocksHigh = int((qint64(m_frame.height) * comp.v + 8 * m_frame.maxV - 1) / (8 * m_frame.maxV));
        comp.paddedWide = m_mcusWide * comp.h;
        comp.paddedHigh = m_mcusHigh * comp.v;
        comp.coefBits.fill(-1);
        // The memory is counted before anything is allocated: one qint16 DC per padded block, plus
        // one AcBlock per picture block for size 2 components.
        bytes += qint64(comp.paddedWide) * comp.paddedHigh * qint64(sizeof(qint16));
        if (size == 2)
            bytes += qint64(comp.blocksWide) * comp.blocksHigh * qint64(sizeof(AcBlock));
    }
    if (bytes > PictureLimits::maxJpegCoefficientBytes)
        return false;
    for (int c = 0; c < m_frame.componentCount; ++c) {
        Component& comp = m_frame.components[c];
        // The arrays are zeroed, so coefficients that no scan sends, and the padding blocks that a
        // single-component scan skips, count as 0.
        comp.dc = ZeroedArray<qint16>(qint64(comp.paddedWide) * comp.paddedHigh);
        if (comp.scaledSize == 2)
            comp.ac = ZeroedArray<AcBlock>(qint64(comp.blocksWide) * comp.blocksHigh);
    }
    m_sawFrame = true;
    return true;
}

void Decoder::readQuantTables(qsizetype end)
{
    while (m_pos < end) {
        const int precision = m_data[m_pos] >> 4;
        const int index = m_data[m_pos] & 15;
        // A table of 16-bit entries takes 1 + 128 bytes and one of 8-bit entries 1 + 64; one
        // segment may hold several tables.
        const qsizetype size = 1 + 64 * (precision ? 2 : 1);
        if (index >= 4 || end - m_pos < size)
            throwDamaged("a quantisation table is malformed");
        std::array<quint16, 64> table{};
        for (int i = 0; i < 64; ++i)
            table[naturalOrder[i]] = precision ? u16(m_pos + 1 + 2 * i) : m_data[m_pos + 1 + i];
        // A later table with the same number replaces this one, but components that have already
        // latched it keep the old values.
        m_quantTables[index] = table;
        m_pos += size;
    }
}

void Decoder::readHuffmanTables(qsizetype end)
{
    // Each table needs at least its class-and-number byte and 16 counts. Fewer bytes left over
    // fail the length check below.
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
        // Bit 0x10 of the first byte marks an AC table, and the remaining bits give its number.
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
    if (++m_scans > PictureLimits::maxJpegScans)
        throwDamaged("it holds too many scans");
    const int count = m_data[m_pos];
    // The scan header is one count byte, two bytes per component and three parameter bytes: 4 + 2
    // × count.
    if (count < 1 || count > 4 || end - m_pos != 4 + 2 * count)
        throwDamaged("a scan header is malformed");
    std::array<Component*, 4> comps{};
    std::array<int, 4> dcTables{};
    std::array<int, 4> acTables{};
    for (int i = 0; i < count; ++i) {
        const int id = m_data[m_pos + 1 + 2 * i];
        for (int c = 0; c < m_frame.componentCount; ++c)
            if (m_frame.components[c].id == id)
                comps[i] = &m_frame.components[c];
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
    // plain means the whole band 0 to 63 at full precision, with no successive approximation.
    if (m_sequential)
        return decodeSequentialScan(comps, count, dcTables, acTables,
                                    ss == 0 && se == 63 && ah == 0 && al == 0, end);

    const bool dcBand = ss == 0;
    // A DC scan covers coefficient 0 only and may interleave components. An AC scan covers a band
    // within 1 to 63 of a single component. A refinement must lower al by exactly one.
    bool bad = dcBand ? se != 0 : (ss > se || se >= 64 || count != 1);
    if (ah != 0 && al != ah - 1)
        bad = true;
    if (al > 13)
        bad = true;
    if (bad)
        throwDamaged("a scan has impossible progression parameters");
    if (count > 1) {
        int blocks = 0;
        for (int i = 0; i < count; ++i)
            blocks += comps[i]->h * comps[i]->v;
        // Ten blocks per MCU is the JPEG limit, and it also bounds places in decodeDcScan.
        if (blocks > 10)
            throwDamaged("a scan has too many blocks in each unit");
    }

    // Each coefficient must arrive in order: first pass, then one more bit at a
    // time. A file that breaks the order is damaged.
    for (int i = 0; i < count; ++i) {
        std::array<int, 64>& bits = comps[i]->coefBits;
        if (!dcBand && bits[0] < 0)
            throwDamaged("an AC scan comes before its DC scan");
        for (int k = ss; k <= se; ++k) {
            // For example, a DC first scan with al 1 finds -1, taken as 0, and sets the entry to
            // 1; a refinement with ah 1 and al 0 then matches and sets it to 0. A refinement that
            // comes before any first scan finds 0 against ah 1 and throws.
            if (ah != std::max(bits[k], 0))
                throwDamaged("a scan refines coefficients out of order");
            bits[k] = al;
        }
    }
    // A component's table is fixed at its first scan, so DQT segments after that change nothing
    // for it.
    for (int i = 0; i < count; ++i)
        if (!comps[i]->latched && !latchQuantTable(*comps[i]))
            throwDamaged("a component's quantisation table is missing");

    m_sawScan = true;
    // The coded data starts where the scan header ends. Each decoder below leaves m_pos where its
    // reader stopped taking bytes.
    m_pos = end;
    if (dcBand)
        return decodeDcScan(comps, count, dcTables, ah, al);

    Component& comp = *comps[0];
    const int index = acTables[0];
    if (index >= 4)
        throwDamaged("a scan names a Huffman table that cannot exist");
    if (!m_acTables[index])
        return false; // default tables: libjpeg-turbo knows what it does with those
    JpegHuffmanTable table;
    if (!table.build(m_acTables[index]->counts, m_acTables[index]->symbols, false))
        throwDamaged("a Huffman table is malformed");
    // A size 1 component is drawn from its DC alone, so its AC scans are passed over once their
    // order has been checked above.
    if (comp.scaledSize == 1)
        return skipScan();
    if (ah == 0)
        decodeAcFirst(comp, table, ss, se, al);
    else
        decodeAcRefine(comp, table, ss, se, al);
    return true;
}

// The one scan of a sequential file, holding every component. A file of
// several scans or with anything but its end after the scan, and a scan that is
// damaged, cut short or has its restart markers amiss, is left to libjpeg-turbo.
bool Decoder::decodeSequentialScan(const std::array<Component*, 4>& comps, int count,
                                   const std::array<int, 4>& dcTables, const std::array<int, 4>& acTables,
                                   bool plain, qsizetype end)
{
    // Only a file whose first and only scan holds every component, over the whole band, is decoded
    // here.
    if (m_scans != 1 || count != m_frame.componentCount || !plain)
        return false;
    std::array<JpegSequentialScan::Component, 3> components;
    for (int i = 0; i < count; ++i) {
        Component& comp = *comps[size_t(i)];
        const int dc = dcTables[size_t(i)], ac = acTables[size_t(i)];
        // Unlike in progressive scans, a missing or malformed table here hands the file back
        // rather than throwing.
        if (dc >= 4 || ac >= 4 || !m_dcTables[dc] || !m_acTables[ac] || !latchQuantTable(comp))
            return false;
        JpegSequentialScan::Component& scanned = components[size_t(i)];
        scanned.frameIndex = int(comps[size_t(i)] - m_frame.components.data());
        if (!scanned.dc.build(m_dcTables[dc]->counts, m_dcTables[dc]->symbols, true) ||
            !scanned.ac.build(m_acTables[ac]->counts, m_acTables[ac]->symbols, false))
            return false;
        // Marks every coefficient as at full precision, so that the final check in run passes.
        comp.coefBits.fill(0);
    }
    m_sawScan = true;
    const qsizetype after =
        JpegSequentialScan(m_frame, components, count, m_mcusWide, m_mcusHigh, m_restartInterval)
            .decode(m_data, m_size, end, m_split);
    if (after < 0)
        return false;
    // After the scan, only an end marker or the end of the data may follow; a further scan or any
    // other segment hands the file back.
    const JpegMarker next = nextJpegMarker(m_data, m_size, after);
    if (next.code >= 0 && next.code != 0xD9)
        return false;
    // At the end of the data, the next nextMarker in run returns -1, and because m_sawScan is set
    // the loop ends.
    m_pos = m_size;
    return true;
}

// Fixes a component's quantisation table as it stands at its first scan, as
// libjpeg-turbo does; false when the table is missing.
bool Decoder::latchQuantTable(Component& comp)
{
    if (comp.quantIndex >= 4 || !m_quantTables[comp.quantIndex])
        return false;
    for (int k = 0; k < 64; ++k)
        comp.quant[size_t(k)] = qint16((*m_quantTables[comp.quantIndex])[size_t(k)]);
    comp.latched = true;
    return true;
}

bool Decoder::decodeDcScan(const std::array<Component*, 4>& comps, int count,
                           const std::array<int, 4>& tables, int ah, int al)
{
    std::array<JpegHuffmanTable, 4> huffman;
    // A DC refinement takes one raw bit per block and needs no Huffman table.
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

    JpegEntropyReader reader(m_data, m_size, m_pos, m_restartInterval);
    // The DC predictors, one per component of the scan, start at 0 and restart at 0 after each
    // restart marker. qint64 lets a sum beyond the int range be caught before it wraps.
    std::array<qint64, 4> lastDc{};
    const int bit = 1 << al;

    // One component alone is always scanned block by block, over the blocks that
    // hold picture; several are interleaved in whole MCUs.
    const bool single = count == 1;
    // A single component is scanned over blocksWide by blocksHigh only, skipping padding blocks.
    // Interleaved scans go over whole MCUs and fill the padding too.
    const int unitsWide = single ? comps[0]->blocksWide : m_mcusWide;
    const int unitsHigh = single ? comps[0]->blocksHigh : m_mcusHigh;
    // Where each block of an MCU lies, from the MCU's first block on.
    struct Place
    {
        int component;
        qint64 offset;
    };
    std::array<Place, 10> places{};
    int blocksPerUnit = 0;
    // For example, a 4:2:0 scan of Y (2 by 2), Cb and Cr gives Y's four blocks at offsets 0, 1,
    // paddedWide and paddedWide + 1, then Cb at 0 and Cr at 0: six places.
    for (int i = 0; i < count; ++i) {
        const int h = single ? 1 : comps[i]->h;
        const int v = single ? 1 : comps[i]->v;
        for (int by = 0; by < v; ++by)
            for (int bx = 0; bx < h; ++bx)
                places[size_t(blocksPerUnit++)] = Place{i, qint64(by) * comps[i]->paddedWide + bx};
    }

    for (int my = 0; my < unitsHigh; ++my) {
        std::array<qint16*, 4> rows{};
        std::array<int, 4> steps{};
        for (int i = 0; i < count; ++i) {
            const int v = single ? 1 : comps[i]->v;
            steps[size_t(i)] = single ? 1 : comps[i]->h;
            // An MCU row spans v block rows of the component, so MCU row my starts my × v ×
            // paddedWide blocks in.
            rows[size_t(i)] = comps[i]->dc.get() + qint64(my) * v * comps[i]->paddedWide;
        }
        for (int mx = 0; mx < unitsWide; ++mx) {
            if (reader.startUnit())
                lastDc.fill(0);
            for (int b = 0; b < blocksPerUnit; ++b) {
                const int i = places[size_t(b)].component;
                // Within the row, MCU mx begins mx × h blocks across, or mx blocks for a single
                // component.
                qint16& coefficient =
                    rows[size_t(i)][qint64(mx) * steps[size_t(i)] + places[size_t(b)].offset];
                if (ah != 0) {
                    // A set bit ORs 1 << al into the coefficient, and a clear bit leaves it
                    // unchanged.
                    if (reader.bits(1))
                        coefficient = qint16(coefficient | bit);
                    continue;
                }
                const int size = reader.decode(huffman[size_t(i)]);
                const int difference = size ? reader.extended(size) : 0;
                lastDc[size_t(i)] += difference;
                if (lastDc[size_t(i)] > INT_MAX || lastDc[size_t(i)] < INT_MIN)
                    throwDamaged("a DC coefficient is out of range");
                // The sum is stored shifted up by al; for example, a predictor of -3 with al 1 is
                // stored as -6.
                coefficient = qint16(quint32(lastDc[size_t(i)]) << al);
            }
        }
    }
    // The bytes the reader did not take begin here, and run's nextMarker searches for the next
    // marker from them.
    m_pos = reader.position();
    return true;
}

void Decoder::decodeAcFirst(Component& comp, const JpegHuffmanTable& table, int ss, int se, int al)
{
    JpegEntropyReader reader(m_data, m_size, m_pos, m_restartInterval);
    // eobRun counts the blocks after the current one that an end-of-band run still covers; each of
    // them is passed over with nothing sent.
    unsigned eobRun = 0;
    const qint64 blocks = qint64(comp.blocksWide) * comp.blocksHigh;
    // Blocks go in row order over those that hold picture, as a one-component scan sends them, so
    // b indexes comp.ac directly.
    for (qint64 b = 0; b < blocks; ++b) {
        if (reader.startUnit())
            eobRun = 0;
        if (eobRun > 0) {
            --eobRun;
            continue;
        }
        AcBlock& block = comp.ac[b];
        for (int k = ss; k <= se; ++k) {
            const int symbol = reader.decode(table);
            const int run = symbol >> 4;
            const int size = symbol & 15;
            if (size != 0) {
                // First run zeros are skipped, then the value goes at the next position, shifted
                // up by al.
                k += run;
                block.set(k, int(quint32(reader.extended(size)) << al));
            } else if (run == 15) {
                // ZRL: fifteen positions here and one more from the loop's ++k, sixteen zeros in
                // all.
                k += 15;
            } else {
                // An end-of-band run covers 2^run blocks plus run extra bits, counting this block.
                // For example, run 2 with extra bits 3 gives 4 + 3 = 7 blocks, which leaves 6
                // after this one.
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
    JpegEntropyReader reader(m_data, m_size, m_pos, m_restartInterval);
    // With al 1, plus is 2 and minus is -2: the steps a coefficient takes away from zero.
    const int plus = 1 << al;
    const int minus = int(~0u << al);
    // The mask has bits 0 to se set; with se 5 it is 0x3F. se 63 is handled apart because shifting
    // 1 by 64 is not defined.
    const quint64 band = se == 63 ? ~quint64(0) : (quint64(1) << (se + 1)) - 1;
    unsigned eobRun = 0;

    // Each coefficient that is already nonzero takes one correction bit, in
    // zigzag order, which moves it away from zero when set and its bit is not
    // yet there; it stays nonzero. The bits come in together, at most 32 at once.
    const auto correct = [&](AcBlock& block, quint64 pending) {
        while (pending != 0) {
            // take returns at most 32 bits. The first bit taken belongs to the lowest pending k,
            // so bits are read from the top down.
            const int count = std::min(bitCount(pending), 32);
            const quint32 bits = reader.take(count);
            for (int i = count - 1; i >= 0; --i) {
                const int k = std::countr_zero(pending);
                pending &= pending - 1;
                const int slot = zigzagSlot[k];
                // A position whose zigzagSlot is negative still uses up its bit but stores
                // nothing. A coefficient that already holds bit al is left as it is.
                if (slot >= 0 && ((bits >> i) & 1) != 0 && (block.coef[slot] & plus) == 0) {
                    const int value = block.coef[slot];
                    block.coef[slot] = qint16(value >= 0 ? value + plus : value + minus);
                }
            }
        }
    };

    const qint64 blocks = qint64(comp.blocksWide) * comp.blocksHigh;
    for (qint64 b = 0; b < blocks; ++b) {
        if (reader.startUnit())
            eobRun = 0;
        AcBlock& block = comp.ac[b];
        int k = ss;
        // A block inside an end-of-band run reads no symbols, only correction bits for its nonzero
        // coefficients below.
        if (eobRun == 0) {
            for (; k <= se; ++k) {
                const int symbol = reader.decode(table);
                int run = symbol >> 4;
                const int size = symbol & 15;
                int value = 0;
                if (size != 0) {
                    // In a refinement a new coefficient can only be plus or minus 1 << al, so any
                    // other size means damage.
                    if (size != 1)
                        throwDamaged("a refinement holds a coefficient of impossible size");
                    value = reader.bits(1) ? plus : minus;
                } else if (run != 15) {
                    // This run counts the current block too, and it is not decremented here: the
                    // block's own corrections and the decrement follow below. Run 0 gives 1, this
                    // block only.
                    eobRun = 1u << run;
                    if (run != 0)
                        eobRun += unsigned(reader.bits(run));
                    break;
                }
                // Pass run zero coefficients, correcting each nonzero one on the
                // way; the new coefficient, if any, takes the zero place after
                // them, or lands past the band when the zeros run out.
                const quint64 ahead = band & (~quint64(0) << k);
                // These are the zero positions from k to se. The lowest run of them are passed
                // over, and the next one becomes the target.
                quint64 zeros = ~block.nonzero & ahead;
                for (; run > 0 && zeros != 0; --run)
                    zeros &= zeros - 1;
                // For example, zeros at 3, 5 and 8 from k 3 with run 1: 3 is dropped and the
                // target is 5. For ZRL (run 15, value 0) the target is the 16th zero, which the
                // loop's ++k then passes.
                const int target = zeros != 0 ? std::countr_zero(zeros) : se + 1;
                correct(block,
                        block.nonzero & ahead & (target >= 64 ? ~quint64(0) : (quint64(1) << target) - 1));
                k = target;
                if (value != 0)
                    block.set(k, value);
            }
        }
        if (eobRun > 0) {
            // Only the nonzero coefficients left in the band take a bit.
            if (k <= se)
                correct(block, block.nonzero & (~quint64(0) << k) & band);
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
    const JpegMarker marker = nextJpegMarker(m_data, m_size, m_pos, true);
    if (marker.code < 0)
        return false;
    // When there are fill bytes, after - 2 is the last 0xFF before the code, and nextMarker still
    // finds that code from there.
    m_pos = marker.after - 2; // the 0xFF before the code, where nextMarker finds it again
    return true;
}

} // namespace

// Null when any check hands the file back; throws for what the decoder finds damaged or cut.
QImage decodeJpegAtEighth(QByteArrayView data, const JpegScanSplit& split)
{
    return Decoder(data, split).run();
}
