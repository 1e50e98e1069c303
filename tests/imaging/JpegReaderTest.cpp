/*
 * Tests the JPEG reader: readJpeg, which opens a file whole or scaled to cover a box, and
 * decodeJpegAtEighth, the reduced decoder that either returns a 1/8-scale picture, returns a null
 * image to leave the file to libjpeg-turbo, or throws a PictureError. Files are built with
 * JpegWriter using chosen sampling, progression scripts and restart intervals. Some are then
 * patched byte by byte at places found by segmentsOf and scansOf. Results are compared pixel by
 * pixel with libjpeg-turbo through firstDifference, or checked against the exact PictureError
 * reason. inTurn makes the threads of a split sequential scan run one after another in a fixed
 * order, so the JpegScanReport counts are deterministic.
 */
#include "tests/support/JpegWriter.h"

#include "imaging/PictureError.h"
#include "imaging/PictureLimits.h"
#include "imaging/jpeg/JpegReader.h"
#include "imaging/jpeg/JpegReducedDecoder.h"

#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

using JpegWriter::Colours;
using JpegWriter::Options;
using JpegWriter::Scan;

namespace {

// The exact reason given for a truncated file; completeness and refusesWhatIsNotAJpeg compare
// against it with equality, not containment.
const QString incomplete = PictureError::incomplete().reason();

// A marker segment of a JPEG file; for a scan, its coded data as well.
struct Segment
{
    // The marker code without its 0xFF, such as 0xDA for a start of scan or 0xD9 for the end of
    // image; zero until segmentsOf sets it.
    int marker = 0;
    qsizetype start = 0;   // the 0xFF of the marker
    qsizetype bodyEnd = 0; // the end of the header segment
    qsizetype dataEnd = 0; // for a scan: where its coded data ends
};

// Walks the markers from just after the two start-of-image bytes. Parsing stops at the first
// position after a segment that does not hold 0xFF, so segments after stray bytes are not listed.
// It also stops at the end-of-image marker, which is listed with no body.
QList<Segment> segmentsOf(const QByteArray& jpeg)
{
    const auto* d = reinterpret_cast<const uchar*>(jpeg.constData());
    const qsizetype size = jpeg.size();
    QList<Segment> segments;
    qsizetype pos = 2;
    // pos + 1 < size leaves room for the 0xFF and the marker code that must follow it.
    while (pos + 1 < size && d[pos] == 0xFF) {
        Segment segment;
        segment.start = pos;
        // A run of 0xFF fill bytes before a marker is allowed; start keeps the first of them.
        while (pos < size && d[pos] == 0xFF)
            ++pos;
        segment.marker = d[pos++];
        if (segment.marker == 0xD9) {
            segments.append(segment);
            break;
        }
        // The big-endian length counts its own two bytes, so it is added to pos while pos still
        // points at the length. For example, a scan header FF DA 00 0C at s gives bodyEnd = s + 2
        // + 12 = s + 14.
        segment.bodyEnd = pos + ((d[pos] << 8) | d[pos + 1]);
        pos = segment.bodyEnd;
        if (segment.marker == 0xDA) {
            // Coded data runs to the next real marker: 0xFF followed by 0x00 is a stuffed data
            // byte, and 0xFF followed by 0xD0 to 0xD7 is a restart marker inside the scan. Neither
            // ends it.
            while (pos + 1 < size &&
                   !(d[pos] == 0xFF && d[pos + 1] != 0 && (d[pos + 1] < 0xD0 || d[pos + 1] > 0xD7)))
                ++pos;
            segment.dataEnd = pos;
        }
        segments.append(segment);
    }
    return segments;
}

// The start-of-scan segments in file order, so index 0 is the first scan and last() the final one.
QList<Segment> scansOf(const QByteArray& jpeg)
{
    QList<Segment> scans;
    for (const Segment& segment : segmentsOf(jpeg))
        if (segment.marker == 0xDA)
            scans.append(segment);
    return scans;
}

// A sequential scan split into parts, each on a thread of its own, the
// threads run one after another: the calling thread's first, so that it comes
// to every part before the others and reads them all, or last, so that every
// part after the first is read apart, from a guess or from a restart marker.
JpegScanSplit inTurn(int parts, bool callerFirst)
{
    JpegScanSplit split{1024, parts, parts};
    // No threads are started: work is called once for each index on this thread, ascending when
    // callerFirst, else descending. For example, 3 threads with callerFirst false run 2, 1, 0, so
    // part 0 comes last. The callback always returns true.
    split.runSideBySide = [callerFirst](int threads, const std::function<void(int)>& work) {
        for (int i = 0; i < threads; ++i)
            work(callerFirst ? i : threads - 1 - i);
        return true;
    };
    return split;
}

// Returns an empty string when the images match. The size check comes first, so the pixel loop
// never reads past either image, and a null image shows up as a size difference. Pixels are
// scanned row by row, and the first mismatch is reported as two 8-digit hex values.
QString firstDifference(const QImage& ours, const QImage& reference)
{
    if (ours.size() != reference.size())
        return QStringLiteral("size %1x%2, libjpeg-turbo gives %3x%4")
            .arg(ours.width())
            .arg(ours.height())
            .arg(reference.width())
            .arg(reference.height());
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x)
            if (ours.pixel(x, y) != reference.pixel(x, y))
                return QStringLiteral("pixel (%1, %2) is %3, libjpeg-turbo gives %4")
                    .arg(x)
                    .arg(y)
                    .arg(ours.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(reference.pixel(x, y), 8, 16, QLatin1Char('0'));
    return {};
}

// Progressive scan scripts beyond libjpeg's standard one, for three components or one.
enum class Script
{
    Standard,
    NonInterleavedDc,
    DcWithoutApproximation,
    InterleavedDcWithRefinement
};

// Each Scan lists the component indices, then the first and last coefficient of its band and the
// previous and current bit shift, in the order of a JPEG scan header (Ss, Se, Ah, Al). Standard
// yields an empty list.
QList<Scan> scriptFor(Script script, int components)
{
    QList<int> all;
    for (int c = 0; c < components; ++c)
        all << c;
    QList<Scan> scans;
    switch (script) {
    case Script::Standard:
        break;
    // For three components this gives 12 scans: DC first passes at indices 0 to 2, AC first passes
    // at 3 to 5, then DC refinements in reverse order starting at index 6, then AC refinements.
    // damagedScansAreRefused_data relies on index 6.
    case Script::NonInterleavedDc:
        for (int c = 0; c < components; ++c)
            scans << Scan{{c}, 0, 0, 0, 1};
        for (int c = 0; c < components; ++c)
            scans << Scan{{c}, 1, 63, 0, 1};
        for (int c = components - 1; c >= 0; --c)
            scans << Scan{{c}, 0, 0, 1, 0};
        for (int c = 0; c < components; ++c)
            scans << Scan{{c}, 1, 63, 1, 0};
        break;
    // One interleaved DC scan with no shift, then two AC bands per component: 7 scans for three
    // components, 3 for one.
    case Script::DcWithoutApproximation:
        scans << Scan{all, 0, 0, 0, 0};
        for (int c = 0; c < components; ++c) {
            scans << Scan{{c}, 1, 5, 0, 0};
            scans << Scan{{c}, 6, 63, 0, 0};
        }
        break;
    // Sends DC and the first AC band with 2 bits dropped and the high band with 1. It refines DC
    // and the low band from 2 to 1, then all of it from 1 to 0: 18 scans for three components.
    case Script::InterleavedDcWithRefinement:
        scans << Scan{all, 0, 0, 0, 2};
        for (int c = 0; c < components; ++c)
            scans << Scan{{c}, 1, 9, 0, 2} << Scan{{c}, 10, 63, 0, 1};
        scans << Scan{all, 0, 0, 2, 1};
        for (int c = 0; c < components; ++c)
            scans << Scan{{c}, 1, 9, 2, 1};
        scans << Scan{all, 0, 0, 1, 0};
        for (int c = components - 1; c >= 0; --c)
            scans << Scan{{c}, 1, 9, 1, 0} << Scan{{c}, 10, 63, 1, 0};
        break;
    }
    return scans;
}

// Every AC coefficient of every component in a band of its own, first sent
// with `shift` bits dropped and then refined one bit at a time.
QList<Scan> scanPerCoefficient(int shift)
{
    // The scan count is 1 + 3 * 63 * (shift + 1): 568 for shift 2 and 1135 for shift 5. For each
    // coefficient, the first scan has Ah 0 and Al shift, and each later scan refines Ah = al + 1
    // down to Al = al. For shift 2 that gives (0,2), (2,1), (1,0).
    QList<Scan> scans{Scan{{0, 1, 2}, 0, 0, 0, 0}};
    for (int c = 0; c < 3; ++c)
        for (int k = 1; k < 64; ++k)
            for (int al = shift; al >= 0; --al)
                scans << Scan{{c}, k, k, al == shift ? 0 : al + 1, al};
    return scans;
}

// A three-component progressive file; the grey rows in reducedDecodeEqualsLibjpeg_data replace the
// script with a one-component one.
Options progressive(int lumaH, int lumaV, Script script = Script::Standard, int restartInterval = 0)
{
    Options options;
    options.progressive = true;
    options.lumaH = lumaH;
    options.lumaV = lumaV;
    options.script = scriptFor(script, 3);
    options.restartInterval = restartInterval;
    return options;
}

// 96 by 80 is a whole number of 16-pixel MCUs and comes out as 12 by 10 at 1/8, the size the
// damage tests expect.
QByteArray smallProgressive(int restartInterval = 0, Script script = Script::Standard)
{
    return JpegWriter::encode(JpegWriter::photoLike(96, 80, 7), progressive(2, 2, script, restartInterval));
}

// The file with bytes put in just before its scan number `scan` (from 0).
QByteArray insertedBeforeScan(const QByteArray& jpeg, int scan, const QByteArray& bytes)
{
    // The bytes go in front of that scan's marker, so they sit after the previous scan's coded
    // data, or after the headers for scan 0.
    const qsizetype at = scansOf(jpeg).at(scan).start;
    return jpeg.left(at) + bytes + jpeg.mid(at);
}

QByteArray withApp1(const QByteArray& jpeg, const QByteArray& payload)
{
    // The length field counts its own two bytes plus the payload, so payloads must stay under
    // 65534 bytes. The segment goes straight after the start-of-image marker, ahead of every other
    // segment.
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char((payload.size() + 2) >> 8));
    segment.append(char((payload.size() + 2) & 0xFF));
    segment.append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// The TIFF block of an EXIF segment with one orientation entry.
QByteArray exifTiff(bool bigEndian, int orientation, quint32 directoryOffset = 8, quint16 entries = 1,
                    quint16 tag = 0x0112)
{
    // A byte-order mark followed by 42, as TIFF requires. The directory offset is counted from the
    // start of this block, so 8 puts the directory straight after the header.
    QByteArray tiff(bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4));
    const auto u16 = [&](quint16 value) {
        char bytes[2];
        bigEndian ? qToBigEndian(value, bytes) : qToLittleEndian(value, bytes);
        tiff.append(bytes, 2);
    };
    const auto u32 = [&](quint32 value) {
        char bytes[4];
        bigEndian ? qToBigEndian(value, bytes) : qToLittleEndian(value, bytes);
        tiff.append(bytes, 4);
    };
    // One 12-byte entry follows: tag, type, count 1, and the value in the first two of four value
    // bytes. The next-directory offset of 0 closes it, for 26 bytes in all with the defaults.
    u32(directoryOffset);
    u16(entries);
    u16(tag);
    u16(3); // SHORT
    u32(1);
    u16(quint16(orientation));
    u16(0);
    u32(0);
    return tiff;
}

} // namespace

