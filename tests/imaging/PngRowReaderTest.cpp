#include "tests/support/TestImages.h"

#include "imaging/BoxShrink.h"
#include "imaging/PictureError.h"
#include "imaging/PictureFiles.h"
#include "imaging/png/PngRowReader.h"

#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <zlib.h>

// Large PNG pictures shrink as they are read, whatever their colours. The rows
// the reader takes must come out exactly as Qt's whole decode shrunk the same
// way; every other PNG is left to Qt.
class PngRowReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void givesWhatQtGivesShrunk_data();
    void givesWhatQtGivesShrunk();
    void leavesOtherPngsToQt_data();
    void leavesOtherPngsToQt();
    void theHeaderSaysHowLargeAPngMayBe_data();
    void theHeaderSaysHowLargeAPngMayBe();
    void aLargePngCutShortIsStillRefused();
    void zlibOutOfMemoryLeavesThePictureToQt_data();
    void zlibOutOfMemoryLeavesThePictureToQt();
};

namespace {

QByteArray chunk(const char* type, const QByteArray& data)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    const QByteArray body = QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))), crc.data());
    return out + body + crc;
}

// Pixels with every channel busy, and alpha that varies where there is alpha.
QImage noise(int width, int height, bool alpha, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgba((x * 7 + y * 3) % 256, int(random.bounded(256)), (x * y) % 256,
                                 alpha ? int(random.bounded(256)) : 255));
    return image;
}

struct Made
{
    int depth = 8;
    int colour = 2;           // PNG's colour type: 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    int interlace = 0;        // the header's flag only: the data stays as if not interlaced
    int filter = -1;          // every row with this filter byte; -1: the five in turn
    QList<QRgb> palette = {}; // a PLTE chunk when not empty, and tRNS of the alphas up to the last not opaque
    QByteArray colourKey = {};      // a tRNS chunk of these bytes, for grey or RGB
    bool transparencyFirst = false; // the tRNS chunk before the PLTE chunk
    int extraRows = 0;              // rows of data past the picture's height
    bool end = true;                // an IEND chunk
};

int channelsOf(int colour)
{
    return colour == 0 || colour == 3 ? 1 : colour == 4 ? 2 : colour == 2 ? 3 : 4;
}

// Samples of the depth asked, chosen by sample(x, y, channel), packed into rows
// as PNG packs them and written row by row with chosen filters, so that each of
// PNG's five filters is met (Qt's writer picks its own).
QByteArray handMade(QSize size, const std::function<int(int, int, int)>& sample, const Made& made)
{
    const int channels = channelsOf(made.colour);
    const int bitsPerPixel = channels * made.depth;
    const int filterBytes = std::max(1, bitsPerPixel / 8);
    const qsizetype rowBytes = (qsizetype(size.width()) * bitsPerPixel + 7) / 8;
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(size.width()), header.data());
    qToBigEndian<quint32>(quint32(size.height()), header.data() + 4);
    header[8] = char(made.depth);
    header[9] = char(made.colour);
    header[12] = char(made.interlace);
    QByteArray raw;
    QByteArray previous(rowBytes, '\0');
    for (int y = 0; y < size.height() + made.extraRows; ++y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < size.width(); ++x)
            for (int c = 0; c < channels; ++c) {
                const int value = sample(x, y % size.height(), c);
                const qsizetype bit = (qsizetype(x) * channels + c) * made.depth;
                if (made.depth == 16) {
                    row[bit / 8] = char(value >> 8);
                    row[bit / 8 + 1] = char(value);
                } else {
                    row[bit / 8] = char(uchar(row[bit / 8]) | value << (8 - made.depth - bit % 8));
                }
            }
        const int filter = made.filter >= 0 ? made.filter : y % 5;
        QByteArray filtered(row.size(), '\0');
        for (qsizetype i = 0; i < row.size(); ++i) {
            const int left = i >= filterBytes ? uchar(row[i - filterBytes]) : 0;
            const int up = uchar(previous[i]);
            const int upLeft = i >= filterBytes ? uchar(previous[i - filterBytes]) : 0;
            int predicted = 0;
            if (filter == 1)
                predicted = left;
            else if (filter == 2)
                predicted = up;
            else if (filter == 3)
                predicted = (left + up) / 2;
            else if (filter == 4) {
                const int estimate = left + up - upLeft;
                const int a = qAbs(estimate - left), b = qAbs(estimate - up), c = qAbs(estimate - upLeft);
                predicted = a <= b && a <= c ? left : b <= c ? up : upLeft;
            }
            filtered[i] = char(uchar(row[i]) - predicted);
        }
        raw.append(char(filter)).append(filtered);
        previous = row;
    }
    QByteArray compressed(qsizetype(compressBound(uLong(raw.size()))), '\0');
    uLongf compressedSize = uLongf(compressed.size());
    compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressedSize,
              reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), 6);
    compressed.resize(qsizetype(compressedSize));
    QByteArray palette, alphas;
    for (const QRgb entry : made.palette) {
        palette.append(char(qRed(entry))).append(char(qGreen(entry))).append(char(qBlue(entry)));
        alphas.append(char(qAlpha(entry)));
    }
    while (alphas.endsWith(char(255)))
        alphas.chop(1);
    const QByteArray transparency = !alphas.isEmpty()           ? chunk("tRNS", alphas)
                                    : !made.colourKey.isEmpty() ? chunk("tRNS", made.colourKey)
                                                                : QByteArray();
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += chunk("IHDR", header);
    if (made.transparencyFirst)
        png += transparency;
    if (!palette.isEmpty())
        png += chunk("PLTE", palette);
    if (!made.transparencyFirst)
        png += transparency;
    // The data in several chunks, as writers do.
    for (qsizetype at = 0; at < compressed.size(); at += 1000)
        png += chunk("IDAT", compressed.mid(at, 1000));
    if (made.end)
        png += chunk("IEND", {});
    return png;
}

