#include "imaging/jpeg/JpegSequentialScan.h"

#include "imaging/Cores.h"
#include "imaging/ZeroedArray.h"

#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

using namespace JpegEighth;

namespace {

// Zero bytes after the data, more than the largest unit can read (10 blocks of
// 64 codes of at most 32 bits each, and the 8 bytes of a load ahead), so that a
// unit is checked against the end of the data once, when it is done.
constexpr qsizetype padding = 4096;

// The scan's coded data as one run of bits: the zero byte stuffed after each
// 0xFF taken out, ending where a marker other than an expected restart begins.
struct CodedBits
{
    ZeroedArray<uchar> bytes; // the padding comes zeroed
    qint64 count = 0;         // of data, the padding not counted
    // Where in the file the marker after the data begins: the file's size when none does.
    qsizetype markerAt = 0;
    // Where each restart interval after the first begins, in bytes of data.
    std::vector<qint64> restarts;
};

// Takes the data out of the file from pos on, and with mostRestarts above 0
// passes over that many restart markers at most, in their order, noting where
// each interval begins; any other marker ends the data.
void unstuff(const uchar* data, qsizetype size, qsizetype pos, qint64 mostRestarts, CodedBits& bits)
{
    bits.bytes = ZeroedArray<uchar>(size - pos + padding);
    uchar* out = bits.bytes.get();
    bits.markerAt = size;
    while (pos < size) {
        const void* found = std::memchr(data + pos, 0xFF, size_t(size - pos));
        const qsizetype ff = found ? static_cast<const uchar*>(found) - data : size;
        std::memcpy(out, data + pos, size_t(ff - pos));
        out += ff - pos;
        if (ff == size)
            break;
        // As libjpeg-turbo reads it: fill bytes 0xFF, then 0x00 for a 0xFF of
        // data or any other code for a marker.
        qsizetype next = ff + 1;
        while (next < size && data[next] == 0xFF)
            ++next;
        if (next < size && data[next] == 0x00) {
            *out++ = 0xFF;
            pos = next + 1;
            continue;
        }
        if (next < size && qint64(bits.restarts.size()) < mostRestarts &&
            data[next] == 0xD0 + int(bits.restarts.size() % 8)) {
            bits.restarts.push_back(qint64(out - bits.bytes.get()));
            pos = next + 1;
            continue;
        }
        bits.markerAt = ff;
        break;
    }
    bits.count = qint64(out - bits.bytes.get()) * 8;
}

// Bits read from any bit on, the first bit of a byte its highest. The bits not
// yet read wait at the top of a word, which takes eight bytes at a time.
class BitReader
{
public:
    BitReader() = default;
    BitReader(const uchar* bytes, qint64 position) : m_bytes(bytes), m_next(bytes + (position >> 3))
    {
        refill();
        skip(int(position & 7));
    }

