// How well PaletteChoice picks the colours of a painted sprite, beside ImageMagick,
// pngquant and (where built with it) Leptonica, all given the same frames.
//
//   palette-quality --paint EASELCRAFT-PAINT [--template NAME]
//                   (--sprites LARGE,MEDIUM,SMALL | --onto FOLDER)
//                   [--shots FOLDER] [--runs N] [--kept-merge LEVELS] [--ours-only] PHOTO...
//
// Each photo, and its negative, is painted at every zoom by easelcraft-paint. The
// canvas (Free pixels) is where the two paintings differ; the rest of what the
// built-in sprite (or the --onto folder's) draws is the frame (Kept); its yellow
// is not drawn (Unused, the pinned entry 255). Ours chooses one palette for the three frames; the others
// get the frames stacked into one picture on yellow, so that they too choose one
// palette and spend one entry on the yellow. For each, the table gives the mean
// error per channel over the canvas, the largest error on any channel of a frame
// pixel, and the mean error of the frame. The drawn part of the small frame of
// every photo, and of the large one of the first, is written 4 times enlarged
// into FOLDER, one picture per way and one of them all side by side.
#include "imaging/colour/PaletteChoice.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#ifdef EASELCRAFT_HAVE_LEPTONICA
#include <leptonica/allheaders.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// The colour of undrawn sprite pixels. It is also the palette entry pinned at 255, and the
// background of the stacked picture.
const QRgb yellow = qRgb(255, 255, 0);

// What every way is judged on for one photo: the first painting's frames, their roles and their
// stacked layout.
struct Frames
{
    // Colours and roles are stored row by row, so pixel (x, y) of a frame is at y * width + x.
    std::vector<PalettePixels> pixels; // the first painting, with roles
    std::vector<QPoint> offsets;       // where each frame stands in the stacked picture
    // The first painting's frames placed one under another at offsets, left-aligned, on yellow. It
    // is the only input the other tools see.
    QImage stacked;
};

// One way's outcome. Its frames come in the same order and size as Frames::pixels, so measure can
// compare them pixel by pixel.
struct Result
{
    QString name;
    std::vector<QImage> frames; // RGB32, as drawn
    int colours = 0;
    // Left at -1 for ways that are not timed, which leaves the cpu column empty in the table.
    double milliseconds = -1;
};

// Ends the process with status 1 after the message, so callers can use it where they would
// otherwise need an error path.
[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "palette-quality: %s\n", qPrintable(message));
    std::exit(1);
}

// Waits up to 600000 ms. A timeout, a crash or a non-zero exit all end the tool, reporting the
// command line, the program's stderr and Qt's error string.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        fail(QStringLiteral("%1 %2 failed: %3%4")
                 .arg(program, arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAllStandardError()),
                      process.errorString()));
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Converting to RGB32 makes every pixel opaque, so comparisons with qRgb values such as yellow
// match regardless of the file's format.
QImage load(const QString& path)
{
    QImage image(path);
    if (image.isNull())
        fail(QStringLiteral("cannot read %1").arg(path));
    return image.convertToFormat(QImage::Format_RGB32);
}

// The painted BMPs of a folder by their size, largest first.
std::vector<QImage> paintedFrames(const QString& folder)
{
    std::vector<QImage> frames;
    for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name))
        frames.push_back(load(file.filePath()));
    // Sorted by area so the order matches the built-in sprites given largest first. File names
    // only set the order before sorting.
    std::sort(frames.begin(), frames.end(),
              [](const QImage& a, const QImage& b) { return a.width() * a.height() > b.width() * b.height(); });
    return frames;
}

