// Timings of the work a user waits for: the largest shear of a painting, and a
// camera photo opened into a source box, beside a full-size decode of it; the
// JPEG reader on 24-megapixel photos beside libjpeg-turbo's own 1/8 decode; one
// palette chosen for a painted sprite's three zooms.
//
//   easelcraft-bench [--benchmark_...] [PHOTO.jpg...]
//
// Each JPEG named on the command line is timed too, as the reader opens it for
// the largest source box, the reduced decoder on one thread and split as the
// reader splits it, beside libjpeg-turbo's 1/8 decode of the same bytes.
#include "imaging/PictureFiles.h"
#include "imaging/colour/PaletteChoice.h"
#include "imaging/jpeg/JpegReader.h"
#include "imaging/jpeg/JpegReducedDecoder.h"
#include "painting/PictureImage.h"
#include "painting/SkewRenderer.h"
#include "tests/support/JpegWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// A 6000 by 4000 photo-like JPEG, written once for the whole run.
const QString& cameraPhoto()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("camera.jpg"));
        QImage photo(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient sky(0, 0, 6000, 4000);
        sky.setColorAt(0, QColor(40, 90, 200));
        sky.setColorAt(1, QColor(250, 200, 120));
        painter.fillRect(photo.rect(), sky);
        for (int i = 0; i < 400; ++i)
            painter.fillRect((i * 7919) % 6000, (i * 104729) % 4000, 150, 90,
                             QColor::fromHsv(i % 360, 160, 200));
        painter.end();
        photo.save(file, "JPEG", 90);
        std::printf("camera photo: %s\n", qPrintable(file));
        return file;
    }();
    return path;
}