// An RGB or RGBA picture of 8 bits, as Made's colour type says.
QByteArray handMade(const QImage& image, const Made& made)
{
    return handMade(
        image.size(),
        [&image](int x, int y, int c) {
            const QRgb pixel = image.pixel(x, y);
            return c == 0 ? qRed(pixel) : c == 1 ? qGreen(pixel) : c == 2 ? qBlue(pixel) : qAlpha(pixel);
        },
        made);
}

// Samples that vary from pixel to pixel and channel to channel, within the depth.
QByteArray noisy(QSize size, Made made, quint32 seed)
{
    QRandomGenerator random(seed);
    const int ceiling = made.colour == 3 ? int(made.palette.size()) : 1 << made.depth;
    QList<int> samples(qsizetype(size.width()) * size.height() * channelsOf(made.colour));
    for (int& value : samples)
        value = int(random.bounded(ceiling));
    return handMade(
        size,
        [&](int x, int y, int c) {
            return samples[(qsizetype(y) * size.width() + x) * channelsOf(made.colour) + c];
        },
        made);
}

// A palette of this many colours, the alpha of each as given (255 where none is).
QList<QRgb> paletteOf(int count, const QList<int>& alphas = {})
{
    QList<QRgb> palette;
    for (int i = 0; i < count; ++i)
        palette.append(
            qRgba((i * 97) % 256, (i * 41 + 7) % 256, 255 - i % 256, i < alphas.size() ? alphas[i] : 255));
    return palette;
}