// Paints the photo and its negative with easelcraft-paint. A pixel whose colour differs between
// the two paintings is Free (the canvas). Otherwise it is Unused where the built-in sprite is
// yellow, and Kept elsewhere. A canvas pixel that happens to come out the same colour in both
// paintings is therefore counted as frame.
Frames paint(const QString& paintProgram, const QString& templateName, const QString& onto,
             const std::vector<QImage>& sprites, const QString& photo, const QTemporaryDir& work, const QString& tag)
{
    QImage negative = load(photo);
    negative.invertPixels();
    // Files and folders are named by tag, so photos with the same base name share them.
    const QString negativePath = work.filePath(tag + QStringLiteral("-negative.png"));
    negative.save(negativePath);
    const QString firstFolder = work.filePath(tag + QStringLiteral("-photo"));
    const QString secondFolder = work.filePath(tag + QStringLiteral("-negative"));
    QDir().mkpath(firstFolder);
    QDir().mkpath(secondFolder);
    // The --onto folder is passed on to both paintings, or nothing when it is not given.
    const QStringList where = onto.isEmpty() ? QStringList() : QStringList{QStringLiteral("--onto"), onto};
    run(paintProgram, QStringList{templateName, photo, QStringLiteral("--zooms"), QStringLiteral("all"),
                                  QStringLiteral("-o"), firstFolder} +
                          where);
    run(paintProgram, QStringList{templateName, negativePath, QStringLiteral("--zooms"), QStringLiteral("all"),
                                  QStringLiteral("-o"), secondFolder} +
                          where);
    const std::vector<QImage> first = paintedFrames(firstFolder);
    const std::vector<QImage> second = paintedFrames(secondFolder);
    // Both paintings must yield exactly one frame per built-in sprite, in the same largest-first
    // order.
    if (first.size() != sprites.size() || second.size() != sprites.size())
        fail(QStringLiteral("easelcraft-paint wrote %1 sprites, not %2").arg(first.size()).arg(sprites.size()));

    Frames frames;
    int width = 0, height = 0;
    // The frames are stacked top to bottom. For example, sprites of 64×64, 32×32 and 16×16 get
    // offsets y = 0, 64 and 96, and a 64×112 picture.
    for (const QImage& sprite : sprites) {
        frames.offsets.push_back(QPoint(0, height));
        width = std::max(width, sprite.width());
        height += sprite.height();
    }
    frames.stacked = QImage(width, height, QImage::Format_RGB32);
    // The area right of narrower frames stays yellow, like the Unused pixels, so the other tools
    // also see yellow as one colour.
    frames.stacked.fill(yellow);
    for (size_t f = 0; f < sprites.size(); ++f) {
        if (first[f].size() != sprites[f].size() || second[f].size() != sprites[f].size())
            fail(QStringLiteral("painted sprite %1 is not the size of its built-in sprite").arg(f + 1));
        PalettePixels pixels;
        pixels.size = sprites[f].size();
        for (int y = 0; y < pixels.size.height(); ++y)
            for (int x = 0; x < pixels.size.width(); ++x) {
                const QRgb colour = first[f].pixel(x, y);
                pixels.colours.push_back(colour);
                // Roles compare the two paintings at the same pixel, which is why the sizes were
                // checked just above.
                pixels.roles.push_back(colour != second[f].pixel(x, y) ? PixelRole::Free
                                       : sprites[f].pixel(x, y) == yellow ? PixelRole::Unused
                                                                          : PixelRole::Kept);
            }
        frames.pixels.push_back(pixels);
        // The temporary painter is finished at the end of the statement, so each frame is drawn
        // completely before the next.
        QPainter(&frames.stacked).drawImage(frames.offsets[f], first[f]);
    }
    return frames;
}

// Cuts each frame's rectangle back out of a picture laid out like Frames::stacked. It converts to
// RGB32 first, because the tools may write indexed or alpha images.
std::vector<QImage> unstack(const QImage& stacked, const Frames& frames)
{
    const QImage rgb = stacked.convertToFormat(QImage::Format_RGB32);
    std::vector<QImage> result;
    for (size_t f = 0; f < frames.pixels.size(); ++f)
        result.push_back(rgb.copy(QRect(frames.offsets[f], frames.pixels[f].size)));
    return result;
}

