#include "imaging/webp/WebpReader.h"
#include "imaging/BoxShrink.h"
#include "imaging/PictureError.h"
#include "imaging/PictureLimits.h"

#include <QTest>

#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cmath>

// libwebp decodes a still WebP straight at a fraction of its size. What it gives
// must be the picture libwebp decodes whole, shrunk by the same whole blocks as
// every other format is.
class WebpReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void scaledDecodeIsTheWholeDecodeShrunk_data();
    void scaledDecodeIsTheWholeDecodeShrunk();
    void anAnimationGivesItsFirstFrameOnItsCanvas();
    void refusesWhatItCannotDecode_data();
    void refusesWhatItCannotDecode();
};

namespace {

// A photo-like picture: smooth colour fields with a little fine detail, and, if
// asked, a transparent hole with a border that fades.
QImage photoLike(QSize size, bool withAlpha)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const double u = double(x) / size.width(), v = double(y) / size.height();
            const int r = int(128 + 100 * std::sin(6 * u + 2 * v) + 10 * std::sin(x * 0.9));
            const int g = int(128 + 90 * std::cos(5 * v - 3 * u));
            const int b = int(128 + 110 * std::sin(4 * (u + v)) + 8 * std::cos(y * 1.3));
            const double reach = std::hypot(u - 0.5, v - 0.5);
            const int a = withAlpha ? int(std::clamp((reach - 0.15) * 1500, 0.0, 255.0)) : 255;
            image.setPixel(x, y, qRgba(std::clamp(r, 0, 255), g, std::clamp(b, 0, 255), a));
        }
    return image;
}

QByteArray encoded(const QImage& image, int quality)
{
    uint8_t* out = nullptr;
    const size_t size = quality > 100
                            ? WebPEncodeLosslessBGRA(image.constBits(), image.width(), image.height(),
                                                     int(image.bytesPerLine()), &out)
                            : WebPEncodeBGRA(image.constBits(), image.width(), image.height(),
                                             int(image.bytesPerLine()), float(quality), &out);
    QByteArray file(reinterpret_cast<const char*>(out), qsizetype(size));
    WebPFree(out);
    return file;
}

// libwebp's whole decode, with no scaling at all.
QImage wholeDecode(const QByteArray& file)
{
    int width = 0, height = 0;
    uint8_t* pixels = WebPDecodeBGRA(reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size()),
                                     &width, &height);
    if (!pixels)
        return {};
    const QImage image = QImage(pixels, width, height, width * 4, QImage::Format_ARGB32).copy();
    WebPFree(pixels);
    return image;
}

struct Difference
{
    int largest = 0;
    double mean = 0;
};

Difference difference(const QImage& a, const QImage& b)
{
    Difference found;
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int d :
                 {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)}) {
                found.largest = std::max(found.largest, std::abs(d));
                sum += std::abs(d);
            }
        }
    found.mean = double(sum) / (4.0 * a.width() * a.height());
    return found;
}

} // namespace

void WebpReaderTest::scaledDecodeIsTheWholeDecodeShrunk_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("atLeast");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<int>("largest");
    QTest::addColumn<double>("mean");
    // How far the two may differ, in levels of 255, at most and on average:
    // - lossless: libwebp's scaler sums in fixed point and rounds once, where
    //   shrinkByBoxes rounds each block's mean: one level at most;
    // - lossy: libwebp shrinks the Y, Cb and Cr planes before turning them into
    //   RGB, where its whole decode turns them first (with its chroma smoothed):
    //   a few levels, under one on average;
    // - sides that do not divide by the factor: shrinkByBoxes gives the last row
    //   and column a partial block, libwebp spreads the remainder over the whole
    //   row instead;
    // - with transparency the whole picture is decoded and shrunk by shrinkByBoxes
    //   itself, and only premultiplying's rounding is left.
    const QImage opaque = photoLike({800, 600}, false);
    QTest::newRow("lossy, an eighth") << encoded(opaque, 85) << QSize(100, 75) << QSize(100, 75) << 8 << 1.0;
    QTest::newRow("lossy, a third") << encoded(opaque, 85) << QSize(200, 200) << QSize(267, 200) << 12 << 1.5;
    QTest::newRow("lossless, a quarter")
        << encoded(opaque, 101) << QSize(200, 150) << QSize(200, 150) << 1 << 0.5;
    QTest::newRow("lossless with transparency, a quarter")
        << encoded(photoLike({640, 480}, true), 101) << QSize(160, 120) << QSize(160, 120) << 1 << 0.5;
    QTest::newRow("lossy with transparency, a fifth")
        << encoded(photoLike({640, 480}, true), 90) << QSize(128, 96) << QSize(128, 96) << 1 << 0.5;
    QTest::newRow("sides that do not divide")
        << encoded(photoLike({803, 601}, false), 85) << QSize(100, 75) << QSize(101, 76) << 12 << 2.0;
    QTest::newRow("wanted whole") << encoded(opaque, 85) << QSize(800, 600) << QSize(800, 600) << 0 << 0.0;
}