// Each test with a _data partner runs once per row that the partner adds, fetching its columns
// with QFETCH.
class JpegReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void reducedDecodeEqualsLibjpeg_data();
    void reducedDecodeEqualsLibjpeg();
    void reducedDecoderNeverReadsLumaDetail();
    void otherFilesAreLeftToLibjpeg_data();
    void otherFilesAreLeftToLibjpeg();
    void completeness_data();
    void completeness();
    void damagedScansAreRefused_data();
    void damagedScansAreRefused();
    void damageAnywhereIsRefusedOrDecoded();
    void damagedSequentialScansAreLeftToLibjpeg_data();
    void damagedSequentialScansAreLeftToLibjpeg();
    void restartMarkersAmissAreLeftToLibjpeg_data();
    void restartMarkersAmissAreLeftToLibjpeg();
    void partsStopWhenTheFirstFails();
    void partsAreReadByTheFirstThreadToComeToThem_data();
    void partsAreReadByTheFirstThreadToComeToThem();
    void acRoomOnlyWhereKept_data();
    void acRoomOnlyWhereKept();
    void tooManyScansAreRefused();
    void refusesWhatIsNotAJpeg_data();
    void refusesWhatIsNotAJpeg();
    void exifOrientation_data();
    void exifOrientation();
    void scaleCoversTheBoxAsShown_data();
    void scaleCoversTheBoxAsShown();
    void iccProfileComesBackWhole();
    void inksComeBackWithZeroAsNoInk_data();
    void inksComeBackWithZeroAsNoInk();
    void oversizedPicturesAreRefused_data();
    void oversizedPicturesAreRefused();
};