// Runs PaletteChoice with entry 255 pinned to yellow. A negative keptMerge leaves the rules'
// default in place.
Result ours(const Frames& frames, bool dither, int runs, int keptMerge)
{
    PaletteRules rules;
    rules.pinnedIndex = 255;
    rules.pinnedColour = yellow;
    rules.dither = dither;
    if (keptMerge >= 0)
        rules.keptMerge = keptMerge;
    ChosenPalette chosen;
    std::vector<qint64> times;
    // Processor time rather than the clock's, so that other work on the machine
    // does not count; the median of the runs.
    for (int r = 0; r < std::max(1, runs); ++r) {
        const std::clock_t start = std::clock();
        chosen = PaletteChoice::choose(frames.pixels, rules);
        // Clock ticks converted to nanoseconds.
        times.push_back(qint64(std::clock() - start) * 1000000000 / CLOCKS_PER_SEC);
    }
    std::sort(times.begin(), times.end());
    Result result;
    result.name = dither ? QStringLiteral("ours, dithered") : QStringLiteral("ours");
    // The middle element after sorting. With the default 21 runs that is times[10]. With an even
    // count it is the upper of the two middle ones.
    result.milliseconds = double(times[times.size() / 2]) / 1e6;
    // Counts palette entries actually referenced by some pixel, which includes the pinned yellow
    // when Unused pixels use it.
    std::vector<bool> used(chosen.colours.size());
    for (size_t f = 0; f < frames.pixels.size(); ++f) {
        const QSize size = frames.pixels[f].size;
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const quint8 index = chosen.indices[f][size_t(y) * size_t(size.width()) + size_t(x)];
                used[index] = true;
                image.setPixel(x, y, chosen.colours[index]);
            }
        result.frames.push_back(image);
    }
    // For ours the count is of used entries, while colourCount below counts distinct RGB values in
    // the whole stacked picture.
    result.colours = int(std::count(used.begin(), used.end(), true));
    return result;
}

// Distinct colours found by sorting every pixel value and removing runs of equal values,
// background yellow included.
int colourCount(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> colours;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            colours.push_back(rgb.pixel(x, y));
    std::sort(colours.begin(), colours.end());
    return int(std::unique(colours.begin(), colours.end()) - colours.begin());
}

// The program is expected to write output. A missing or unreadable file ends the tool through
// load.
Result external(const Frames& frames, const QString& name, const QString& program, QStringList arguments,
                const QString& output)
{
    run(program, arguments);
    Result result;
    result.name = name;
    const QImage image = load(output);
    result.frames = unstack(image, frames);
    result.colours = colourCount(image);
    return result;
}

#ifdef EASELCRAFT_HAVE_LEPTONICA
Result leptonica(const Frames& frames, const QString& name, PIX* (*quantise)(PIX*))
{
    const QImage& stacked = frames.stacked;
    // Copies the stacked picture into a 32-bit PIX one pixel at a time.
    PIX* pix = pixCreate(stacked.width(), stacked.height(), 32);
    for (int y = 0; y < stacked.height(); ++y)
        for (int x = 0; x < stacked.width(); ++x) {
            const QRgb colour = stacked.pixel(x, y);
            pixSetRGBPixel(pix, x, y, qRed(colour), qGreen(colour), qBlue(colour));
        }
    PIX* quantised = quantise(pix);
    // The quantised PIX is turned back into full colour so it can be read back with
    // pixGetRGBPixel. All three PIX objects are destroyed afterwards.
    PIX* full = pixRemoveColormap(quantised, REMOVE_CMAP_TO_FULL_COLOR);
    QImage image(stacked.size(), QImage::Format_RGB32);
    for (int y = 0; y < stacked.height(); ++y)
        for (int x = 0; x < stacked.width(); ++x) {
            l_int32 red, green, blue;
            pixGetRGBPixel(full, x, y, &red, &green, &blue);
            image.setPixel(x, y, qRgb(red, green, blue));
        }
    pixDestroy(&full);
    pixDestroy(&quantised);
    pixDestroy(&pix);
    Result result;
    result.name = name;
    result.frames = unstack(image, frames);
    result.colours = colourCount(image);
    return result;
}
#endif

// Channel errors are absolute differences of 0 to 255. The means are per channel.
struct Errors
{
    double canvasMean = 0;
    int canvasMax = 0;
    double keptMean = 0;
    int keptMax = 0;
    int unusedChanged = 0;
};