// Qt's whole decode as the row reader gives its pixels: 8 bits a sample, as
// QImage::pixel rounds 16-bit samples, in the 32-bit format with alpha or
// without, as the decode has transparency or not.
QImage eightBits(const QImage& whole)
{
    QImage out(whole.size(), whole.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            out.setPixel(x, y, whole.pixel(x, y));
    return out;
}

// A shrunk picture whose three colours are one, in Qt's grey format.
QImage grey(const QImage& image)
{
    QImage out(image.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out.scanLine(y)[x] = uchar(qRed(image.pixel(x, y)));
    return out;
}

QImage readShrunk(const QByteArray& png, QSize atLeast)
{
    return readPngShrunk(png, atLeast).image;
}

} // namespace

void PngRowReaderTest::givesWhatQtGivesShrunk_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<int>("factor");
    const QImage rgb = noise(301, 203, false, 1);
    const QImage rgba = noise(157, 99, true, 2);
    QTest::newRow("Qt's own RGB, by 2") << TestImages::encoded(rgb, "PNG") << 2;
    QTest::newRow("Qt's own RGB, by 7: partial blocks") << TestImages::encoded(rgb, "PNG") << 7;
    QTest::newRow("Qt's own RGBA, by 3") << TestImages::encoded(rgba, "PNG") << 3;
    QTest::newRow("Qt's own grey, by 3")
        << TestImages::encoded(rgb.convertToFormat(QImage::Format_Grayscale8), "PNG") << 3;
    QTest::newRow("Qt's own palette, by 4")
        << TestImages::encoded(rgb.convertToFormat(QImage::Format_Indexed8), "PNG") << 4;
    QTest::newRow("Qt's own 16-bit RGBA, by 2")
        << TestImages::encoded(rgba.convertToFormat(QImage::Format_RGBA64), "PNG") << 2;
    for (int filter = 0; filter <= 4; ++filter) {
        Made made;
        made.filter = filter;
        QTest::addRow("RGB, every row filter %d", filter) << handMade(rgb, made) << 4;
        made.colour = 6;
        QTest::addRow("RGBA, every row filter %d", filter) << handMade(rgba, made) << 5;
    }
    QTest::newRow("the five filters in turn") << handMade(rgb, Made{}) << 3;
    // More than the megabyte of rows inflated at a time: the first row of the
    // second window is unfiltered against the last row of the first.
    QTest::newRow("larger than a window of rows") << handMade(noise(1000, 420, false, 5), Made{}) << 8;

    // Every colour type at every depth PNG gives it, the five filters in turn
    // over pixels of one to eight bytes and rows that end inside a byte.
    const QSize size(93, 61);
    quint32 seed = 10;
    for (const int depth : {1, 2, 4, 8, 16})
        QTest::addRow("grey of %d bits", depth)
            << noisy(size, Made{.depth = depth, .colour = 0}, ++seed) << 3;
    for (const int depth : {8, 16}) {
        QTest::addRow("RGB of %d bits", depth) << noisy(size, Made{.depth = depth, .colour = 2}, ++seed) << 4;
        QTest::addRow("grey and alpha of %d bits", depth)
            << noisy(size, Made{.depth = depth, .colour = 4}, ++seed) << 3;
        QTest::addRow("RGBA of %d bits", depth)
            << noisy(size, Made{.depth = depth, .colour = 6}, ++seed) << 2;
    }
    for (const int depth : {1, 2, 4, 8}) {
        const int colours = std::min(1 << depth, 200);
        QTest::addRow("a palette of %d bits", depth)
            << noisy(size, Made{.depth = depth, .colour = 3, .palette = paletteOf(colours)}, ++seed) << 3;
        QTest::addRow("a palette of %d bits, some of it see-through", depth)
            << noisy(size, Made{.depth = depth, .colour = 3, .palette = paletteOf(colours, {0, 128})}, ++seed)
            << 3;
    }
    QTest::newRow("a palette whose transparency says opaque: no alpha")
        << noisy(size, Made{.depth = 8, .colour = 3, .palette = paletteOf(16, {255, 255})}, ++seed) << 3;
    QTest::newRow("a palette longer than its depth indexes")
        << handMade(
               size, [](int x, int y, int) { return (x * 3 + y) % 4; },
               Made{.depth = 2, .colour = 3, .palette = paletteOf(9, {255, 255, 255, 255, 0})})
        << 3;

    // Colour keys: one grey or RGB stored value shown transparent.
    const auto grey16 = [](int value) {
        return QByteArray(1, char(value >> 8)) + QByteArray(1, char(value));
    };
    const auto keyed = [](int depth, int colour, const QByteArray& key, int keyValue) {
        // A third of the pixels the key, the rest anything.
        return handMade(
            QSize(93, 61),
            [=](int x, int y, int c) {
                if ((x + 2 * y) % 3 == 0)
                    return colour == 0 ? keyValue : (keyValue >> (8 * (2 - c))) & ((1 << depth) - 1);
                return (x * 37 + y * 11 + c * 5) % (1 << depth);
            },
            Made{.depth = depth, .colour = colour, .colourKey = key});
    };
    QTest::newRow("grey of 2 bits keyed") << keyed(2, 0, grey16(1), 1) << 3;
    QTest::newRow("grey of 8 bits keyed") << keyed(8, 0, grey16(200), 200) << 3;
    QTest::newRow("grey of 8 bits keyed past its depth: nothing see-through")
        << keyed(8, 0, grey16(300), 0) << 3;
    QTest::newRow("grey of 16 bits keyed") << keyed(16, 0, grey16(40000), 40000) << 3;
    QTest::newRow("RGB of 8 bits keyed")
        << keyed(8, 2, grey16(10) + grey16(20) + grey16(30), (10 << 16) | (20 << 8) | 30) << 3;
}