void WebpReaderTest::scaledDecodeIsTheWholeDecodeShrunk()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, atLeast);
    QFETCH(QSize, expected);
    QFETCH(int, largest);
    QFETCH(double, mean);
    const DecodedPicture picture = WebpReader::read(file, atLeast);
    QCOMPARE(picture.image.size(), expected);
    QCOMPARE(picture.storedSize, wholeDecode(file).size());

    const QImage whole = wholeDecode(file).convertToFormat(picture.image.format());
    const QImage reference = shrinkByBoxes(whole, coverFactor(whole.size(), atLeast));
    QCOMPARE(reference.size(), expected);
    // Compared as shown over black, so that a clear pixel's colour counts for nothing.
    const auto shown = [](const QImage& image) {
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const Difference found = difference(shown(picture.image), shown(reference));
    QVERIFY2(
        found.largest <= largest && found.mean <= mean,
        qPrintable(QStringLiteral("off by %1 at most, %2 on average").arg(found.largest).arg(found.mean)));
}

void WebpReaderTest::anAnimationGivesItsFirstFrameOnItsCanvas()
{
    // A 40 by 30 canvas: a red 20 by 10 frame at (10, 6), then a blue one over all.
    WebPAnimEncoderOptions options;
    QVERIFY(WebPAnimEncoderOptionsInit(&options));
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(40, 30, &options);
    QVERIFY(encoder);
    const auto addFrame = [&](const QImage& image, int timestamp) {
        WebPPicture frame;
        WebPPictureInit(&frame);
        frame.use_argb = 1;
        frame.width = image.width();
        frame.height = image.height();
        WebPPictureImportBGRA(&frame, image.constBits(), int(image.bytesPerLine()));
        WebPConfig config;
        WebPConfigInit(&config);
        config.lossless = 1;
        const bool added = WebPAnimEncoderAdd(encoder, &frame, timestamp, &config);
        WebPPictureFree(&frame);
        return added;
    };
    QImage first(40, 30, QImage::Format_ARGB32);
    first.fill(Qt::transparent);
    for (int y = 6; y < 16; ++y)
        for (int x = 10; x < 30; ++x)
            first.setPixel(x, y, qRgb(220, 20, 20));
    QImage second(40, 30, QImage::Format_ARGB32);
    second.fill(qRgb(20, 20, 220));
    QVERIFY(addFrame(first, 0) && addFrame(second, 100) &&
            WebPAnimEncoderAdd(encoder, nullptr, 200, nullptr));
    WebPData data;
    WebPDataInit(&data);
    QVERIFY(WebPAnimEncoderAssemble(encoder, &data));
    const QByteArray file(reinterpret_cast<const char*>(data.bytes), qsizetype(data.size));
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);

    const DecodedPicture picture = WebpReader::read(file, {});
    QCOMPARE(picture.storedSize, QSize(40, 30));
    QCOMPARE(picture.image.convertToFormat(QImage::Format_ARGB32), first);
    // Shrunk like any other picture, where a smaller one is enough.
    QCOMPARE(WebpReader::read(file, {10, 7}).image.size(), QSize(10, 8));
}

void WebpReaderTest::refusesWhatItCannotDecode_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    const QByteArray lossy = encoded(photoLike({64, 48}, false), 80);
    QTest::newRow("cut inside the coded picture")
        << lossy.left(lossy.size() / 2) << PictureError::incomplete().reason();
    QTest::newRow("cut inside the header") << lossy.left(20) << PictureError::incomplete().reason();
    QByteArray scrambled = lossy;
    for (qsizetype i = 40; i < scrambled.size(); i += 3)
        scrambled[i] = char(scrambled[i] ^ 0x5A);
    QTest::newRow("coded data scrambled") << scrambled << QStringLiteral("damaged");
    // An extended header declaring an animation on a canvas of 16000 by 16000:
    // refused by its size before any frame is looked at.
    QByteArray canvas("RIFF\x12\x00\x00\x00WEBPVP8X\x0a\x00\x00\x00\x02\x00\x00\x00", 24);
    for (const int side : {16000 - 1, 16000 - 1}) {
        for (const int shift : {0, 8, 16})
            canvas += char((side >> shift) & 0xFF);
    }
    QTest::newRow("an animation's vast canvas")
        << canvas << PictureError::tooLarge(16000, 16000, PictureLimits::maxDecodedPixels).reason();
}

void WebpReaderTest::refusesWhatItCannotDecode()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    try {
        WebpReader::read(file, {16, 16});
        QFAIL("a picture came back");
    } catch (const PictureError& error) {
        QVERIFY2(error.reason().contains(reason), qPrintable(error.reason()));
    }
}

QTEST_GUILESS_MAIN(WebpReaderTest)
#include "WebpReaderTest.moc"