void largestPlacement(benchmark::State& state)
{
    QImage sourceImage(105, 197, QImage::Format_RGB32);
    sourceImage.fill(qRgb(10, 120, 200));
    const PictureImage source(sourceImage);
    QImage spriteImage(136, 384, QImage::Format_RGB32);
    spriteImage.fill(qRgb(255, 255, 0));
    PictureImage sprite(spriteImage);
    for (auto _ : state) {
        SkewPicBox(source, sprite, 27.0f, 0, 0, 104, 196, 22, 127);
        benchmark::DoNotOptimize(sprite.Image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * 105 * 197);
}
BENCHMARK(largestPlacement)->Unit(benchmark::kMicrosecond);

void openPhotoIntoSourceBox(benchmark::State& state)
{
    const QString& path = cameraPhoto();
    QImage grey(55, 59, QImage::Format_RGB32);
    grey.fill(qRgb(224, 224, 224));
    PictureImage box(grey);
    for (auto _ : state) {
        box.PaintPicture(LoadPicture(path, box.clientSize()));
        benchmark::DoNotOptimize(box.Image().constBits());
    }
}
BENCHMARK(openPhotoIntoSourceBox)->Unit(benchmark::kMillisecond);

void fullSizeDecode(benchmark::State& state)
{
    const QString& path = cameraPhoto();
    for (auto _ : state) {
        QImageReader reader(path);
        QImage image = reader.read();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(fullSizeDecode)->Unit(benchmark::kMillisecond);

// A sprite's frame at one zoom: a photo-like canvas inside a band of frame
// colours drawn from 190 shades, on undrawn pixels. With whole, the photo covers
// the sprite, the most a painting ever asks.
PalettePixels paintedFrame(QSize size, bool whole, quint32 seed)
{
    const int scale = size.width() / 34; // 4, 2, 1
    const QRect drawn = whole ? QRect(QPoint(0, 0), size) : QRect(9 * scale, 39 * scale, 18 * scale, 28 * scale);
    const QRect canvas = whole ? drawn : drawn.adjusted(scale, scale, -scale, -scale);
    const QImage photo = JpegWriter::photoLike(size.width(), size.height(), seed);
    PalettePixels frame;
    frame.size = size;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int shade = (x * 7 + y * 13) % 190;
            const bool painted = canvas.contains(x, y);
            frame.colours.push_back(painted ? photo.pixel(x, y)
                                  : drawn.contains(x, y)
                                      ? qRgb(90 + shade / 2, 60 + shade / 3, 20 + shade % 40)
                                      : qRgb(255, 255, 0));
            frame.roles.push_back(painted ? PixelRole::Free
                                  : drawn.contains(x, y) ? PixelRole::Kept
                                                         : PixelRole::Unused);
        }
    return frame;
}

// All three zooms to one palette, as the object file's writer asks for it.
void paletteForThreeZooms(benchmark::State& state)
{
    const bool whole = state.range(0) != 0;
    const std::vector<PalettePixels> frames{paintedFrame(QSize(136, 384), whole, 1),
                                            paintedFrame(QSize(68, 192), whole, 2),
                                            paintedFrame(QSize(34, 96), whole, 3)};
    PaletteRules rules;
    rules.pinnedIndex = 255;
    rules.pinnedColour = qRgb(255, 255, 0);
    rules.dither = state.range(1) != 0;
    for (auto _ : state) {
        const ChosenPalette chosen = PaletteChoice::choose(frames, rules);
        benchmark::DoNotOptimize(chosen.indices.data());
    }
}
BENCHMARK(paletteForThreeZooms)
    ->ArgNames({"whole", "dither"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// A 6000 by 4000 photo-like JPEG at quality 90, 4:2:0, in memory, baseline or
// with libjpeg's standard progression.
const QByteArray& photo24(bool progressive)
{
    static const QImage pixels = JpegWriter::photoLike(6000, 4000, 42);
    static const auto encode = [](bool progressiveScans) {
        JpegWriter::Options options;
        options.progressive = progressiveScans;
        const QByteArray bytes = JpegWriter::encode(pixels, options);
        std::printf("24-megapixel %s photo: %lld bytes\n", progressiveScans ? "progressive" : "baseline",
                    static_cast<long long>(bytes.size()));
        return bytes;
    };
    static const QByteArray baseline = encode(false);
    static const QByteArray progressiveFile = encode(true);
    return progressive ? progressiveFile : baseline;
}

// The reader as the loader will call it for the largest source box.
void readJpegForSourceBox(benchmark::State& state)
{
    const QByteArray& jpeg = photo24(state.range(0) != 0);
    for (auto _ : state) {
        const DecodedPicture picture = readJpeg(jpeg, QSize(105, 197));
        benchmark::DoNotOptimize(picture.image.constBits());
    }
}
BENCHMARK(readJpegForSourceBox)->ArgName("progressive")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The yardstick: libjpeg-turbo's own decode of the whole file at 1/8.
void libjpegEighth(benchmark::State& state)
{
    const QByteArray& jpeg = photo24(state.range(0) != 0);
    for (auto _ : state) {
        const QImage image = JpegWriter::libjpegDecode(jpeg, 1);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(libjpegEighth)->ArgName("progressive")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A photo from the command line: the reader for the largest source box, our
// reduced decoder on one thread and split as the reader splits it,
// and libjpeg-turbo at 1/8. Real time, as the split's threads are the point.
void registerPhoto(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return;
    }
    const auto bytes = std::make_shared<const QByteArray>(file.readAll());
    const std::string name = QFileInfo(path).fileName().toStdString();
    // What the timings are worth: whether our decoder takes the file, and gives
    // libjpeg-turbo's pixels. On one thread, so that a count of instructions of
    // the timed decodes can subtract what this costs.
    JpegScanSplit oneThread;
    oneThread.maximumParts = 1;
    oneThread.maximumThreads = 1;
    const QImage ours = decodeJpegAtEighth(*bytes, oneThread);
    std::printf("%s: %s\n", name.c_str(),
                ours.isNull() ? "left to libjpeg-turbo"
                : ours == JpegWriter::libjpegDecode(*bytes, 1)
                    ? "reduced decoder, same pixels as libjpeg-turbo"
                    : "reduced decoder, PIXELS DIFFER from libjpeg-turbo");
    benchmark::RegisterBenchmark(("readJpeg/" + name).c_str(),
                                 [bytes](benchmark::State& state) {
                                     for (auto _ : state) {
                                         const DecodedPicture picture = readJpeg(*bytes, QSize(105, 197));
                                         benchmark::DoNotOptimize(picture.image.constBits());
                                     }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (const int parts : {1, 0}) {
        const std::string label = parts == 1 ? "/one thread" : "/split";
        benchmark::RegisterBenchmark(("reducedDecoder/" + name + label).c_str(),
                                     [bytes, parts](benchmark::State& state) {
                                         JpegScanSplit split;
                                         if (parts == 1) {
                                             split.maximumParts = 1;
                                             split.maximumThreads = 1;
                                         }
                                         for (auto _ : state) {
                                             const QImage image = decodeJpegAtEighth(*bytes, split);
                                             if (image.isNull())
                                                 state.SkipWithError("left to libjpeg-turbo");
                                             benchmark::DoNotOptimize(image.constBits());
                                         }
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark(("libjpegEighth/" + name).c_str(),
                                 [bytes](benchmark::State& state) {
                                     for (auto _ : state) {
                                         const QImage image = JpegWriter::libjpegDecode(*bytes, 1);
                                         benchmark::DoNotOptimize(image.constBits());
                                     }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i)
        registerPhoto(QString::fromLocal8Bit(argv[i]));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