// Rows whose parts is 0 are progressive and decoded with the default split. Any other value splits
// a sequential scan into that many parts, read in the reverse order by inTurn.
void JpegReaderTest::reducedDecodeEqualsLibjpeg_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<int>("parts"); // of a sequential scan, each at least 1 KB; 0 for a progressive file

    struct Sampling
    {
        const char* name;
        int h;
        int v;
        bool grey;
    };
    const Sampling samplings[] = {
        {"4:2:0", 2, 2, false}, {"4:2:2", 2, 1, false},        {"4:4:4", 1, 1, false}, {"4:4:0", 1, 2, false},
        {"4:1:1", 4, 1, false}, {"4:1:0 (h4v2)", 4, 2, false}, {"grey", 1, 1, true}};
    struct Layout
    {
        const char* name;
        Script script;
        int restartInterval;
    };
    const Layout layouts[] = {{"standard progression", Script::Standard, 0},
                              {"non-interleaved DC with refinement", Script::NonInterleavedDc, 0},
                              {"DC without successive approximation", Script::DcWithoutApproximation, 0},
                              {"interleaved DC refined twice", Script::InterleavedDcWithRefinement, 0},
                              {"standard progression with restart markers", Script::Standard, 3},
                              {"non-interleaved DC with restart markers", Script::NonInterleavedDc, 5}};

    const QImage photo = JpegWriter::photoLike(333, 217, 11);
    for (const Sampling& sampling : samplings) {
        for (const Layout& layout : layouts) {
            Options options = progressive(sampling.h, sampling.v, layout.script, layout.restartInterval);
            // A grey file has one component, so the three-component script would name components
            // it lacks.
            if (sampling.grey) {
                options.colours = Colours::Grey;
                options.script = scriptFor(layout.script, 1);
            }
            QTest::addRow("%s, %s, 333 by 217", sampling.name, layout.name)
                << JpegWriter::encode(photo, options) << 0;
        }
        // A sequential scan read in parts from guessed starts, and whole.
        Options sequential;
        sequential.lumaH = sampling.h;
        sequential.lumaV = sampling.v;
        if (sampling.grey)
            sequential.colours = Colours::Grey;
        QTest::addRow("%s, sequential, 333 by 217, in 4 parts", sampling.name)
            << JpegWriter::encode(photo, sequential) << 4;
        QTest::addRow("%s, sequential, 333 by 217, whole", sampling.name)
            << JpegWriter::encode(photo, sequential) << 1;
        // Restart markers split the data exactly, each interval from its own
        // first unit, its DC predictions begun again.
        sequential.restartInterval = 3;
        QTest::addRow("%s, sequential, restart markers every 3 MCUs, in 4 parts", sampling.name)
            << JpegWriter::encode(photo, sequential) << 4;
    }
    const QImage wide = JpegWriter::photoLike(640, 120, 13);
    // At 4:2:0 an MCU is 16 by 16 pixels, so 640 by 120 is 40 by 8 MCUs, 320 in all. Intervals of
    // 1 and 40 end on MCU or row edges, and 41 crosses a row. 2000 exceeds 320, so the data holds
    // no restart marker at all.
    for (const int interval : {1, 40, 41, 2000}) {
        Options restarts;
        restarts.restartInterval = interval;
        QTest::addRow("4:2:0, sequential, 640 by 120, a restart marker every %d MCUs (40 a row), in 3 parts",
                      interval)
            << JpegWriter::encode(wide, restarts) << 3;
    }

    // Sizes where the last MCU is mostly padding, or the picture is one block.
    const QList<QSize> sizes = {{1, 1}, {9, 17}, {16, 16}, {17, 1}, {250, 9}};
    // 1 by 1 is a single MCU almost all padding. 17 by 1 needs a second MCU for one column, and
    // 250 by 9 leaves a partly filled last column and row.
    for (QSize size : sizes) {
        const QImage small = JpegWriter::photoLike(size.width(), size.height(), 3);
        QTest::addRow("4:2:0, standard progression, %d by %d", size.width(), size.height())
            << JpegWriter::encode(small, progressive(2, 2)) << 0;
        QTest::addRow("4:2:0, sequential, %d by %d", size.width(), size.height())
            << JpegWriter::encode(small, Options{}) << 3;
    }
    Options lowQuality = progressive(2, 2);
    lowQuality.quality = 20;
    QTest::addRow("4:2:0 at quality 20: long end-of-band runs")
        << JpegWriter::encode(JpegWriter::photoLike(333, 217, 5), lowQuality) << 0;
    Options sequentialLow;
    sequentialLow.quality = 20;
    QTest::addRow("4:2:0, sequential at quality 20, in 3 parts")
        << JpegWriter::encode(JpegWriter::photoLike(640, 480, 5), sequentialLow) << 3;

    // libjpeg-turbo fixes a component's quantisation table at its first scan:
    // the luma keeps the table it started with, the chroma, whose first scans
    // come later, take the new ones.
    const QByteArray separate = JpegWriter::encode(photo, progressive(2, 2, Script::NonInterleavedDc));
    // The length 0x84 is 132 = 2 + 2 * (1 + 64): two 8-bit tables, each an id byte and 64 entries.
    // The formula keeps every entry between 3 and 42, never zero.
    QByteArray tables("\xFF\xDB\x00\x84", 4);
    for (int table = 0; table < 2; ++table) {
        tables.append(char(table));
        for (int i = 0; i < 64; ++i)
            tables.append(char(3 + (i * 5 + table * 11) % 40));
    }
    // In the NonInterleavedDc script, scan 0 is the luma's first DC pass, so inserting before scan
    // 1 changes the tables after the luma has started but before either chroma component has.
    QTest::addRow("quantisation tables redefined after the first scan")
        << insertedBeforeScan(separate, 1, tables) << 0;
    // Scan 4 is a chroma AC first pass. The inserted bytes sit where a marker is expected and must
    // be passed over rather than refused.
    QTest::addRow("stray bytes between scans")
        << insertedBeforeScan(separate, 4, QByteArray("\x12\x34\xFF\x00\x56", 5)) << 0;

    Options perCoefficient = progressive(2, 2);
    perCoefficient.script = scanPerCoefficient(2);
    QTest::addRow("every coefficient in a band of its own, refined twice: 568 scans")
        << JpegWriter::encode(JpegWriter::photoLike(120, 72, 8), perCoefficient) << 0;

    Options highQuality = progressive(2, 2, Script::InterleavedDcWithRefinement);
    highQuality.quality = 100;
    QTest::addRow("4:2:0 at quality 100: large coefficients")
        << JpegWriter::encode(JpegWriter::photoLike(333, 217, 6), highQuality) << 0;
    Options sequentialHigh;
    sequentialHigh.quality = 100;
    QTest::addRow("4:2:0, sequential at quality 100, in 8 parts")
        << JpegWriter::encode(JpegWriter::photoLike(640, 480, 6), sequentialHigh) << 8;
}

void JpegReaderTest::reducedDecodeEqualsLibjpeg()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(int, parts);
    const QImage reference = JpegWriter::libjpegDecode(jpeg, 1);
    QVERIFY(!reference.isNull());

    // Reading parts in reverse makes every part after the first start on its own, from a guess or
    // a restart marker, rather than follow on from the part before.
    const QImage ours = decodeJpegAtEighth(jpeg, parts > 0 ? inTurn(parts, false) : JpegScanSplit{});
    QVERIFY2(!ours.isNull(), "the reduced decoder left a file of its own kind to libjpeg-turbo");
    QCOMPARE(ours.format(), QImage::Format_RGB32);
    const QString difference = firstDifference(ours, reference);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // The reader hands a sequential file to the reduced decoder too: its scan
    // is read there. (Its pixels would be the same from libjpeg-turbo; a
    // progressive file shows the same in reducedDecoderNeverReadsLumaDetail.)
    JpegScanReport report;
    // A default split with only a report attached; a box of 1 by 1 asks readJpeg for the smallest
    // scale.
    JpegScanSplit split;
    split.report = &report;
    const DecodedPicture picture = readJpeg(jpeg, QSize(1, 1), split);
    QCOMPARE(picture.pixels, DecodedPicture::Pixels::Rgb);
    // Units are reported only for the sequential rows (parts 1, 4, 3 or 8), where the reader's
    // reduced decoder read the scan. Progressive rows leave the report empty.
    QCOMPARE(!report.unitsDecoded.empty(), parts > 0);
}