// Each channel difference is added to the sum, and the count grows by 3 per pixel. For example,
// wanting (100, 50, 0) and getting (103, 50, 2) adds 5 to the sum and 3 to the count, and makes 3
// a candidate for the largest error.
Errors measure(const Frames& frames, const Result& result)
{
    Errors errors;
    qint64 canvasSum = 0, canvasCount = 0, keptSum = 0, keptCount = 0;
    for (size_t f = 0; f < frames.pixels.size(); ++f) {
        const PalettePixels& pixels = frames.pixels[f];
        for (int y = 0; y < pixels.size.height(); ++y)
            for (int x = 0; x < pixels.size.width(); ++x) {
                const size_t at = size_t(y) * size_t(pixels.size.width()) + size_t(x);
                const QRgb want = pixels.colours[at];
                const QRgb got = result.frames[f].pixel(x, y);
                const int red = std::abs(qRed(want) - qRed(got));
                const int green = std::abs(qGreen(want) - qGreen(got));
                const int blue = std::abs(qBlue(want) - qBlue(got));
                const int largest = std::max({red, green, blue});
                if (pixels.roles[at] == PixelRole::Free) {
                    canvasSum += red + green + blue;
                    canvasCount += 3;
                    errors.canvasMax = std::max(errors.canvasMax, largest);
                } else if (pixels.roles[at] == PixelRole::Kept) {
                    keptSum += red + green + blue;
                    keptCount += 3;
                    errors.keptMax = std::max(errors.keptMax, largest);
                } else if (largest != 0) {
                    ++errors.unusedChanged;
                }
            }
    }
    // A frame with no pixels of a role reports a mean of 0 for it.
    errors.canvasMean = canvasCount ? double(canvasSum) / double(canvasCount) : 0;
    errors.keptMean = keptCount ? double(keptSum) / double(keptCount) : 0;
    return errors;
}