    // Makes at least 32 bits ready to read.
    void refill()
    {
        if (m_count >= 32)
            return;
        std::uint64_t word;
        std::memcpy(&word, m_next, sizeof word);
        m_buffer |= qFromBigEndian(word) >> m_count;
        m_next += (63 - m_count) >> 3;
        m_count |= 56;
    }
    quint32 next16() const { return quint32(m_buffer >> 48); }
    void skip(int n)
    {
        m_buffer <<= n;
        m_count -= n;
    }
    // A received magnitude of n bits (1 to 16) as the signed value it stands for.
    int extended(int n)
    {
        const int value = int(m_buffer >> (64 - n));
        skip(n);
        return value < (1 << (n - 1)) ? value - (1 << n) + 1 : value;
    }
    qint64 position() const { return qint64(m_next - m_bytes) * 8 - m_count; }

private:
    const uchar* m_bytes = nullptr;
    const uchar* m_next = nullptr; // the first byte not yet in the word
    std::uint64_t m_buffer = 0;
    int m_count = 0; // bits in the word, from its top
};

// The units one part of the data gave, in the order it found them. The first
// part reads true from its start, and puts its units straight into the frame;
// the others keep theirs until it is known which picture units they are.
struct Run
{
    BitReader reader;
    qint64 until = 0; // the units beginning before this bit are this part's
    bool placesAsItReads = false;
    bool readOnByTheFirst = false; // the first part's thread came to it before any other
    // Room for as many units as the data from the part's start could hold, taken
    // from the kernel as it is written to; none for a run that places as it reads.
    qsizetype capacity = 0;
    qsizetype count = 0;        // units found
    ZeroedArray<qint64> starts; // the bit each unit begins at
    ZeroedArray<qint32> dc;     // DC differences, a unit's blocks after another's
    ZeroedArray<AcBlock> ac;    // the kept blocks, likewise
    // How many units had been found each time the next one failed to decode
    // and the reading stepped one bit on to guess again.
    // Failures one after another at the same count are kept once.
    std::vector<qint64> failures;
    qint64 failuresInARow = 0;
    qsizetype sync = 0;                 // the first unit that is a true one
    qsizetype end = 0;                  // one past the last
    qint64 firstTrue = 0;               // the picture's number of unit sync
    std::array<qint64, 3> prediction{}; // the true DC predictions before unit sync
    bool outOfRange = false;            // a DC value placed out of the range libjpeg-turbo computes in
};

// Which parts a thread has begun: each is read by the thread that claims it first.
class Claims
{
public:
    explicit Claims(int parts) : m_claimed(size_t(parts)) {}
    bool claim(int part) { return !m_claimed[size_t(part)].exchange(true); }

private:
    std::vector<std::atomic<bool>> m_claimed;
};

// The parts the data is split into, and the threads that read them.
struct Shares
{
    int parts;
    int threads;
};

Shares sharesOf(qint64 bytes, const JpegScanSplit& split)
{
    const int cores = Cores::count();
    const int most = split.maximumParts > 0 ? split.maximumParts : 4 * cores;
    const int parts = int(std::clamp<qint64>(bytes / std::max<qsizetype>(split.minimumBytes, 1), 1, most));
    return {parts, std::min(parts, split.maximumThreads > 0 ? split.maximumThreads : cores)};
}

// Where each block of a unit goes.
struct Block
{
    int scanIndex;
    int column; // within the unit, in the component's blocks
    int row;
    bool keepsAc;
};

class ScanDecoder
{
public:
    ScanDecoder(Frame& frame, const std::array<JpegSequentialScan::Component, 3>& components, int count,
                int mcusWide, int mcusHigh, int restartInterval)
        : m_frame(frame), m_components(components), m_mcusWide(mcusWide),
          m_total(qint64(mcusWide) * mcusHigh), m_restartInterval(restartInterval)
    {
        // A component scanned alone is scanned block by block, over the blocks
        // that hold picture; several are interleaved in whole MCUs.
        const bool alone = count == 1;
        if (alone) {
            const Component& comp = frame.components[size_t(components[0].frameIndex)];
            m_mcusWide = comp.blocksWide;
            m_total = qint64(comp.blocksWide) * comp.blocksHigh;
        }
        for (int i = 0; i < count && m_valid; ++i) {
            const Component& comp = frame.components[size_t(components[size_t(i)].frameIndex)];
            if (comp.scaledSize == 1)
                m_skips[size_t(i)] = skipTable(components[size_t(i)].ac);
            m_unitWide[size_t(i)] = alone ? 1 : comp.h;
            m_unitHigh[size_t(i)] = alone ? 1 : comp.v;
            for (int row = 0; row < m_unitHigh[size_t(i)]; ++row) {
                for (int column = 0; column < m_unitWide[size_t(i)]; ++column) {
                    if (m_blocksPerUnit == int(m_blocks.size())) {
                        m_valid = false;
                        break;
                    }
                    m_blocks[size_t(m_blocksPerUnit++)] = Block{i, column, row, comp.scaledSize == 2};
                    m_keptPerUnit += comp.scaledSize == 2 ? 1 : 0;
                }
            }
        }
    }

