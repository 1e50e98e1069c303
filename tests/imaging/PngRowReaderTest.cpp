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
#include <future>
#include <memory>
#include <thread>
#include <zlib.h>

// Large PNG photos shrink as they are read. The rows the reader takes must come
// out exactly as Qt's whole decode shrunk the same way; every other PNG is left
// to Qt.
class PngRowReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void givesWhatQtGivesShrunk_data();
    void givesWhatQtGivesShrunk();
    void leavesOtherPngsToQt_data();
    void leavesOtherPngsToQt();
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
    int colour = 2;    // 2: RGB, 6: RGBA
    int interlace = 0; // the header's flag only: the data stays as if not interlaced
    int filter = -1;   // every row with this filter byte; -1: the five in turn
    bool transparentKey = false;
    int extraRows = 0; // rows of data past the picture's height
    bool end = true;   // an IEND chunk
};

// A PNG of the image written here row by row with chosen filters, so that each
// of PNG's five filters is met (Qt's writer picks its own).
QByteArray handMade(const QImage& image, const Made& made)
{
    const int channels = made.colour == 6 ? 4 : 3;
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(image.width()), header.data());
    qToBigEndian<quint32>(quint32(image.height()), header.data() + 4);
    header[8] = char(made.depth);
    header[9] = char(made.colour);
    header[12] = char(made.interlace);
    QByteArray raw;
    QByteArray previous(image.width() * channels, '\0');
    for (int y = 0; y < image.height() + made.extraRows; ++y) {
        QByteArray row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y % image.height());
            row.append(char(qRed(pixel))).append(char(qGreen(pixel))).append(char(qBlue(pixel)));
            if (channels == 4)
                row.append(char(qAlpha(pixel)));
        }
        const int filter = made.filter >= 0 ? made.filter : y % 5;
        QByteArray filtered(row.size(), '\0');
        for (int i = 0; i < row.size(); ++i) {
            const int left = i >= channels ? uchar(row[i - channels]) : 0;
            const int up = uchar(previous[i]);
            const int upLeft = i >= channels ? uchar(previous[i - channels]) : 0;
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
    uLongf size = uLongf(compressed.size());
    compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
              reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), 6);
    compressed.resize(qsizetype(size));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += chunk("IHDR", header);
    if (made.transparentKey)
        png += chunk("tRNS", QByteArray(6, '\0'));
    // The data in several chunks, as writers do.
    for (qsizetype at = 0; at < compressed.size(); at += 1000)
        png += chunk("IDAT", compressed.mid(at, 1000));
    if (made.end)
        png += chunk("IEND", {});
    return png;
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
}

void PngRowReaderTest::givesWhatQtGivesShrunk()
{
    QFETCH(QByteArray, png);
    QFETCH(int, factor);
    QImage whole;
    QVERIFY(whole.loadFromData(png, "PNG"));
    const QSize atLeast(whole.width() / factor, whole.height() / factor);
    QCOMPARE(coverFactor(whole.size(), atLeast), factor);
    const QImage expected = shrinkByBoxes(whole, factor);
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
    QTest::newRow("16-bit") << TestImages::encoded(rgb.convertToFormat(QImage::Format_RGBA64), "PNG");
    QTest::newRow("a palette") << TestImages::encoded(rgb.convertToFormat(QImage::Format_Indexed8), "PNG");
    QTest::newRow("grey") << TestImages::encoded(rgb.convertToFormat(QImage::Format_Grayscale8), "PNG");
    QTest::newRow("interlaced") << handMade(rgb, Made{.interlace = 1});
    QTest::newRow("a colour key") << handMade(rgb, Made{.transparentKey = true});
    QTest::newRow("a filter PNG has not") << handMade(rgb, Made{.filter = 5});
    QTest::newRow("more rows than the picture") << handMade(rgb, Made{.extraRows = 3});
    QTest::newRow("no end chunk") << handMade(rgb, Made{.end = false});
    QTest::newRow("cut in its data") << whole.left(whole.size() / 2);
    QTest::newRow("cut in its header") << whole.left(20);
    QByteArray damaged = whole;
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
    QTest::newRow("a damaged byte in its data") << damaged;
    QTest::newRow("not a PNG") << QByteArray("GIF89a") + QByteArray(100, '\0');
}

void PngRowReaderTest::leavesOtherPngsToQt()
{
    QFETCH(QByteArray, png);
    QVERIFY(readShrunk(png, QSize(32, 20)).isNull()); // the 64 by 40 pictures, halved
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