void JpegReaderTest::reducedDecoderNeverReadsLumaDetail()
{
    // Damage inside the last scan, which refines the luma's AC coefficients: a
    // full decode finds it, the reduced decoder never looks there. That the
    // reader then opens the file at 1/8 shows the reduced decoder did the work.
    QByteArray jpeg = smallProgressive();
    const QList<Segment> scans = scansOf(jpeg);
    const Segment& last = scans.last();
    // Bytes 4 and 5 after the scan marker are the component count and the first component
    // selector, which confirm that the last scan refines only the luma.
    QCOMPARE(quint8(jpeg[last.start + 4]), quint8(1)); // one component
    QCOMPARE(quint8(jpeg[last.start + 5]), quint8(1)); // the luma
    const QImage intact = JpegWriter::libjpegDecode(jpeg, 1);
    // Pairs of FF 00 are stuffed all-one bits, so the data keeps its length and no marker appears.
    // With an odd length the final byte is left as it was.
    for (qsizetype i = last.bodyEnd; i + 1 < last.dataEnd; i += 2) {
        jpeg[i] = char(0xFF);
        jpeg[i + 1] = char(0x00);
    }

    const DecodedPicture reduced = readJpeg(jpeg, QSize(10, 9));
    // A 10 by 9 box is met at 1/8, so the reduced path answers with the 12 by 10 picture, equal to
    // the intact libjpeg-turbo decode.
    QCOMPARE(reduced.image.size(), QSize(12, 10));
    QCOMPARE(reduced.image, intact);
    try {
        // An empty box means full size, which must read every scan and so meets the damage.
        readJpeg(jpeg, QSize());
        QFAIL("a full decode must find the damage");
    } catch (const PictureError& error) {
        QVERIFY2(error.reason().contains(QLatin1String("damaged")), qPrintable(error.reason()));
    }
}

void JpegReaderTest::otherFilesAreLeftToLibjpeg_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    const QImage photo = JpegWriter::photoLike(333, 217, 2);
    Options threeScans;
    threeScans.script = {Scan{{0}, 0, 63, 0, 0}, Scan{{1}, 0, 63, 0, 0}, Scan{{2}, 0, 63, 0, 0}};
    QTest::newRow("sequential in three scans") << JpegWriter::encode(photo, threeScans);
    Options arithmetic = progressive(2, 2);
    arithmetic.arithmetic = true;
    QTest::newRow("progressive with arithmetic coding") << JpegWriter::encode(photo, arithmetic);
    Options rgb = progressive(1, 1);
    rgb.colours = Colours::Rgb;
    QTest::newRow("progressive RGB (Adobe transform 0)") << JpegWriter::encode(photo, rgb);
}

void JpegReaderTest::otherFilesAreLeftToLibjpeg()
{
    QFETCH(QByteArray, jpeg);
    QVERIFY(decodeJpegAtEighth(jpeg).isNull());
    // The reader then opens it with libjpeg-turbo at the same size, whose
    // colours PictureFormatsTest checks.
    const DecodedPicture picture = readJpeg(jpeg, QSize(1, 1));
    // 333 / 8 and 217 / 8 rounded up give 42 by 28, the same size the reduced decoder would have
    // produced.
    QCOMPARE(picture.image.size(), QSize(42, 28));
    QCOMPARE(picture.image.format(), QImage::Format_RGB32);
}

void JpegReaderTest::completeness_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<bool>("opens");
    // Only rows expected to open use sameAs; a refused row fails at QVERIFY2 or lands in the catch
    // before it is read.
    QTest::addColumn<QByteArray>("sameAs"); // a whole file the pixels must equal; empty for none

    struct Kind
    {
        const char* name;
        QByteArray jpeg;
        QSize box;
    };
    const QImage photo = JpegWriter::photoLike(333, 217, 4);
    const QByteArray baseline = JpegWriter::encode(photo, Options{});
    const QByteArray progressiveFile = JpegWriter::encode(photo, progressive(2, 2));
    Options perComponent;
    perComponent.script = {Scan{{0}, 0, 63, 0, 0}, Scan{{1}, 0, 63, 0, 0}, Scan{{2}, 0, 63, 0, 0}};
    const QByteArray sequentialScans = JpegWriter::encode(photo, perComponent);
    // Baseline has one scan, so its cut-between-scans row is skipped below. An empty box means
    // full size, and 40 by 20 gets 1/8 of 333 by 217.
    const Kind kinds[] = {{"baseline at full size", baseline, QSize()},
                          {"baseline at 1/8", baseline, QSize(40, 20)},
                          {"sequential, a scan per component", sequentialScans, QSize()},
                          {"progressive at full size", progressiveFile, QSize()},
                          {"progressive at 1/8 (reduced decoder)", progressiveFile, QSize(40, 20)}};

    for (const Kind& kind : kinds) {
        const QByteArray& whole = kind.jpeg;
        const QList<Segment> scans = scansOf(whole);
        const Segment& first = scans.first();
        const Segment& last = scans.last();
        QVERIFY(whole.endsWith("\xFF\xD9"));
        // A missing end-of-image marker and bytes after it do not count as incomplete: both must
        // open to the same pixels as the whole file.
        QTest::addRow("%s: complete file", kind.name) << whole << kind.box << true << whole;
        QTest::addRow("%s: without its end-of-image marker", kind.name)
            << whole.left(whole.size() - 2) << kind.box << true << whole;
        QTest::addRow("%s: garbage after the end-of-image marker", kind.name)
            << whole + QByteArray("\x00\x13 trailing bytes \xFF\xD8\xFF", 21) << kind.box << true << whole;
        // Halfway between the header end and the data end of a scan, so the cut always falls
        // inside coded data.
        QTest::addRow("%s: cut in the middle of the last scan", kind.name)
            << whole.left((last.bodyEnd + last.dataEnd) / 2) << kind.box << false << QByteArray();
        QTest::addRow("%s: cut in the middle of the first scan", kind.name)
            << whole.left((first.bodyEnd + first.dataEnd) / 2) << kind.box << false << QByteArray();
        // Ends just before the first scan marker, so every header is present and no data follows.
        QTest::addRow("%s: headers only", kind.name)
            << whole.left(first.start) << kind.box << false << QByteArray();
        QTest::addRow("%s: cut inside the headers", kind.name)
            << whole.left(first.start / 2) << kind.box << false << QByteArray();
        // Ends just before the last scan's marker, so every earlier scan is complete.
        if (scans.size() > 1)
            QTest::addRow("%s: cut between scans", kind.name)
                << whole.left(last.start) << kind.box << false << QByteArray();
    }
}

void JpegReaderTest::completeness()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QSize, box);
    QFETCH(bool, opens);
    QFETCH(QByteArray, sameAs);
    try {
        const DecodedPicture picture = readJpeg(jpeg, box);
        QVERIFY2(opens, "an incomplete file must be refused");
        // The reference is the whole file read with the same box, so the comparison covers the
        // same scale and path.
        QCOMPARE(picture.image, readJpeg(sameAs, box).image);
    } catch (const PictureError& error) {
        QVERIFY2(!opens, qPrintable(error.reason()));
        QCOMPARE(error.reason(), incomplete);
    }
}