void PngRowReaderTest::givesWhatQtGivesShrunk()
{
    QFETCH(QByteArray, png);
    QFETCH(int, factor);
    QImage whole;
    QVERIFY(whole.loadFromData(png, "PNG"));
    const QSize atLeast(whole.width() / factor, whole.height() / factor);
    QCOMPARE(coverFactor(whole.size(), atLeast), factor);
    QImage expected = shrinkByBoxes(eightBits(whole), factor);
    // Qt keeps grey of 8 and 16 bits in its grey formats, where a grey colour
    // profile applies.
    if (whole.format() == QImage::Format_Grayscale8 || whole.format() == QImage::Format_Grayscale16)
        expected = grey(expected);
    const QImage shrunk = readShrunk(png, atLeast);
    QVERIFY2(!shrunk.isNull(), "the reader gave the picture up");
    QCOMPARE(shrunk.format(), expected.format());
    QCOMPARE(shrunk, expected);
}

void PngRowReaderTest::leavesOtherPngsToQt_data()
{
    QTest::addColumn<QByteArray>("png");
    const QImage rgb = noise(64, 40, false, 3);
    const QByteArray whole = handMade(rgb, Made{});
    const QSize size(64, 40);
    QTest::newRow("interlaced") << handMade(rgb, Made{.interlace = 1});
    QTest::newRow("a filter PNG has not") << handMade(rgb, Made{.filter = 5});
    QTest::newRow("more rows than the picture") << handMade(rgb, Made{.extraRows = 3});
    QTest::newRow("no end chunk") << handMade(rgb, Made{.end = false});
    QTest::newRow("cut in its data") << whole.left(whole.size() / 2);
    QTest::newRow("cut in its header") << whole.left(20);
    QByteArray damaged = whole;
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
    QTest::newRow("a damaged byte in its data") << damaged;
    QTest::newRow("not a PNG") << QByteArray("GIF89a") + QByteArray(100, '\0');
    QTest::newRow("a palette picture without a palette") << handMade(
        size, [](int x, int, int) { return x % 4; }, Made{.depth = 8, .colour = 3});
    QTest::newRow("a palette index past the palette") << handMade(
        size, [](int x, int, int) { return x % 5; }, Made{.depth = 8, .colour = 3, .palette = paletteOf(4)});
    QTest::newRow("a palette's transparency before the palette") << handMade(
        size, [](int x, int, int) { return x % 4; },
        Made{.depth = 8, .colour = 3, .palette = paletteOf(4, {0}), .transparencyFirst = true});
}

void PngRowReaderTest::leavesOtherPngsToQt()
{
    QFETCH(QByteArray, png);
    QVERIFY(readShrunk(png, QSize(32, 20)).isNull()); // the 64 by 40 pictures, halved
}

void PngRowReaderTest::theHeaderSaysHowLargeAPngMayBe_data()
{
    QTest::addColumn<int>("colour");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("interlace");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("reason"); // from a file of its header alone, which no reader can decode
    const QString damaged = QStringLiteral("The picture is damaged or incomplete");
    const QSize past = QSize(8193, 8192); // just past what any picture is held whole at
    // Read a row at a time and shrunk as they are read, as large as pictures so read open.
    QTest::newRow("grey past what is held whole") << 0 << 8 << 0 << past << damaged;
    QTest::newRow("grey of 1 bit past what is held whole") << 0 << 1 << 0 << past << damaged;
    QTest::newRow("a palette past what is held whole") << 3 << 4 << 0 << past << damaged;
    QTest::newRow("grey and alpha past what is held whole") << 4 << 8 << 0 << past << damaged;
    QTest::newRow("RGB past what is held whole") << 2 << 8 << 0 << past << damaged;
    QTest::newRow("16-bit RGBA past what is held whole") << 6 << 16 << 0 << past << damaged;
    QTest::newRow("grey past what any picture opens at")
        << 0 << 8 << 0 << QSize(40000, 40000)
        << "The picture is 40000 by 40000 pixels (1.6 gigapixels); this program opens pictures like it up "
           "to 1.1 gigapixels.";
    // The passes of an interlaced picture each cover all of it: Qt's whole decode alone reads it.
    QTest::newRow("interlaced, past what is held whole")
        << 0 << 8 << 1 << past
        << "The picture is 8193 by 8192 pixels (67 megapixels); this program opens pictures like it up to "
           "67 megapixels.";
}

