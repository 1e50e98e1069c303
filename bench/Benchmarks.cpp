// Timings of the work a user waits for: the largest shear of a painting, and a
// camera photo opened into a source box, beside a full-size decode of it.
#include "painting/SkewRenderer.h"
#include "platform/ImageFiles.h"
#include "platform/PictureImage.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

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

} // namespace

BENCHMARK_MAIN();