void JpegReaderTest::damagedScansAreRefused_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QString>("reason");

    const QByteArray plain = smallProgressive();
    const QList<Segment> scans = scansOf(plain);
    const Segment& dc = scans.first(); // interleaved DC, first pass
    // A count of 3 confirms that the first scan is the interleaved DC pass the patches below
    // assume.
    QCOMPARE(quint8(plain[dc.start + 4]), quint8(3));

    QByteArray noCode = plain;
    // Stuffed all-one bits throughout: no DC Huffman code consists only of one bits, so the first
    // lookup fails.
    for (qsizetype i = dc.bodyEnd; i + 1 < dc.dataEnd; i += 2) {
        noCode[i] = char(0xFF);
        noCode[i + 1] = char(0x00);
    }
    QTest::newRow("DC data of all one bits: no Huffman code") << noCode << "a Huffman code matches no symbol";

    QByteArray bigAl = plain;
    // The last header byte holds Ah in its high nibble and Al in its low one: 0x0E means Ah 0 and
    // Al 14.
    bigAl[dc.bodyEnd - 1] = char(0x0E);
    QTest::newRow("DC scan shifting by 14 bits") << bigAl << "impossible progression parameters";

    QByteArray acFirst = plain;
    // The header bytes before that one are Ss and Se. Setting the band to 1 to 5 asks for AC
    // coefficients in a scan that interleaves three components.
    acFirst[dc.bodyEnd - 3] = 1;
    acFirst[dc.bodyEnd - 2] = 5;
    QTest::newRow("AC band in a scan of three components") << acFirst << "impossible progression parameters";

    const QByteArray separate = smallProgressive(0, Script::NonInterleavedDc);
    const QList<Segment> separateScans = scansOf(separate);
    QByteArray acBeforeDc = separate;
    // Scan 0 of this script is component 0's DC first pass; turning it into band 1 to 1 sends that
    // component's AC before any DC.
    acBeforeDc[separateScans[0].bodyEnd - 3] = 1;
    acBeforeDc[separateScans[0].bodyEnd - 2] = 1;
    QTest::newRow("AC scan before the component's DC scan") << acBeforeDc << "before its DC scan";

    QByteArray refinedTwice = separate;
    const Segment& refinement = separateScans[2 * 3]; // first DC refinement
    QCOMPARE(quint8(separate[refinement.bodyEnd - 1]), quint8(0x10));
    // 0x10 refines from bit 1 to bit 0. 0x21 claims Ah 2, but this component's DC was last sent
    // with Al 1, so the bit it refines was never sent.
    refinedTwice[refinement.bodyEnd - 1] = char(0x21);
    QTest::newRow("refinement of a bit never sent") << refinedTwice << "out of order";

    QByteArray unknownComponent = plain;
    // Byte 5 is the first component selector; 9 matches no component of the frame.
    unknownComponent[dc.start + 5] = char(9);
    QTest::newRow("scan naming a component the frame lacks") << unknownComponent << "does not have";

    QByteArray fiveComponents = plain;
    // The segment length still fits three components, so a count of five disagrees with the
    // header's size.
    fiveComponents[dc.start + 4] = char(5);
    QTest::newRow("scan header claiming five components") << fiveComponents << "scan header is malformed";

    const QByteArray restarts = smallProgressive(2);
    QByteArray wrongRestart = restarts;
    // The first RST0 after the first scan header; with an interval of 2 one must occur, which
    // QVERIFY checks.
    const qsizetype restart = restarts.indexOf(QByteArray("\xFF\xD0", 2), scansOf(restarts).first().bodyEnd);
    QVERIFY(restart > 0);
    // Restart markers must cycle 0xD0, 0xD1 and so on; a 0xD3 here breaks the sequence.
    wrongRestart[restart + 1] = char(0xD3);
    QTest::newRow("restart marker out of order") << wrongRestart << "restart marker";

    // Two codes of length 1 leave no room for any other code.
    QByteArray overfull = plain;
    // The loop keeps overwriting table, so it ends at the last Huffman table segment before the
    // first scan. Adding 4 skips the marker and length to reach the class and id byte, followed by
    // the 16 counts of codes per length.
    qsizetype table = -1;
    for (const Segment& segment : segmentsOf(plain))
        if (segment.marker == 0xC4 && segment.start < dc.start)
            table = segment.start + 4;
    QVERIFY(table > 0);
    QCOMPARE(quint8(plain[table]) & 0x10, 0); // a DC table
    // Finds the longest code length that has at least two codes, so 2 can be taken from it without
    // going negative.
    int longest = 16;
    while (quint8(plain[table + longest]) < 2)
        --longest;
    // Moving two codes from the longest length to length 1 keeps the symbol total, and so the
    // segment length, unchanged. Two 1-bit codes, however, fill the whole code space.
    overfull[table + 1] = char(quint8(plain[table + 1]) + 2);
    overfull[table + longest] = char(quint8(plain[table + longest]) - 2);
    QTest::newRow("Huffman table with too many short codes") << overfull << "Huffman table is malformed";
}

void JpegReaderTest::damagedScansAreRefused()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QString, reason);
    try {
        const QImage image = decodeJpegAtEighth(jpeg);
        // Reaching this line means no exception was thrown. A null image means the file was handed
        // on, and any other image means it was decoded; both fail here.
        QFAIL(image.isNull() ? "the reduced decoder left a damaged file to libjpeg-turbo"
                             : "the reduced decoder opened a damaged file");
    } catch (const PictureError& error) {
        QVERIFY2(error.reason().contains(reason), qPrintable(error.reason()));
        QVERIFY2(error.reason().startsWith(QLatin1String("The picture is damaged")),
                 qPrintable(error.reason()));
        QVERIFY2(error.reason().endsWith(QLatin1Char('.')), qPrintable(error.reason()));
    }
    // libjpeg-turbo, decoding the whole file, refuses it too.
    QVERIFY_THROWS_EXCEPTION(PictureError, readJpeg(jpeg, QSize()));
}

void JpegReaderTest::damageAnywhereIsRefusedOrDecoded()
{
    // Random bytes, random cuts: every outcome is a picture of the right size, a
    // hand-over to libjpeg-turbo, or a refusal with a sentence; never a crash or
    // a hang.
    const QByteArray whole = smallProgressive(4, Script::InterleavedDcWithRefinement);
    // Damage goes only into the scans, so the headers stay readable and the decoder gets far
    // enough to meet it.
    const qsizetype firstScan = scansOf(whole).first().start;
    // A fixed seed makes every run apply the same damage, so any failure can be reproduced.
    QRandomGenerator random(2024);
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray jpeg = whole;
        const int span = int(jpeg.size() - firstScan);
        // Between 1 and 4 bytes are replaced, and every fourth round is also cut at a random point
        // in the scans.
        const int changes = 1 + random.bounded(4);
        for (int i = 0; i < changes; ++i)
            jpeg[firstScan + random.bounded(span)] = char(random.bounded(256));
        if (round % 4 == 3)
            jpeg.truncate(firstScan + random.bounded(span));
        try {
            const QImage image = decodeJpegAtEighth(jpeg);
            if (!image.isNull())
                QCOMPARE(image.size(), QSize(12, 10));
        } catch (const PictureError& error) {
            ++refused;
            QVERIFY2(error.reason().endsWith(QLatin1Char('.')), qPrintable(error.reason()));
        }
    }
    QVERIFY2(refused > 0, "no damaged file was refused");
}

// Damage anywhere in a sequential scan read in parts, the guessed parts too:
// the reduced decoder either gives the very picture libjpeg-turbo decodes
// without a complaint, or leaves the file to libjpeg-turbo, which then opens it
// as it always did or says what is wrong.
void JpegReaderTest::damagedSequentialScansAreLeftToLibjpeg_data()
{
    QTest::addColumn<int>("restartInterval");
    QTest::newRow("no restart markers: parts read from guesses") << 0;
    QTest::newRow("restart markers every 5 MCUs: parts begin at them") << 5;
}