    qsizetype decode(const uchar* data, qsizetype size, qsizetype pos, const JpegScanSplit& split);

private:
    bool decodeUnit(Run& run) const
    {
        return run.placesAsItReads ? decodeUnit<true>(run) : decodeUnit<false>(run);
    }
    template <bool placing> bool decodeUnit(Run& run) const;
    bool setDc(Component& comp, int column, int row, qint64& prediction, int difference) const;
    void read(Run& run, bool guessing, std::atomic<bool>& abandoned) const;
    qsizetype decodeIntervals(const CodedBits& coded, const JpegScanSplit& split);
    void readIntervals(Run& run, qint64 first, qint64 end, const std::vector<qint64>& starts,
                       std::atomic<bool>& abandoned) const;
    bool joinNext(Run& run, Run& next) const;
    void place(const Run& run, std::atomic<bool>& outOfRange) const;
    static std::vector<quint16> skipTable(const JpegHuffmanTable& table);

    Frame& m_frame;
    const std::array<JpegSequentialScan::Component, 3>& m_components;
    int m_mcusWide;
    qint64 m_total;
    int m_restartInterval;           // units, 0 for none
    std::array<int, 3> m_unitWide{}; // blocks of each component in a unit
    std::array<int, 3> m_unitHigh{};
    // For each component's AC table, what the code that begins with each 12
    // bits asks of a block whose AC coefficients nobody reads: the bits to pass
    // over (the code and its value) in the low byte, how many coefficients it
    // stands for in the high one (0 for the end of the block); 0 for a code
    // longer than 12 bits or none.
    std::array<std::vector<quint16>, 3> m_skips;
    std::array<Block, 10> m_blocks{};
    int m_blocksPerUnit = 0;
    int m_keptPerUnit = 0;
    bool m_valid = true;
    const uchar* m_bytes = nullptr;
    qint64 m_bits = 0;
};

// Decodes the unit that begins where the run's reader stands and adds it to the
// run, or when placing puts it in its place in the frame; false, with nothing
// added, for a code that matches no symbol or a unit that reads past the data
// (a run that places has then left the frame half written, and the scan is
// given up).
template <bool placing> bool ScanDecoder::decodeUnit(Run& run) const
{
    // The reader works in registers here, not in the run beside the vectors it fills.
    BitReader reader = run.reader;
    const qint64 start = reader.position();
    std::array<qint32, 10> differences;
    qint32* dc = placing ? differences.data() : run.dc.get() + run.count * m_blocksPerUnit;
    AcBlock* const firstKept = placing ? nullptr : run.ac.get() + run.count * m_keptPerUnit;
    AcBlock* kept = firstKept;
    // Where a placing run's unit lies, and a block for those of its kept blocks
    // that lie in the padding past the picture's edge.
    const int mx = placing ? int(run.count % m_mcusWide) : 0;
    const int my = placing ? int(run.count / m_mcusWide) : 0;
    AcBlock offPicture;
    bool ok = true;
    for (int b = 0; b < m_blocksPerUnit && ok; ++b) {
        const JpegSequentialScan::Component& comp = m_components[size_t(m_blocks[size_t(b)].scanIndex)];
        int length = 0;
        reader.refill();
        const int dcSize = comp.dc.lookup(reader.next16(), length);
        if (length == 0) {
            ok = false;
            break;
        }
        reader.skip(length);
        dc[b] = dcSize != 0 ? reader.extended(dcSize) : 0;
        if (m_blocks[size_t(b)].keepsAc) {
            AcBlock* target = kept++;
            if constexpr (placing) {
                const Block& where = m_blocks[size_t(b)];
                Component& into =
                    m_frame.components[size_t(m_components[size_t(where.scanIndex)].frameIndex)];
                const int column = mx * m_unitWide[size_t(where.scanIndex)] + where.column;
                const int row = my * m_unitHigh[size_t(where.scanIndex)] + where.row;
                if (column < into.blocksWide && row < into.blocksHigh) {
                    target = &into.ac[qint64(row) * into.blocksWide + column];
                } else {
                    offPicture = AcBlock{};
                    target = &offPicture;
                }
            }
            AcBlock& block = *target;
            for (int k = 1; k < 64; ++k) {
                reader.refill();
                const int symbol = comp.ac.lookup(reader.next16(), length);
                if (length == 0) {
                    ok = false;
                    break;
                }
                reader.skip(length);
                const int zeros = symbol >> 4;
                const int bits = symbol & 15;
                if (bits != 0) {
                    k += zeros;
                    block.set(k, reader.extended(bits));
                } else if (zeros == 15) {
                    k += 15;
                } else {
                    break;
                }
            }
            continue;
        }
        // Coefficients nobody reads: each code passed over with its bits.
        const quint16* skips = m_skips[size_t(m_blocks[size_t(b)].scanIndex)].data();
        for (int k = 1; k < 64;) {
            reader.refill();
            int entry = skips[reader.next16() >> 4];
            if (entry == 0) {
                const int symbol = comp.ac.lookup(reader.next16(), length);
                if (length == 0) {
                    ok = false;
                    break;
                }
                const int bits = symbol & 15;
                entry = (length + bits) | (bits != 0        ? ((symbol >> 4) + 1) << 8
                                           : symbol == 0xF0 ? 16 << 8
                                                            : 0);
            }
            reader.skip(entry & 0xFF);
            if (entry < 0x100)
                break;
            k += entry >> 8;
        }
    }
    if (!ok || reader.position() > m_bits) {
        if constexpr (!placing) {
            if (m_keptPerUnit > 0)
                std::memset(static_cast<void*>(firstKept), 0, sizeof(AcBlock) * size_t(m_keptPerUnit));
        }
        if (run.failures.empty() || run.failures.back() != run.count)
            run.failures.push_back(run.count);
        ++run.failuresInARow;
        run.reader = BitReader(m_bytes, start + 1);
        return false;
    }
    run.reader = reader;
    run.failuresInARow = 0;
    if constexpr (placing) {
        for (int b = 0; b < m_blocksPerUnit; ++b) {
            const Block& where = m_blocks[size_t(b)];
            Component& into = m_frame.components[size_t(m_components[size_t(where.scanIndex)].frameIndex)];
            if (!setDc(into, mx * m_unitWide[size_t(where.scanIndex)] + where.column,
                       my * m_unitHigh[size_t(where.scanIndex)] + where.row,
                       run.prediction[size_t(where.scanIndex)], dc[b]))
                run.outOfRange = true;
        }
        ++run.count;
    } else {
        run.starts[run.count++] = start;
    }
    return true;
}

// Adds a DC difference to its component's prediction and puts the value at its
// block; false for a value out of the range libjpeg-turbo computes in.
bool ScanDecoder::setDc(Component& comp, int column, int row, qint64& prediction, int difference) const
{
    prediction += difference;
    comp.dc[qint64(row) * comp.paddedWide + column] = qint16(quint32(prediction));
    return prediction <= INT_MAX && prediction >= INT_MIN;
}

std::vector<quint16> ScanDecoder::skipTable(const JpegHuffmanTable& table)
{
    std::vector<quint16> skips(4096);
    for (quint32 prefix = 0; prefix < 4096; ++prefix) {
        int length = 0;
        const int symbol = table.lookup(prefix << 4, length);
        if (length == 0 || length > 12)
            continue;
        const int bits = symbol & 15;
        const int coefficients = bits != 0 ? (symbol >> 4) + 1 : symbol == 0xF0 ? 16 : 0;
        skips[prefix] = quint16((length + bits) | (coefficients << 8));
    }
    return skips;
}

// Reads the units that begin in the run's part. The first part stops at its
// first failure, which is the file's, and tells the others to stop too; a
// guessing part steps on a bit and guesses again, but not for ever: data that
// no guess makes sense of is left to libjpeg-turbo. So is a part that runs out
// of memory. Every part looks before each unit whether another has given up.
void ScanDecoder::read(Run& run, bool guessing, std::atomic<bool>& abandoned) const
{
    constexpr qint64 mostFailuresInARow = 4096;
    try {
        while (run.reader.position() < run.until && run.count < run.capacity) {
            if (abandoned.load(std::memory_order_relaxed))
                return;
            if (decodeUnit(run))
                continue;
            if (!guessing || run.failuresInARow > mostFailuresInARow) {
                abandoned = true;
                return;
            }
        }
    } catch (const std::bad_alloc&) {
        abandoned = true;
    }
}

// Reads on from the end of a run that reads true, into the next part, until it
// comes to a unit the next run found too; from there on that run reads true.
bool ScanDecoder::joinNext(Run& run, Run& next) const
{
    const qint64* const starts = next.starts.get();
    const qint64* const ends = starts + next.count;
    const qint64* found = std::lower_bound(starts, ends, run.reader.position());
    for (;;) {
        const qint64 at = run.reader.position();
        while (found != ends && *found < at)
            ++found;
        if (found == ends || run.count >= run.capacity)
            return false;
        if (*found == at) {
            run.end = run.count;
            next.sync = qsizetype(found - starts);
            return true;
        }
        if (!decodeUnit(run))
            return false;
    }
}

// Puts a run's true units in their places in the frame, their DC values
// predicted from the true predictions the run begins with. Sets outOfRange for
// a DC value out of the range libjpeg-turbo computes in.
void ScanDecoder::place(const Run& run, std::atomic<bool>& outOfRange) const
{
    if (run.placesAsItReads) {
        if (run.outOfRange)
            outOfRange = true;
        return;
    }
    std::array<qint64, 3> prediction = run.prediction;
    for (qsizetype n = run.sync; n < run.end; ++n) {
        const qint64 unit = run.firstTrue + (n - run.sync);
        const int mx = int(unit % m_mcusWide), my = int(unit / m_mcusWide);
        const qint32* dc = run.dc.get() + n * m_blocksPerUnit;
        const AcBlock* kept = run.ac.get() + n * m_keptPerUnit;
        for (int b = 0; b < m_blocksPerUnit; ++b) {
            const Block& block = m_blocks[size_t(b)];
            Component& comp = m_frame.components[size_t(m_components[size_t(block.scanIndex)].frameIndex)];
            const int column = mx * m_unitWide[size_t(block.scanIndex)] + block.column;
            const int row = my * m_unitHigh[size_t(block.scanIndex)] + block.row;
            if (!setDc(comp, column, row, prediction[size_t(block.scanIndex)], dc[b]))
                outOfRange = true;
            if (block.keepsAc) {
                if (column < comp.blocksWide && row < comp.blocksHigh)
                    comp.ac[qint64(row) * comp.blocksWide + column] = *kept;
                ++kept;
            }
        }
    }
}

qsizetype ScanDecoder::decode(const uchar* data, qsizetype size, qsizetype pos, const JpegScanSplit& split)
{
    if (!m_valid || m_blocksPerUnit == 0 || m_total == 0 || pos > size)
        return -1;
    CodedBits coded;
    const qint64 intervals =
        m_restartInterval > 0 ? (m_total + m_restartInterval - 1) / m_restartInterval : 1;
    unstuff(data, size, pos, intervals - 1, coded);
    m_bytes = coded.bytes.get();
    m_bits = coded.count;
    if (m_restartInterval > 0)
        return decodeIntervals(coded, split);

    const qint64 bytes = m_bits / 8;
    const Shares shares = sharesOf(bytes, split);
    const int parts = shares.parts, threads = shares.threads;
    std::vector<Run> runs{size_t(parts)};
    for (int i = 0; i < parts; ++i) {
        Run& run = runs[size_t(i)];
        const qint64 from = bytes * i / parts * 8;
        run.reader = BitReader(m_bytes, from);
        run.until = i + 1 < parts ? bytes * (i + 1) / parts * 8 : m_bits;
        // A block takes two bits at the least: a part cannot hold more units
        // than that allows, however many its header promises.
        run.capacity = qsizetype(std::min(m_total, (m_bits - from) / (2 * m_blocksPerUnit) + 2));
        if (i == 0) {
            run.placesAsItReads = true;
            continue;
        }
        run.starts = ZeroedArray<qint64>(run.capacity);
        run.dc = ZeroedArray<qint32>(qint64(run.capacity) * m_blocksPerUnit);
        // Grey pictures, and samplings whose every component shrinks to a pixel a
        // block, keep no AC coefficient at all.
        if (m_keptPerUnit > 0)
            run.ac = ZeroedArray<AcBlock>(qint64(run.capacity) * m_keptPerUnit);
        if (split.report)
            split.report->acBytesReserved += qint64(run.capacity) * m_keptPerUnit * qint64(sizeof(AcBlock));
    }
    std::atomic<bool> abandoned = false;
    Claims claims(parts);
    const bool ran = split.runSideBySide(threads, [this, &runs, &claims, &abandoned, parts](int thread) {
        if (thread > 0) {
            for (int i = parts - 1; i > 0; --i)
                if (claims.claim(i))
                    read(runs[size_t(i)], true, abandoned);
            return;
        }
        claims.claim(0);
        Run& first = runs.front();
        read(first, false, abandoned);
        for (int i = 1; i < parts && !abandoned.load(std::memory_order_relaxed) && claims.claim(i); ++i) {
            runs[size_t(i)].readOnByTheFirst = true;
            first.until = runs[size_t(i)].until;
            read(first, false, abandoned);
        }
    });
    if (split.report)
        for (const Run& run : runs)
            split.report->unitsDecoded.push_back(run.count);
    if (!ran || abandoned)
        return -1;

    // Each part read on into the next until the two meet; the first is true from
    // its start (it has no failures, or every part was abandoned), each after it
    // from where the one before met it, and must not fail after that.
    std::vector<Run*> apart; // the parts not read on into by the first
    for (Run& run : runs)
        if (!run.readOnByTheFirst)
            apart.push_back(&run);
    const int reads = int(apart.size());
    for (int i = 0; i + 1 < reads; ++i) {
        Run& run = *apart[size_t(i)];
        if (!run.failures.empty() && run.failures.back() > run.sync)
            return -1;
        try {
            if (!joinNext(run, *apart[size_t(i + 1)]))
                return -1;
        } catch (const std::bad_alloc&) {
            return -1;
        }
    }
    Run& last = *apart.back();
    qint64 found = 0;
    for (int i = 0; i + 1 < reads; ++i)
        found += apart[size_t(i)]->end - apart[size_t(i)]->sync;
    if (found > m_total || last.count - last.sync < m_total - found)
        return -1; // the data ends before the last unit
    last.end = last.sync + qsizetype(m_total - found);
    // Past the last unit the last part may fail on the bits that pad the data.
    for (const qint64 failure : last.failures)
        if (failure > last.sync && failure < last.end)
            return -1;

    // The true predictions where each part's true units begin; the first part's
    // have run on to its end.
    std::array<qint64, 3> prediction = runs.front().prediction;
    qint64 unit = runs.front().end;
    for (Run* each : apart) {
        Run& run = *each;
        if (run.placesAsItReads)
            continue;
        run.firstTrue = unit;
        run.prediction = prediction;
        unit += run.end - run.sync;
        for (qsizetype n = run.sync; n < run.end; ++n)
            for (int b = 0; b < m_blocksPerUnit; ++b)
                prediction[size_t(m_blocks[size_t(b)].scanIndex)] += run.dc[n * m_blocksPerUnit + b];
    }
    std::atomic<bool> outOfRange = false;
    if (!split.runSideBySide(reads,
                             [this, &apart, &outOfRange](int i) { place(*apart[size_t(i)], outOfRange); }))
        return -1;
    return outOfRange ? -1 : coded.markerAt;
}

// A scan with restart markers: each interval begins on a byte of its own with
// its DC predictions at zero, so the parts take whole intervals and read them
// exactly, each unit straight into its place. The intervals must all be there,
// each marker in its order and none to spare, and no interval may need more
// bits than it holds; what libjpeg-turbo passes over after an interval's
// units, so does this.
qsizetype ScanDecoder::decodeIntervals(const CodedBits& coded, const JpegScanSplit& split)
{
    const qint64 intervals = (m_total + m_restartInterval - 1) / m_restartInterval;
    if (qint64(coded.restarts.size()) != intervals - 1)
        return -1;
    // Where each interval begins, and where the last ends.
    std::vector<qint64> starts;
    starts.reserve(size_t(intervals) + 1);
    starts.push_back(0);
    starts.insert(starts.end(), coded.restarts.begin(), coded.restarts.end());
    starts.push_back(m_bits / 8);

    const qint64 bytes = m_bits / 8;
    const Shares shares = sharesOf(bytes, split);
    const int parts = shares.parts, threads = shares.threads;
    // Part i takes the intervals that begin in its share of the bytes.
    std::vector<qint64> firsts(size_t(parts) + 1, intervals);
    for (int i = parts - 1; i >= 0; --i) {
        const qint64 from = bytes * i / parts;
        firsts[size_t(i)] =
            i == 0 ? 0 : qint64(std::lower_bound(starts.begin(), starts.end() - 1, from) - starts.begin());
        firsts[size_t(i)] = std::min(firsts[size_t(i)], firsts[size_t(i) + 1]);
    }
    std::vector<Run> runs{size_t(parts)};
    std::atomic<bool> abandoned = false;
    Claims claims(parts);
    // The calling thread reads every part it comes to into the first run.
    const auto readPart = [this, &runs, &firsts, &starts, &abandoned](int i, int into) {
        readIntervals(runs[size_t(into)], firsts[size_t(i)], firsts[size_t(i) + 1], starts, abandoned);
    };
    const bool ran = split.runSideBySide(threads, [&claims, &readPart, parts](int thread) {
        if (thread > 0) {
            for (int i = parts - 1; i > 0; --i)
                if (claims.claim(i))
                    readPart(i, i);
            return;
        }
        for (int i = 0; i < parts && claims.claim(i); ++i)
            readPart(i, 0);
    });
    if (split.report)
        for (const Run& run : runs)
            split.report->unitsDecoded.push_back(run.end);
    if (!ran || abandoned)
        return -1;
    for (const Run& run : runs)
        if (run.outOfRange)
            return -1;
    return coded.markerAt;
}

// Reads intervals first to end (not included) into the frame; a failure, or
// an interval whose units need more bits than it holds, gives the scan up.
void ScanDecoder::readIntervals(Run& run, qint64 first, qint64 end, const std::vector<qint64>& starts,
                                std::atomic<bool>& abandoned) const
{
    run.placesAsItReads = true;
    for (qint64 interval = first; interval < end; ++interval) {
        run.reader = BitReader(m_bytes, starts[size_t(interval)] * 8);
        run.prediction.fill(0);
        run.count = qsizetype(interval * m_restartInterval);
        const qint64 units = std::min<qint64>(m_restartInterval, m_total - run.count);
        const qint64 bitsEnd = starts[size_t(interval) + 1] * 8;
        for (qint64 n = 0; n < units; ++n) {
            if (abandoned.load(std::memory_order_relaxed))
                return;
            if (!decodeUnit<true>(run) || run.reader.position() > bitsEnd) {
                abandoned = true;
                return;
            }
            ++run.end; // here, the units decoded
        }
    }
}

} // namespace

JpegSequentialScan::JpegSequentialScan(Frame& frame, const std::array<Component, 3>& components, int count,
                                       int mcusWide, int mcusHigh, int restartInterval)
    : m_frame(frame), m_components(components), m_count(count), m_mcusWide(mcusWide), m_mcusHigh(mcusHigh),
      m_restartInterval(restartInterval)
{}

qsizetype JpegSequentialScan::decode(const uchar* data, qsizetype size, qsizetype pos,
                                     const JpegScanSplit& split)
{
    return ScanDecoder(m_frame, m_components, m_count, m_mcusWide, m_mcusHigh, m_restartInterval)
        .decode(data, size, pos, split);
}