void PngRowReaderTest::theHeaderSaysHowLargeAPngMayBe()
{
    QFETCH(int, colour);
    QFETCH(int, depth);
    QFETCH(int, interlace);
    QFETCH(QSize, size);
    QFETCH(QString, reason);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(size.width()), header.data());
    qToBigEndian<quint32>(quint32(size.height()), header.data() + 4);
    header[8] = char(depth);
    header[9] = char(colour);
    header[12] = char(interlace);
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header);
    if (colour == 3)
        png += chunk("PLTE", QByteArray(3 * 16, '\x40'));
    png += chunk("IEND", {});
    try {
        decodePicture(png, QSize(55, 59));
        QFAIL("a PNG without data was opened");
    } catch (const PictureError& error) {
        QVERIFY2(error.reason().startsWith(reason), qPrintable(error.reason()));
    }
}

void PngRowReaderTest::aLargePngCutShortIsStillRefused()
{
    // Qt reads what the row reader gives up, and says why it cannot.
    const QByteArray whole = handMade(noise(400, 300, false, 4), Made{});
    QCOMPARE(decodePicture(whole, QSize(50, 50)).size(), QSize(67, 50)); // shrunk by 6
    try {
        decodePicture(whole.left(whole.size() * 2 / 3), QSize(50, 50));
        QFAIL("a PNG cut short was opened");
    } catch (const PictureError& error) {
        QVERIFY2(error.reason().contains(QStringLiteral("incomplete")), qPrintable(error.reason()));
    }
}

void PngRowReaderTest::zlibOutOfMemoryLeavesThePictureToQt_data()
{
    QTest::addColumn<int>("failingAllocation");
    // zlib takes memory for its state when inflating begins, and for its window
    // at the first data.
    QTest::newRow("when inflating begins") << 1;
    QTest::newRow("at the first data") << 2;
}

void PngRowReaderTest::zlibOutOfMemoryLeavesThePictureToQt()
{
    QFETCH(int, failingAllocation);
    struct Allocations
    {
        std::atomic<int> made{0};
        int failing;
    };
    auto* allocations = new Allocations{{}, failingAllocation}; // outlives a reader that never ends
    PngInflateMemory memory;
    memory.opaque = allocations;
    memory.allocate = [](void* opaque, unsigned items, unsigned size) -> void* {
        auto* counted = static_cast<Allocations*>(opaque);
        return ++counted->made == counted->failing ? nullptr : std::calloc(items, size);
    };
    memory.release = [](void*, void* address) { std::free(address); };

    // A reader that waits for rows never handed over would never return: it
    // runs on a thread of its own, so that the test can say so.
    const QByteArray png = handMade(noise(300, 200, false, 6), Made{});
    auto result = std::make_shared<std::promise<bool>>();
    std::future<bool> given = result->get_future();
    std::thread([png, memory, result] {
        result->set_value(readPngShrunk(png, QSize(100, 66), memory).image.isNull());
    }).detach();
    QVERIFY2(given.wait_for(std::chrono::seconds(30)) == std::future_status::ready,
             "the reader waits for ever for rows that will not come");
    QVERIFY2(given.get(), "the reader gave a picture without the data inflated");
    QVERIFY(allocations->made >= failingAllocation);
    delete allocations;
    // Qt then reads the file whole, and shrinks it.
    QCOMPARE(decodePicture(png, QSize(100, 66)).size(), QSize(100, 67));
}

QTEST_GUILESS_MAIN(PngRowReaderTest)
#include "PngRowReaderTest.moc"