void JpegReaderTest::damagedSequentialScansAreLeftToLibjpeg()
{
    QFETCH(int, restartInterval);
    Options options;
    options.restartInterval = restartInterval;
    const QByteArray whole = JpegWriter::encode(JpegWriter::photoLike(333, 217, 9), options);
    const Segment scan = scansOf(whole).first();
    // The random changes below are confined to coded data, from the end of the scan header to the
    // next real marker.
    const int span = int(scan.dataEnd - scan.bodyEnd);

    // Ones that match no code, all through the parts read from guesses.
    QByteArray ones = whole;
    // Starting a third of the way in leaves the first part intact, so the damage falls in the
    // parts after it, which are read from guesses.
    for (qsizetype i = scan.bodyEnd + span / 3; i + 1 < scan.dataEnd; i += 2) {
        ones[i] = char(0xFF);
        ones[i + 1] = char(0x00);
    }
    // (libjpeg-turbo reads a code that matches none as a zero, mostly without a
    // word; otherFilesAreLeftToLibjpeg shows that the reader then opens it so.)
    QVERIFY(decodeJpegAtEighth(ones, JpegScanSplit{1024, 4}).isNull());

    QRandomGenerator random(77);
    int decoded = 0, leftOver = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray jpeg = whole;
        // Threads side by side, or one after another so that every part is read apart.
        const JpegScanSplit split = round % 2 == 0 ? JpegScanSplit{1024, 4} : inTurn(4, false);
        const int changes = 1 + random.bounded(3);
        for (int i = 0; i < changes; ++i)
            jpeg[scan.bodyEnd + random.bounded(span)] = char(random.bounded(256));
        if (round % 3 == 2)
            jpeg.truncate(scan.bodyEnd + random.bounded(span));
        const QImage ours = decodeJpegAtEighth(jpeg, split);
        if (ours.isNull()) {
            ++leftOver;
            continue;
        }
        ++decoded;
        // Whenever the reduced decoder opens a damaged file, its pixels must match libjpeg-turbo,
        // and a full decode of the same bytes must not throw.
        const QString difference = firstDifference(ours, JpegWriter::libjpegPortableDecode(jpeg, 1));
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(difference)));
        try {
            readJpeg(jpeg, QSize());
        } catch (const PictureError& error) {
            QFAIL(qPrintable(QStringLiteral("round %1: opened, but a full decode says: %2")
                                 .arg(round)
                                 .arg(error.reason())));
        }
    }
    QVERIFY2(decoded > 0 && leftOver > 0,
             qPrintable(QStringLiteral("%1 decoded, %2 left over").arg(decoded).arg(leftOver)));
}

void JpegReaderTest::restartMarkersAmissAreLeftToLibjpeg_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<bool>("decodes");
    Options options;
    options.restartInterval = 2;
    const QByteArray whole = JpegWriter::encode(JpegWriter::photoLike(200, 120, 21), options);
    const Segment scan = scansOf(whole).first();
    // With an interval of 2 the first restart marker is RST0, and RST1 follows it.
    const qsizetype first = whole.indexOf(QByteArray("\xFF\xD0", 2), scan.bodyEnd);
    const qsizetype second = whole.indexOf(QByteArray("\xFF\xD1", 2), first);
    QVERIFY(first > 0 && second > first);

    QByteArray wrongNumber = whole;
    wrongNumber[first + 1] = char(0xD3);
    QTest::newRow("a restart marker of the wrong number") << wrongNumber << false;
    // Removing RST0 puts two intervals' units before RST1, so the count of units between markers
    // is wrong.
    QTest::newRow("a restart marker missing: two intervals run together")
        << QByteArray(whole).remove(first, 2) << false;
    // Removing the three bytes just before RST1 leaves the last unit of that interval without
    // enough data.
    QTest::newRow("an interval cut short: its last unit runs into the marker")
        << QByteArray(whole).remove(second - 3, 3) << false;
    // dataEnd is found past restart markers, so it sits at the end-of-image marker, and the extra
    // RST0 follows the last interval.
    QTest::newRow("a restart marker too many after the last interval")
        << QByteArray(whole).insert(scan.dataEnd, QByteArray("\xFF\xD0", 2)) << false;
    // libjpeg-turbo passes over what an interval holds beyond its units.
    QTest::newRow("bytes to spare before a restart marker")
        << QByteArray(whole).insert(first, QByteArray("\x12\x34\x56", 3)) << true;
}

void JpegReaderTest::restartMarkersAmissAreLeftToLibjpeg()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(bool, decodes);
    // Three parts with the caller last, so the parts after the first start at restart markers of
    // their own.
    const QImage ours = decodeJpegAtEighth(jpeg, inTurn(3, false));
    QCOMPARE(!ours.isNull(), decodes);
    if (decodes) {
        const QString difference = firstDifference(ours, JpegWriter::libjpegDecode(jpeg, 1));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

void JpegReaderTest::partsStopWhenTheFirstFails()
{
    // The first part reads from the true start of the data: when it fails the
    // file is damaged, and what the other parts read would be thrown away.
    // The threads are run here one after another, the calling thread's first,
    // so that each other has its chance to see that it should stop.
    QByteArray jpeg = JpegWriter::encode(JpegWriter::photoLike(640, 480, 3), Options{});
    const Segment scan = scansOf(jpeg).first();
    // The first 32 bytes of coded data become stuffed all-one bits, so part 0, which starts at the
    // true beginning, fails on its first code.
    for (qsizetype i = scan.bodyEnd; i < scan.bodyEnd + 32; i += 2) {
        jpeg[i] = char(0xFF);
        jpeg[i + 1] = char(0x00);
    }
    JpegScanReport report;
    // With the caller first, part 0 runs and fails before the others start, so they see the
    // failure and stop.
    JpegScanSplit split = inTurn(4, true);
    split.report = &report;
    QVERIFY(decodeJpegAtEighth(jpeg, split).isNull());
    // One entry per part, each 0: neither the failing first part nor any later part finished a
    // unit.
    QCOMPARE(report.unitsDecoded.size(), size_t(4));
    QCOMPARE(report.unitsDecoded, std::vector<qint64>(4, 0));
}

void JpegReaderTest::partsAreReadByTheFirstThreadToComeToThem_data()
{
    QTest::addColumn<int>("restartInterval");
    QTest::addColumn<bool>("callerFirst");
    QTest::newRow("the other threads get no core: the calling thread reads every part") << 0 << true;
    QTest::newRow("the other threads come first: each part read apart from a guess") << 0 << false;
    QTest::newRow("restart markers, the other threads get no core") << 5 << true;
    QTest::newRow("restart markers, the other threads come first") << 5 << false;
}

void JpegReaderTest::partsAreReadByTheFirstThreadToComeToThem()
{
    QFETCH(int, restartInterval);
    QFETCH(bool, callerFirst);
    Options options;
    options.restartInterval = restartInterval;
    const QByteArray jpeg = JpegWriter::encode(JpegWriter::photoLike(640, 480, 17), options);
    JpegScanReport report;
    JpegScanSplit split = inTurn(4, callerFirst);
    split.report = &report;
    const QString difference =
        firstDifference(decodeJpegAtEighth(jpeg, split), JpegWriter::libjpegDecode(jpeg, 1));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // 40 by 30 MCUs of 16 by 16 pixels.
    const std::vector<qint64>& units = report.unitsDecoded;
    // 640 by 480 at 4:2:0 is 40 by 30 MCUs, 1200 in all. Run first, the calling thread reads all
    // 1200 before the others get a turn.
    QCOMPARE(units.size(), size_t(4));
    if (callerFirst) {
        QCOMPARE(units, (std::vector<qint64>{1200, 0, 0, 0}));
    } else {
        // In reverse order each part is read on its own, so each reads some units and none reads
        // them all.
        for (const qint64 count : units)
            QVERIFY2(count > 0 && count < 1200, qPrintable(QStringLiteral("%1 units").arg(count)));
    }
}

void JpegReaderTest::acRoomOnlyWhereKept_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<bool>("keepsAc");
    const QImage photo = JpegWriter::photoLike(333, 217, 12);
    Options grey;
    grey.colours = Colours::Grey;
    Options full;
    full.lumaH = 1;
    full.lumaV = 1;
    Options wide;
    wide.lumaV = 1;
    QTest::newRow("grey: a pixel a block") << JpegWriter::encode(photo, grey) << false;
    QTest::newRow("4:4:4: every component a pixel a block") << JpegWriter::encode(photo, full) << false;
    QTest::newRow("4:2:2: the chroma a pixel a block too") << JpegWriter::encode(photo, wide) << false;
    QTest::newRow("4:2:0: the chroma two pixels a block") << JpegWriter::encode(photo, Options{}) << true;
}