QImage enlarged(const QImage& image)
{
    // FastTransformation repeats pixels, so each pixel becomes a sharp 4×4 square.
    return image.scaled(image.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Makes a way's name usable in a file name. For example, "ours, dithered" becomes "ours-dithered"
// and "Leptonica median cut" becomes "Leptonica-median-cut". ", " is replaced first so no double
// dash appears.
QString fileWord(QString name)
{
    name.replace(QStringLiteral(", "), QStringLiteral("-"));
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    return name.remove(QLatin1Char(','));
}

// Where a frame draws anything, with a margin of 2 pixels: the rest is yellow.
QRect drawnArea(const PalettePixels& pixels)
{
    QRect area;
    for (int y = 0; y < pixels.size.height(); ++y)
        for (int x = 0; x < pixels.size.width(); ++x)
            if (pixels.roles[size_t(y) * size_t(pixels.size.width()) + size_t(x)] != PixelRole::Unused)
                area |= QRect(x, y, 1, 1);
    // The 2-pixel margin is clipped back to the frame's own rectangle.
    return area.adjusted(-2, -2, 2, 2) & QRect(QPoint(0, 0), pixels.size);
}

// One frame's drawn area as every way drew it, 4 times enlarged, side by side
// under their names.
void writeShots(const QString& folder, const QString& photoTag, const QString& zoomName, const Frames& frames,
                size_t frame, const QImage& painted, const std::vector<Result>& results)
{
    const QRect area = drawnArea(frames.pixels[frame]);
    // The painted frame comes first. Every way is cut to the same area, so all shots share one
    // size.
    std::vector<std::pair<QString, QImage>> shots{{QStringLiteral("painted"), enlarged(painted.copy(area))}};
    for (const Result& result : results)
        shots.push_back({result.name, enlarged(result.frames[frame].copy(area))});
    const int labelHeight = 40;
    const int gap = 8;
    const QSize one = shots.front().second.size();
    // n shots with a gap between neighbours but none after the last, under a 40-pixel band for the
    // names.
    QImage sheet(int(shots.size()) * (one.width() + gap) - gap, one.height() + labelHeight, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font = painter.font();
    // Enlarged shots narrower than 150 pixels get the smaller type, so the wrapped names fit.
    font.setPixelSize(one.width() >= 150 ? 13 : 9);
    painter.setFont(font);
    for (size_t s = 0; s < shots.size(); ++s) {
        const int x = int(s) * (one.width() + gap);
        painter.drawText(QRect(x, 0, one.width(), labelHeight), Qt::AlignCenter | Qt::TextWordWrap,
                         shots[s].first);
        painter.drawImage(x, labelHeight, shots[s].second);
        // Each shot is also saved on its own as tag-zoom-name.png.
        shots[s].second.save(QDir(folder).filePath(
            QStringLiteral("%1-%2-%3.png").arg(photoTag, zoomName, fileWord(shots[s].first))));
    }
    // The painter must be ended before the sheet is saved, or the drawing might not be complete.
    painter.end();
    sheet.save(QDir(folder).filePath(QStringLiteral("%1-%2-side-by-side.png").arg(photoTag, zoomName)));
}

} // namespace

// Prints one table row per photo and way, and optionally writes the shots.
int main(int argc, char** argv)
{
    // Fonts for the pictures' labels, and no display needed for them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("PaletteChoice beside ImageMagick, pngquant and Leptonica."));
    parser.addHelpOption();
    const QCommandLineOption paintOption(QStringLiteral("paint"), QStringLiteral("easelcraft-paint"),
                                         QStringLiteral("program"));
    const QCommandLineOption templateOption(QStringLiteral("template"), QStringLiteral("the painting"),
                                            QStringLiteral("name"), QStringLiteral("X Abstract"));
    const QCommandLineOption spritesOption(QStringLiteral("sprites"),
                                           QStringLiteral("its built-in sprites, largest first"),
                                           QStringLiteral("large,medium,small"));
    const QCommandLineOption ontoOption(QStringLiteral("onto"),
                                        QStringLiteral("paint onto the sprites of this folder instead"),
                                        QStringLiteral("folder"));
    const QCommandLineOption shotsOption(QStringLiteral("shots"), QStringLiteral("where pictures go"),
                                         QStringLiteral("folder"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("timed runs of ours"),
                                        QStringLiteral("n"), QStringLiteral("21"));
    const QCommandLineOption mergeOption(QStringLiteral("kept-merge"),
                                         QStringLiteral("ours with this keptMerge instead of its default"),
                                         QStringLiteral("levels"), QStringLiteral("-1"));
    const QCommandLineOption oursOnlyOption(QStringLiteral("ours-only"), QStringLiteral("leave the others out"));
    parser.addOptions({paintOption, templateOption, spritesOption, ontoOption, shotsOption, runsOption, mergeOption,
                       oursOnlyOption});
    parser.addPositionalArgument(QStringLiteral("photos"), QStringLiteral("photos to paint"));
    parser.process(application);
    // Requires --paint, exactly one of --sprites and --onto (equal isSet results mean both or
    // neither), and at least one photo. showHelp exits with status 2.
    if (!parser.isSet(paintOption) || parser.isSet(spritesOption) == parser.isSet(ontoOption) ||
        parser.positionalArguments().isEmpty())
        parser.showHelp(2);

    const QString onto = parser.value(ontoOption);
    std::vector<QImage> sprites;
    // With --onto, the sprites are that folder's BMPs, largest first, as the painted frames will
    // be.
    if (!onto.isEmpty())
        sprites = paintedFrames(onto);
    // --sprites must list the files largest first to line up with paintedFrames' order. Empty
    // parts are skipped.
    for (const QString& path : parser.value(spritesOption).split(QLatin1Char(','), Qt::SkipEmptyParts))
        sprites.push_back(load(path));
    const QString shots = parser.value(shotsOption);
    if (!shots.isEmpty())
        QDir().mkpath(shots);
    QTemporaryDir work;

    // Two header rows, so each measure has its role above and mean or max below.
    std::printf("%-28s %-24s %8s %8s %8s %8s %7s %9s\n", "photo", "way", "canvas", "canvas", "frame", "frame",
                "colours", "cpu ms");
    std::printf("%-28s %-24s %8s %8s %8s %8s %7s %9s\n", "", "", "mean", "max", "mean", "max", "", "");
    const QStringList photos = parser.positionalArguments();
    for (qsizetype p = 0; p < photos.size(); ++p) {
        const QString tag = QFileInfo(photos[p]).completeBaseName();
        const Frames frames =
            paint(parser.value(paintOption), parser.value(templateOption), onto, sprites, photos[p], work, tag);
        // Per photo: how many canvas and frame pixels there are, and how many distinct colours the
        // frame uses.
        std::vector<QRgb> keptColours;
        qint64 freeCount = 0;
        for (const PalettePixels& pixels : frames.pixels)
            for (size_t i = 0; i < pixels.colours.size(); ++i) {
                if (pixels.roles[i] == PixelRole::Kept)
                    keptColours.push_back(pixels.colours[i]);
                freeCount += pixels.roles[i] == PixelRole::Free;
            }
        std::sort(keptColours.begin(), keptColours.end());
        const auto keptDistinct = std::unique(keptColours.begin(), keptColours.end()) - keptColours.begin();
        std::printf("%s: %lld canvas pixels, %lld frame pixels of %lld colours\n", qPrintable(tag),
                    static_cast<long long>(freeCount), static_cast<long long>(keptColours.size()),
                    static_cast<long long>(keptDistinct));

        const QString stackedPath = work.filePath(tag + QStringLiteral("-stacked.png"));
        // Saved so the external tools read the same stacked picture.
        frames.stacked.save(stackedPath);
        const auto out = [&](const QString& name) { return work.filePath(tag + QLatin1Char('-') + name); };
        std::vector<Result> results;
        // Re-parsed for each photo. Text that is not a number gives 0, which ours treats as a
        // single run.
        const int runs = parser.value(runsOption).toInt();
        const int keptMerge = parser.value(mergeOption).toInt();
        results.push_back(ours(frames, false, runs, keptMerge));
        results.push_back(ours(frames, true, runs, keptMerge));
        if (!parser.isSet(oursOnlyOption)) {
        // +dither turns ImageMagick's dithering off. The next entry turns it on with
        // Floyd–Steinberg.
        results.push_back(external(frames, QStringLiteral("ImageMagick"), QStringLiteral("convert"),
                                   {stackedPath, QStringLiteral("+dither"), QStringLiteral("-colors"),
                                    QStringLiteral("256"), out(QStringLiteral("im.png"))},
                                   out(QStringLiteral("im.png"))));
        results.push_back(external(frames, QStringLiteral("ImageMagick, dithered"), QStringLiteral("convert"),
                                   {stackedPath, QStringLiteral("-dither"), QStringLiteral("FloydSteinberg"),
                                    QStringLiteral("-colors"), QStringLiteral("256"),
                                    out(QStringLiteral("im-fs.png"))},
                                   out(QStringLiteral("im-fs.png"))));
        // --nofs turns pngquant's dithering off, and --force lets it overwrite its output.
        results.push_back(external(frames, QStringLiteral("pngquant"), QStringLiteral("pngquant"),
                                   {QStringLiteral("--force"), QStringLiteral("--nofs"), QStringLiteral("--output"),
                                    out(QStringLiteral("pq.png")), QStringLiteral("256"), stackedPath},
                                   out(QStringLiteral("pq.png"))));
        results.push_back(external(frames, QStringLiteral("pngquant, dithered"), QStringLiteral("pngquant"),
                                   {QStringLiteral("--force"), QStringLiteral("--output"),
                                    out(QStringLiteral("pq-fs.png")), QStringLiteral("256"), stackedPath},
                                   out(QStringLiteral("pq-fs.png"))));
#ifdef EASELCRAFT_HAVE_LEPTONICA
        // Each quantiser is asked for up to 256 colours, like the other tools.
        results.push_back(leptonica(frames, QStringLiteral("Leptonica median cut"), [](PIX* pix) {
            return pixMedianCutQuantGeneral(pix, 0, 8, 256, 5, 1, 0);
        }));
        results.push_back(leptonica(frames, QStringLiteral("Leptonica octree"), [](PIX* pix) {
            return pixOctreeQuantNumColors(pix, 256, 1);
        }));
#endif
        }
        for (const Result& result : results) {
            const Errors errors = measure(frames, result);
            std::printf("%-28s %-24s %8.2f %8d %8.2f %8d %7d", qPrintable(tag), qPrintable(result.name),
                        errors.canvasMean, errors.canvasMax, errors.keptMean, errors.keptMax, result.colours);
            // Only the ways that were timed print the cpu column.
            if (result.milliseconds >= 0)
                std::printf(" %9.2f", result.milliseconds);
            if (errors.unusedChanged)
                std::printf("  (%d undrawn pixels changed)", errors.unusedChanged);
            std::printf("\n");
        }
        if (!shots.isEmpty()) {
            QImage painted = frames.stacked;
            const std::vector<QImage> paintedParts = unstack(painted, frames);
            // The small frame is the last in the largest-first order. The large one, the first, is
            // written for the first photo alone.
            writeShots(shots, tag, QStringLiteral("small"), frames, frames.pixels.size() - 1, paintedParts.back(),
                       results);
            if (p == 0)
                writeShots(shots, tag, QStringLiteral("large"), frames, 0, paintedParts.front(), results);
        }
        // Flushed after each photo, so its rows show before the next photo is painted.
        std::fflush(stdout);
    }
    return 0;
}