void JpegReaderTest::acRoomOnlyWhereKept()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(bool, keepsAc);
    JpegScanReport report;
    // Three parts, each reported in unitsDecoded.
    JpegScanSplit split{1024, 3};
    split.report = &report;
    const QString difference =
        firstDifference(decodeJpegAtEighth(jpeg, split), JpegWriter::libjpegDecode(jpeg, 1));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(report.unitsDecoded.size(), size_t(3));
    // AC room is reserved only for 4:2:0, where each chroma block covers more than one output
    // pixel at 1/8. In the other rows every block covers a single pixel.
    QCOMPARE(report.acBytesReserved > 0, keepsAc);
}

void JpegReaderTest::tooManyScansAreRefused()
{
    // Legal, but each scan walks the whole picture: a few bytes a scan would
    // make a small file take minutes.
    Options options = progressive(2, 2);
    // 1 + 3 * 63 * 6 = 1135 scans, which must exceed the limit; the QVERIFY guards that.
    options.script = scanPerCoefficient(5);
    QVERIFY(options.script.size() > PictureLimits::maxJpegScans);
    const QByteArray jpeg = JpegWriter::encode(JpegWriter::photoLike(16, 16), options);
    // A 1 by 1 box takes the scaled path and an empty box the full one; both must give the same
    // reason.
    for (QSize box : {QSize(1, 1), QSize()}) {
        try {
            readJpeg(jpeg, box);
            QFAIL("a file of too many scans must be refused");
        } catch (const PictureError& error) {
            QCOMPARE(error.reason(),
                     PictureError::damaged(QStringLiteral("it holds too many scans")).reason());
        }
    }
}

void JpegReaderTest::refusesWhatIsNotAJpeg_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QString notJpeg = QStringLiteral("The file is not a JPEG picture.");
    // An empty input has a reason of its own, different from the one for bytes that are not a
    // JPEG.
    QTest::newRow("empty") << QByteArray() << PictureError::emptyFile().reason();
    QTest::newRow("one byte") << QByteArray("\xFF", 1) << notJpeg;
    QTest::newRow("text") << QByteArray("Dear diary, today I painted.\n") << notJpeg;
    QTest::newRow("PNG signature") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << notJpeg;
    // A valid start with nothing after it counts as incomplete, not as something that is not a
    // JPEG.
    QTest::newRow("start-of-image marker and nothing else") << QByteArray("\xFF\xD8", 2) << incomplete;
    // The reason wraps libjpeg-turbo's own message in parentheses.
    QTest::newRow("end-of-image right after the start")
        << QByteArray("\xFF\xD8\xFF\xD9", 4)
        << QStringLiteral("The picture cannot be read (JPEG datastream contains no image).");
}

void JpegReaderTest::refusesWhatIsNotAJpeg()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    try {
        readJpeg(bytes, QSize());
        QFAIL("this must not open");
    } catch (const PictureError& error) {
        QCOMPARE(error.reason(), reason);
    }
}

void JpegReaderTest::exifOrientation_data()
{
    QTest::addColumn<QByteArray>("app1");
    QTest::addColumn<int>("orientation");
    const QByteArray exif("Exif\0\0", 6);
    QTest::newRow("little-endian, turned a quarter") << exif + exifTiff(false, 6) << 6;
    QTest::newRow("big-endian, turned three quarters") << exif + exifTiff(true, 8) << 8;
    QTest::newRow("big-endian, mirrored") << exif + exifTiff(true, 2) << 2;
    // Orientation values outside 1 to 8 fall back to 1, as does every malformed block below.
    QTest::newRow("orientation 0 is out of range") << exif + exifTiff(false, 0) << 1;
    QTest::newRow("orientation 9 is out of range") << exif + exifTiff(true, 9) << 1;
    // An offset of 4000 points far past the 26-byte block.
    QTest::newRow("directory offset past the end") << exif + exifTiff(false, 6, 4000) << 1;
    // The entry count of 40 runs past the block's end, and the one entry that exists carries a
    // different tag, so no orientation is found.
    QTest::newRow("entries running past the end before the tag")
        << exif + exifTiff(true, 6, 8, 40, 0x010F) << 1;
    // Same count, but the first entry is the orientation one and is read before the count runs
    // out.
    QTest::newRow("entry count past the end, but the tag comes first")
        << exif + exifTiff(true, 6, 8, 40) << 6;
    // 16 bytes keep the header, the entry count, the tag, the type and half of the count field, so
    // the value is missing.
    QTest::newRow("block cut inside the entry") << exif + exifTiff(false, 6).left(16) << 1;
    QTest::newRow("not TIFF after the EXIF header") << exif + QByteArray("XX*\0\x08\0\0\0", 8) << 1;
    QTest::newRow("XMP rather than EXIF") << QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 33) << 1;
}

void JpegReaderTest::exifOrientation()
{
    QFETCH(QByteArray, app1);
    QFETCH(int, orientation);
    const QByteArray jpeg = withApp1(JpegWriter::encode(JpegWriter::photoLike(24, 16), Options{}), app1);
    const DecodedPicture picture = readJpeg(jpeg, QSize());
    QCOMPARE(picture.orientation, orientation);
    QCOMPARE(picture.storedSize, QSize(24, 16));
    // storedSize and image keep the stored 24 by 16, and orientation is only reported.
    QCOMPARE(picture.image.size(), QSize(24, 16)); // the turn is the loader's to apply
}

void JpegReaderTest::scaleCoversTheBoxAsShown_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("decoded");
    // The scale is the least n/8, up to 8/8, whose decode is at least the box in both directions.
    // 6000 by 4000 at 1/8 is 750 by 500, already over 55 by 59.
    QTest::newRow("24-megapixel photo for a 55 by 59 box: 1/8")
        << QSize(6000, 4000) << 1 << QSize(55, 59) << QSize(750, 500);
    // At 1/8, 400 by 300 gives 50 wide, under 55, so 2/8 is needed, giving 100 by 75.
    QTest::newRow("400 by 300 photo for a 55 by 59 box: 2/8, as 1/8 falls short")
        << QSize(400, 300) << 1 << QSize(55, 59) << QSize(100, 75);
    // The height needs 400 * n / 8 >= 197, so n is 4 and the result is 400 by 200.
    QTest::newRow("800 by 400 for a 105 by 197 box: 4/8 for the height")
        << QSize(800, 400) << 1 << QSize(105, 197) << QSize(400, 200);
    // Orientation 6 turns the box to 197 by 105 in stored terms. The width needs n >= 2 and the
    // height n >= 3 (150 >= 105), so 3/8 gives 300 by 150.
    QTest::newRow("800 by 400 turned by orientation 6: 3/8, the box is turned too")
        << QSize(800, 400) << 6 << QSize(105, 197) << QSize(300, 150);
    QTest::newRow("800 by 400 mirrored by orientation 2: not turned")
        << QSize(800, 400) << 2 << QSize(105, 197) << QSize(400, 200);
    // 333 / 8 and 217 / 8 round up to 42 by 28.
    QTest::newRow("odd sizes round up: 333 by 217 at 1/8")
        << QSize(333, 217) << 1 << QSize(1, 1) << QSize(42, 28);
    // Even 8/8 is under the 197 height, so the full size is the largest on offer.
    QTest::newRow("photo smaller than the box: full size")
        << QSize(100, 90) << 1 << QSize(121, 197) << QSize(100, 90);
    QTest::newRow("no box: full size") << QSize(800, 400) << 1 << QSize() << QSize(800, 400);
}

void JpegReaderTest::scaleCoversTheBoxAsShown()
{
    QFETCH(QSize, stored);
    QFETCH(int, orientation);
    QFETCH(QSize, box);
    QFETCH(QSize, decoded);
    // A flat colour image: only sizes are checked here, not pixels.
    QImage flat(stored, QImage::Format_RGB32);
    flat.fill(qRgb(90, 140, 200));
    Options options;
    options.quality = 50;
    QByteArray jpeg = JpegWriter::encode(flat, options);
    if (orientation != 1)
        jpeg = withApp1(jpeg, QByteArray("Exif\0\0", 6) + exifTiff(false, orientation));
    const DecodedPicture picture = readJpeg(jpeg, box);
    QCOMPARE(picture.image.size(), decoded);
    QCOMPARE(picture.storedSize, stored);
    QCOMPARE(picture.orientation, orientation);
}

void JpegReaderTest::iccProfileComesBackWhole()
{
    // One APP2 segment holds at most 65519 bytes of profile.
    QByteArray profile(150000, Qt::Uninitialized);
    // At most 65519 profile bytes fit in one APP2 segment, so 150000 bytes need three: 2 * 65519 =
    // 131038 falls short.
    for (qsizetype i = 0; i < profile.size(); ++i)
        profile[i] = char((i * 7 + i / 251) & 0xFF);
    Options options;
    options.iccProfile = profile;
    const QByteArray jpeg = JpegWriter::encode(JpegWriter::photoLike(16, 16), options);
    int chunks = 0;
    for (const Segment& segment : segmentsOf(jpeg))
        chunks += segment.marker == 0xE2;
    QCOMPARE(chunks, 3);
    // The chunks must be joined back, in order, into the exact bytes; a file written without a
    // profile gives an empty one.
    QCOMPARE(readJpeg(jpeg, QSize()).iccProfile, profile);

    QVERIFY(
        readJpeg(JpegWriter::encode(JpegWriter::photoLike(16, 16), Options{}), QSize()).iccProfile.isEmpty());
}

void JpegReaderTest::inksComeBackWithZeroAsNoInk_data()
{
    QTest::addColumn<int>("colours");
    QTest::addColumn<bool>("adobeMarker");
    QTest::addColumn<bool>("storedInverted");
    QTest::newRow("CMYK without an Adobe marker: as stored") << int(Colours::Cmyk) << false << false;
    QTest::newRow("CMYK as Photoshop writes it: inverted, with an Adobe marker")
        << int(Colours::Cmyk) << true << true;
    QTest::newRow("YCCK as Photoshop writes it: inverted, with an Adobe marker")
        << int(Colours::Ycck) << true << true;
}

void JpegReaderTest::inksComeBackWithZeroAsNoInk()
{
    QFETCH(int, colours);
    QFETCH(bool, adobeMarker);
    QFETCH(bool, storedInverted);
    // Cyan 10, magenta 200, yellow 0 (no ink), black 60.
    const int inks[4] = {10, 200, 0, 60};
    // Every pixel holds the same four ink values, so any pixel read back can be checked against
    // inks.
    QImage stored(32, 24, QImage::Format_RGBA8888);
    for (int y = 0; y < stored.height(); ++y) {
        uchar* line = stored.scanLine(y);
        // Rows marked storedInverted store 255 - ink, so 0 means full ink in the file. The reader
        // must undo this, so that 0 means no ink in what it returns.
        for (int x = 0; x < stored.width(); ++x)
            for (int i = 0; i < 4; ++i)
                line[4 * x + i] = uchar(storedInverted ? 255 - inks[i] : inks[i]);
    }
    Options options;
    options.quality = 100;
    options.lumaH = 1;
    options.lumaV = 1;
    options.colours = Colours(colours);
    options.adobeMarker = adobeMarker;
    const QByteArray jpeg = JpegWriter::encode(stored, options);

    for (QSize box : {QSize(), QSize(4, 3)}) {
        const DecodedPicture picture = readJpeg(jpeg, box);
        QCOMPARE(picture.pixels, DecodedPicture::Pixels::Cmyk);
        QCOMPARE(picture.image.format(), QImage::Format_RGBA8888);
        // The first pixel of the middle row. Quality 100 and full-resolution sampling keep the
        // error within the allowed 2.
        const uchar* pixel = picture.image.constScanLine(picture.image.height() / 2);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(qAbs(pixel[i] - inks[i]) <= 2,
                     qPrintable(QStringLiteral("ink %1 is %2, not %3").arg(i).arg(pixel[i]).arg(inks[i])));
    }
}

void JpegReaderTest::oversizedPicturesAreRefused_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QSize>("box");
    // In a start-of-frame segment, the precision byte comes 4 bytes after the marker's 0xFF,
    // followed by the height and then the width, both big-endian. Only the declared size changes;
    // the coded data stays that of the small picture.
    const auto declaring = [](const QByteArray& jpeg, int width, int height) {
        QByteArray patched = jpeg;
        for (const Segment& segment : segmentsOf(jpeg)) {
            if (segment.marker == 0xC0 || segment.marker == 0xC2) {
                qToBigEndian<quint16>(quint16(height), patched.data() + segment.start + 5);
                qToBigEndian<quint16>(quint16(width), patched.data() + segment.start + 7);
            }
        }
        return patched;
    };
    const QByteArray baseline = JpegWriter::encode(JpegWriter::photoLike(64, 48), Options{});
    const QByteArray progressiveFile = smallProgressive();
    // The dimension limit is checked before any scan is read, even though the box would allow
    // heavy scaling.
    QTest::newRow("declares 65000 by 65000, above the declared limit")
        << declaring(baseline, 65000, 65000) << QSize(55, 59);
    QTest::newRow("progressive, declares 65000 by 65000")
        << declaring(progressiveFile, 65000, 65000) << QSize(55, 59);
    // 30000 by 30000 is under the dimension limit. Covering a 7000 by 7000 box needs 2/8, however,
    // and the coefficients kept for that must be refused for their size.
    QTest::newRow("progressive 30000 by 30000 at 2/8: its coefficients would not fit")
        << declaring(progressiveFile, 30000, 30000) << QSize(7000, 7000);
}

void JpegReaderTest::oversizedPicturesAreRefused()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QSize, box);
    try {
        readJpeg(jpeg, box);
        QFAIL("an oversized picture must be refused");
    } catch (const PictureError& error) {
        QVERIFY2(error.reason().contains(QLatin1String("; this program opens pictures like it up to ")),
                 qPrintable(error.reason()));
    }
}

// Runs the tests with a core application and no GUI. The moc include below supplies the
// meta-object code for the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(JpegReaderTest)
#include "JpegReaderTest.moc"
