/*
 * Checks the program's built-in image assets against fixed expectations. The generator must
 * reproduce the committed asset files byte for byte. Each template's source image, sprites,
 * smaller zooms and thumbnail, and the window, program and theme icons, must have the header
 * fields, palettes and pixel layouts asserted here. Helpers in the anonymous namespace read
 * little-endian header fields from raw resource bytes, pull the 256-entry colour table that
 * follows the 54-byte BMP headers, flood-fill a sprite into connected pieces, and decode an RLE8
 * stream without the program's reader. expectedSprites holds per-template, per-destination figures
 * that the sprite tests compare with what TemplateCatalogue and PaintingChecks compute.
 */
#include "tests/support/painting/PaintingChecks.h"
#include "tools/assetgen/AssetGenerator.h"
#include "tools/assetgen/BitmapFiles.h"
#include "tools/assetgen/ThemeIcon.h"
#include "tools/assetgen/WindowIcon.h"

#include "imaging/bmp/IconFile.h"
#include "imaging/bmp/PlainBmpReader.h"
#include "painting/SkewRenderer.h"
#include "painting/TemplateCatalogue.h"
#include "painting/TemplateImages.h"
#include "painting/ZoomRenderer.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>
#include <QtEndian>

namespace {

// Sprite pixels of this colour lie outside the object. Source images must not contain it, and each
// sprite palette must hold it exactly once.
constexpr QRgb key = qRgb(255, 255, 0);

// Expected figures for one skew placement, compared with what PaintingChecks::canvasPixels and the
// sprite's pixels give.
struct PlacementFigures
{
    // Bounding box of the non-key sprite pixels this placement accounts for. United over a
    // sprite's placements, it must equal the bounds of all non-key pixels.
    QRect objectArea;
    // Compared with the bounding box of the canvas pixels PaintingChecks computes for this
    // placement.
    QRect canvasArea;
    // How many of this placement's canvas pixels fall on key-coloured sprite pixels; 0 means the
    // canvas lies wholly on the object.
    int keyCanvasPixels;
};

// Expected figures for one destination sprite; a template's list has one entry per destination
// box, in order.
struct SpriteFigures
{
    // Palette index where the key colour must sit in this sprite's BMP colour table.
    int keyIndex;
    // Number of 8-connected non-key pieces piecesOf must find in the sprite.
    int pieces;
    QList<PlacementFigures> placements; // in the catalogue's order of this sprite's placements
};

// Builds a rectangle from inclusive edges, since QRect(QPoint, QPoint) counts both corners: box(6,
// 69, 139, 238) is 64 wide and 100 tall.
QRect box(int left, int right, int top, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// What every built-in sprite must be, by template and destination box.
const QMap<QString, QList<SpriteFigures>>& expectedSprites()
{
    // Function-local static, built once on first call and keyed by chooser caption.
    // spritesHaveTheOutsideToolsLayout checks that each list's length equals the template's
    // destination count.
    static const QMap<QString, QList<SpriteFigures>> table = {
        {"Still Life Fruit", {{167, 1, {{box(6, 69, 139, 238), box(11, 65, 145, 231), 0}}}}},
        {"Warhol", {{86, 1, {{box(9, 69, 140, 238), box(19, 65, 148, 230), 0}}}}},
        {"X Abstract", {{41, 1, {{box(17, 61, 139, 238), box(21, 61, 141, 239), 1}}}}},
        {"C Velvet Clown", {{33, 1, {{box(22, 56, 149, 214), box(28, 53, 154, 209), 0}}}}},
        {"Flowers",
         {{40,
           3,
           {{box(28, 49, 156, 197), box(29, 47, 158, 196), 0},
            {box(28, 49, 118, 159), box(29, 47, 120, 158), 0},
            {box(28, 49, 193, 234), box(29, 47, 195, 233), 0}}}}},
        {"Castle 1", {{44, 1, {{box(10, 69, 112, 233), box(16, 59, 123, 222), 0}}}}},
        {"Retro 1", {{175, 1, {{box(10, 68, 137, 256), box(14, 68, 138, 256), 0}}}}},
        {"Mondrian",
         {{0, 4, {{box(26, 78, 125, 222), box(29, 111, 109, 219), 2688}}},
          {0, 1, {{box(9, 50, 137, 231), box(0, 47, 142, 233), 612}}}}},
        {"Vegas 1", {{97, 1, {{box(12, 65, 119, 226), box(24, 55, 132, 213), 0}}}}},
        {"Vegas 3", {{50, 1, {{box(16, 62, 123, 221), box(23, 57, 130, 215), 0}}}}},
        {"Retro 3", {{100, 1, {{box(12, 67, 102, 272), box(16, 67, 104, 273), 1}}}}},
        {"Cafe - Poster", {{53, 1, {{box(8, 69, 111, 247), box(18, 64, 123, 238), 0}}}}},
        {"Pet Store - Small", {{143, 1, {{box(8, 66, 114, 240), box(12, 63, 119, 237), 0}}}}},
        {"Vegas2",
         {{55, 1, {{box(35, 73, 116, 254), box(41, 100, 109, 245), 2996}}},
          {55, 1, {{box(9, 44, 132, 269), box(0, 36, 141, 265), 963}}}}},
        {"M Abstract",
         {{233, 1, {{box(8, 71, 146, 218), box(13, 70, 148, 216), 0}}},
          {233, 1, {{box(64, 127, 146, 218), box(65, 122, 148, 216), 0}}}}},
        {"Castle 3 Tapestry", {{28, 1, {{box(9, 69, 97, 331), box(13, 68, 109, 331), 2}}}}},
        {"Castle 5",
         {{197, 1, {{box(16, 72, 94, 326), box(20, 124, 83, 328), 10101}}},
          {197, 1, {{box(9, 62, 100, 332), box(0, 60, 115, 338), 1810}}}}},
        {"Pet Store - Large",
         {{203, 1, {{box(7, 72, 110, 241), box(10, 130, 83, 238), 5510}}},
          {203, 1, {{box(9, 68, 113, 241), box(0, 66, 115, 242), 855}}}}},
        {"Admiral",
         {{59, 1, {{box(9, 77, 105, 234), box(17, 64, 119, 219), 0}}},
          {59, 1, {{box(58, 126, 105, 235), box(70, 117, 119, 219), 0}}}}},
        {"Soda",
         {{2, 1, {{box(8, 66, 114, 241), box(11, 64, 116, 239), 0}}},
          {2, 1, {{box(69, 126, 114, 241), box(71, 124, 116, 239), 0}}}}},
        {"Retro 2",
         {{96, 1, {{box(17, 73, 97, 322), box(22, 126, 74, 323), 10442}}},
          {96, 1, {{box(9, 62, 105, 329), box(0, 62, 107, 335), 2001}}}}},
        {"Navajo Rug", {{16, 1, {{box(8, 74, 103, 310), box(17, 69, 135, 300), 0}}}}},
        {"Black Light",
         {{195, 2, {{box(39, 97, 129, 275), box(47, 109, 153, 263), 2449}}},
          {195, 3, {{box(15, 53, 160, 287), box(0, 44, 185, 286), 1185}}}}},
        {"Neon",
         {{29, 1, {{box(11, 74, 101, 252), box(14, 110, 84, 253), 4633}}},
          {94, 1, {{box(9, 46, 115, 254), box(0, 46, 116, 260), 1129}}}}},
    };
    return table;
}

// Reads an asset by name from the resource path TemplateImages gives; a resource that fails to
// open yields an empty array rather than an error.
QByteArray resourceBytes(const QString& name)
{
    QFile file(TemplateImages::resourcePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads a little-endian 32-bit field at a byte offset, as BMP and ICO headers store them;
// u32(bytes, 10), for example, is the BMP pixel-data offset.
quint32 u32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 u16(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Reads the 256 four-byte entries that follow the 14-byte file header and 40-byte info header,
// stored blue, green, red, reserved. The reserved byte is dropped and each colour rebuilt as
// opaque RGB. Entry i sits at 54 + 4 * i, so the table ends at byte 1078.
QList<QRgb> paletteOf(const QByteArray& bmp)
{
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i) {
        const int at = 54 + 4 * i;
        palette << qRgb(quint8(bmp[at + 2]), quint8(bmp[at + 1]), quint8(bmp[at]));
    }
    return palette;
}

// Unites one-pixel rectangles where inside holds. If no pixel qualifies, the result stays a null
// QRect, because uniting with a null rect yields the other rect.
QRect boundsOf(const QImage& image, const std::function<bool(int, int)>& inside)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (inside(x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Pieces of the object, eight neighbours counting as touching; their bounding boxes.
QList<QRect> piecesOf(const QImage& sprite)
{
    // Iterative depth-first flood fill with an explicit stack, so large pieces do not deepen the
    // call stack. A pixel is marked in seen when pushed, so no pixel is pushed twice. Pieces come
    // out in scan order of their first pixel.
    QList<QRect> pieces;
    QSet<QPair<int, int>> seen;
    for (int y = 0; y < sprite.height(); ++y)
        for (int x = 0; x < sprite.width(); ++x) {
            // Key pixels never start a piece, and pixels already reached from an earlier seed
            // belong to that earlier piece.
            if (sprite.pixel(x, y) == key || seen.contains({x, y}))
                continue;
            QRect bounds;
            QList<QPair<int, int>> stack = {{x, y}};
            seen.insert({x, y});
            while (!stack.isEmpty()) {
                const auto [px, py] = stack.takeLast();
                bounds |= QRect(px, py, 1, 1);
                // Visits all nine offsets; the centre is already in seen, so it is skipped like
                // any visited pixel.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx, ny = py + dy;
                        // The bounds test comes first so pixel() is never asked for a point off
                        // the image.
                        if (sprite.rect().contains(nx, ny) && sprite.pixel(nx, ny) != key &&
                            !seen.contains({nx, ny})) {
                            seen.insert({nx, ny});
                            stack.append({nx, ny});
                        }
                    }
            }
            pieces << bounds;
        }
    return pieces;
}

// Squared RGB distance; no square root is needed because results are only compared. Black against
// pure red gives 255 * 255 = 65025.
int distance(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

// Decodes an RLE8 stream by the format's rules, checking the layout the outside
// tool writes: no delta codes, end-of-line after every row but the last, which
// ends with end-of-bitmap.
QImage decodeRle8(const QByteArray& data, int width, int height, const QList<QRgb>& palette, QString& fault)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Pixels the stream never writes stay black.
    image.fill(Qt::black);
    // Rows count up from the bottom as BMP stores them, so row r is written at y = height - 1 - r.
    int row = 0, column = 0, pos = 0;
    // Each code is a byte pair: a nonzero count repeats the palette index in value, while a zero
    // count makes value an escape. Only the last fault found survives, since each assignment
    // replaces the previous one.
    while (pos + 1 < data.size()) {
        const quint8 count = quint8(data[pos]), value = quint8(data[pos + 1]);
        pos += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                image.setPixel(column++, height - 1 - row, palette[value]);
        } else if (value == 0) {
            // End of line: the row must have been filled to exactly width pixels before it.
            if (column != width)
                fault = QStringLiteral("row %1 ends at column %2").arg(row).arg(column);
            ++row;
            column = 0;
        } else if (value == 1) {
            // End of bitmap must follow the last row's final pixel directly, with no end-of-line
            // before it, and must be the stream's last two bytes.
            if (row != height - 1 || column != width || pos != data.size())
                fault = QStringLiteral("end of bitmap too early");
            return image;
        } else if (value == 2) {
            // A delta code would move the cursor; the layout being checked has none, so one is
            // reported and decoding stops.
            fault = QStringLiteral("delta code");
            return image;
        } else {
            // Absolute mode: value literal indices follow, padded to an even byte count. For 3
            // literals, pos advances by 3 + 1.
            for (int i = 0; i < value; ++i)
                image.setPixel(column++, height - 1 - row, palette[quint8(data[pos + i])]);
            pos += value + (value % 2);
        }
    }
    // Running out of data without an end-of-bitmap code is a fault even if every pixel was
    // written.
    fault = QStringLiteral("no end of bitmap");
    return image;
}

} // namespace

// QTest runs each private slot as a test function; a slot ending in _data supplies the rows for
// the slot of the same name.
class AssetsTest : public QObject
{
    Q_OBJECT

private slots:
    void generatorWritesExactlyTheCommittedFiles();
    void defaultSourceImagesAreFlat24BitPaintings();
    void spritesHaveTheOutsideToolsLayout();
    void spriteAreasMatchTheirPlacements();
    void everySpriteHasItsSmallerZooms();
    void stillLifeSpriteIsRunLengthEncoded();
    void twoPartTemplatesShareTheirPalette();
    void createPaintingRepaintsTheBuiltInPainting();
    void thumbnailsSitOnARingedTile();
    void windowIconHasTwoSixteenColourImages();
    void programIconHoldsTheSizesWindowsShows();
    void theProgramReadsItsBmpsAsQtDoes();
    void themeIconsEnlargeTheArtByWholeNumbers_data();
    void themeIconsEnlargeTheArtByWholeNumbers();
    void themeIconsAtTheArtsSizesAreTheWindowIcon();
};

void AssetsTest::generatorWritesExactlyTheCommittedFiles()
{
    // The generator runs twice; equal outputs show it is deterministic.
    const GeneratedAssets first = generateAssets();
    const GeneratedAssets second = generateAssets();
    QCOMPARE(first.files.size(), 152u);
    QVERIFY(first.files == second.files);

    const QDir assets(QStringLiteral(EASELCRAFT_SOURCE_DIR "/assets"));
    // entryList sorts by name by default, so the final comparison also requires the generator to
    // list its files in that order.
    QStringList committed = assets.entryList(QDir::Files);
    QStringList generated;
    for (const auto& [name, bytes] : first.files) {
        generated << name;
        QFile file(assets.filePath(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        QVERIFY2(file.readAll() == bytes, qPrintable(name + " differs from what the generator writes"));
    }
    QCOMPARE(committed, generated);
}

void AssetsTest::defaultSourceImagesAreFlat24BitPaintings()
{
    for (const PaintingTemplate& record : TemplateCatalogue::all()) {
        const QString name = TemplateImages::sourceImageName(record);
        const QByteArray bytes = resourceBytes(name);
        // The first source box gives the expected size; the loop below requires every other box to
        // match it.
        const int width = record.SourceBoxes.front().Width, height = record.SourceBoxes.front().Height;
        QCOMPARE(u32(bytes, 10), 54u);
        QCOMPARE(u16(bytes, 28), quint16(24));
        QCOMPARE(u32(bytes, 30), 0u);
        QCOMPARE(qint32(u32(bytes, 22)), height); // bottom-up
        // Each row is padded to a multiple of 4 bytes: a width of 55 gives 165 bytes, rounded up
        // to 168.
        QCOMPARE(bytes.size(), 54 + ((width * 3 + 3) & ~3) * height);

        const QImage image = TemplateImages::load(name);
        QCOMPARE(image.size(), QSize(width, height));
        for (const SourceBox& box : record.SourceBoxes)
            QCOMPARE(QSize(box.Width, box.Height), image.size());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                QVERIFY2(image.pixel(x, y) != key, qPrintable(name + " holds the key colour"));
    }
}

void AssetsTest::spritesHaveTheOutsideToolsLayout()
{
    int sprites = 0;
    for (const PaintingTemplate& record : TemplateCatalogue::all()) {
        const auto& expected = expectedSprites()[QLatin1String(record.ChooserCaption)];
        QCOMPARE(expected.size(), qsizetype(record.DestinationBoxes.size()));
        for (int d = 0; d < int(record.DestinationBoxes.size()); ++d, ++sprites) {
            const QString name = TemplateImages::spriteName(record, d);
            const QByteArray bytes = resourceBytes(name);
            // Only the Still Life Fruit sprite is RLE8-compressed, which changes its file size,
            // compression field and image-data size.
            const bool rle = QLatin1String(record.ChooserCaption) == QLatin1String("Still Life Fruit");
            QCOMPARE(bytes.left(2), QByteArray("BM"));
            QCOMPARE(u32(bytes, 2), quint32(bytes.size()));
            // Uncompressed: 1078 bytes of headers and palette plus 136 * 384 = 52224 pixel bytes
            // gives 53302. Rows carry no padding because 136 is a multiple of 4. The RLE file is
            // 1078 + 6474 = 7552.
            QCOMPARE(bytes.size(), rle ? 7552 : 53302);
            QCOMPARE(u32(bytes, 10), 1078u);
            QCOMPARE(u32(bytes, 14), 40u);
            QCOMPARE(u32(bytes, 18), 136u);
            QCOMPARE(u32(bytes, 22), 384u);
            QCOMPARE(u16(bytes, 26), quint16(1));
            QCOMPARE(u16(bytes, 28), quint16(8));
            QCOMPARE(u32(bytes, 30), rle ? 1u : 0u);
            QCOMPARE(u32(bytes, 34), rle ? 6474u : 52224u);
            QCOMPARE(u32(bytes, 46), 256u);
            QCOMPARE(u32(bytes, 50), 256u);

            const QList<QRgb> palette = paletteOf(bytes);
            // Exactly one key entry, so transparency maps to a single palette index.
            QCOMPARE(palette.count(key), 1);
            QCOMPARE(palette.indexOf(key), expected[d].keyIndex);
            // The key entry's reserved fourth byte must be zero.
            QCOMPARE(quint8(bytes[54 + 4 * expected[d].keyIndex + 3]), quint8(0));

            const QImage sprite = TemplateImages::load(name);
            QCOMPARE(sprite.size(), QSize(136, 384));
            // All four corners must be key, so the object never reaches the sprite's corners.
            for (const QPoint& corner : {QPoint(0, 0), QPoint(135, 0), QPoint(0, 383), QPoint(135, 383)})
                QCOMPARE(sprite.pixel(corner), key);
        }
    }
    // 24 templates, 10 of them with two destination boxes, give 34 sprites.
    QCOMPARE(sprites, 34);
}

// The medium and small sprite of every built-in sprite, as the outside tool
// exports every zoom: 8-bit in the large sprite's own palette, the key at its
// entry, the object where half (a quarter) of the large one is, so that the
// painting lands on it unmoved.
void AssetsTest::everySpriteHasItsSmallerZooms()
{
    int sprites = 0;
    for (const PaintingTemplate& record : TemplateCatalogue::all())
        for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
            const QByteArray largeBytes = resourceBytes(TemplateImages::spriteName(record, d));
            const QImage large = TemplateImages::sprite(record, d);
            for (const Zoom zoom : {Zoom::Medium, Zoom::Small}) {
                const QString name = TemplateImages::spriteName(record, d, zoom);
                const QByteArray bytes = resourceBytes(name);
                const QSize size = zoomSpriteSize(zoom);
                QCOMPARE(bytes.left(2), QByteArray("BM"));
                QCOMPARE(qint32(u32(bytes, 18)), size.width());
                QCOMPARE(qint32(u32(bytes, 22)), size.height());
                QCOMPARE(u16(bytes, 28), quint16(8));
                QCOMPARE(u32(bytes, 30), 0u);
                // Comparing all 256 entries puts the key at the same index as in the large sprite.
                QCOMPARE(paletteOf(bytes), paletteOf(largeBytes));

                const QImage sprite = TemplateImages::sprite(record, d, zoom);
                QCOMPARE(sprite.size(), size);
                for (const QPoint& corner :
                     {QPoint(0, 0), QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
                      QPoint(size.width() - 1, size.height() - 1)})
                    QCOMPARE(sprite.pixel(corner), key);
                // findShift must report a zero offset between the large sprite and this zoom; an
                // empty optional or any other shift fails.
                QCOMPARE(ZoomRenderer::findShift(large, sprite, zoom), std::optional<QPoint>(QPoint()));
                ++sprites;
            }
        }
    // Two smaller zooms for each of the 34 sprites.
    QCOMPARE(sprites, 68);
}

void AssetsTest::spriteAreasMatchTheirPlacements()
{
    for (const PaintingTemplate& record : TemplateCatalogue::all()) {
        const QString caption = QLatin1String(record.ChooserCaption);
        const auto& expected = expectedSprites()[caption];
        for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
            const QImage sprite = TemplateImages::load(TemplateImages::spriteName(record, d));
            const SpriteFigures& figures = expected[d];
            // Collects this destination's placements in catalogue order, the order in which
            // figures.placements lists them.
            QList<const SkewPlacement*> own;
            for (const SkewPlacement& placement : record.Placements)
                if (record.destinationIndex(placement.Destination) == d)
                    own << &placement;
            QCOMPARE(own.size(), figures.placements.size());

            QRect object;
            for (qsizetype i = 0; i < own.size(); ++i) {
                const PlacementFigures& p = figures.placements[i];
                const QSet<QPair<int, int>> canvas = PaintingChecks::canvasPixels(record, *own[i]);
                QRect canvasBounds;
                int onKey = 0;
                for (const auto& [x, y] : canvas) {
                    canvasBounds |= QRect(x, y, 1, 1);
                    // The bool adds 1 for each canvas pixel that lands on the key.
                    onKey += sprite.pixel(x, y) == key;
                }
                QCOMPARE(canvasBounds, p.canvasArea);
                QVERIFY2(onKey == p.keyCanvasPixels,
                         qPrintable(QStringLiteral("%1 sprite %2: %3 canvas pixels on the key colour, not %4")
                                        .arg(caption)
                                        .arg(d + 1)
                                        .arg(onKey)
                                        .arg(p.keyCanvasPixels)));
                object |= p.objectArea;
            }
            // The union of the placements' object areas must be exactly the bounds of every
            // non-key pixel.
            QCOMPARE(boundsOf(sprite, [&](int x, int y) { return sprite.pixel(x, y) != key; }), object);
            const QList<QRect> pieces = piecesOf(sprite);
            QVERIFY2(
                pieces.size() == figures.pieces,
                qPrintable(
                    QStringLiteral("%1 sprite %2 in %3 pieces").arg(caption).arg(d + 1).arg(pieces.size())));
            // Only sprites with more than one placement, such as Flowers with three frames,
            // require each placement's object box to be a whole piece of its own.
            if (figures.placements.size() > 1)
                for (const PlacementFigures& p : figures.placements)
                    QVERIFY2(pieces.contains(p.objectArea),
                             qPrintable(caption + ": a frame is not a piece of its own"));
        }
    }
}

void AssetsTest::stillLifeSpriteIsRunLengthEncoded()
{
    const PaintingTemplate* stillLife = TemplateCatalogue::byChooserOption(1);
    const QByteArray bytes = resourceBytes(TemplateImages::spriteName(*stillLife, 0));
    QString fault;
    // The RLE stream starts at the 1078-byte pixel offset checked earlier. It is decoded here on
    // its own, and the program's loader must produce the same image pixel for pixel.
    const QImage decoded = decodeRle8(bytes.mid(1078), 136, 384, paletteOf(bytes), fault);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(TemplateImages::load(TemplateImages::spriteName(*stillLife, 0)), decoded);
}

void AssetsTest::twoPartTemplatesShareTheirPalette()
{
    for (const PaintingTemplate& record : TemplateCatalogue::all()) {
        if (record.DestinationBoxes.size() != 2)
            continue;
        // Bytes 54 to 1077 are the raw colour table, reserved bytes included.
        const QByteArray first = resourceBytes(TemplateImages::spriteName(record, 0)).mid(54, 1024);
        const QByteArray second = resourceBytes(TemplateImages::spriteName(record, 1)).mid(54, 1024);
        // Neon is the one two-sprite template whose sprites differ in palette, which matches its
        // two key indices in the table, 29 and 94.
        if (QLatin1String(record.ChooserCaption) == QLatin1String("Neon"))
            QVERIFY(first != second);
        else
            QVERIFY2(first == second, record.ChooserCaption);
    }
    // Every template has a palette of its own.
    QSet<QByteArray> palettes;
    for (const PaintingTemplate& record : TemplateCatalogue::all())
        palettes.insert(resourceBytes(TemplateImages::spriteName(record, 0)).mid(54, 1024));
    // One first-sprite palette per template; 24 distinct tables mean no two templates share one.
    QCOMPARE(palettes.size(), 24);
}

void AssetsTest::createPaintingRepaintsTheBuiltInPainting()
{
    for (const PaintingTemplate& record : TemplateCatalogue::all()) {
        const QString caption = QLatin1String(record.ChooserCaption);
        const QImage source = TemplateImages::load(TemplateImages::sourceImageName(record));
        for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
            const QByteArray bytes = resourceBytes(TemplateImages::spriteName(record, d));
            const QList<QRgb> palette = paletteOf(bytes);
            const QImage sprite = TemplateImages::load(TemplateImages::spriteName(record, d));
            // painted starts as a copy of the sprite, so pixels no placement touches can be
            // compared with the sprite directly.
            PictureImage painted(sprite);
            QSet<QPair<int, int>> canvas, compared;
            for (const SkewPlacement& placement : record.Placements) {
                if (record.destinationIndex(placement.Destination) != d)
                    continue;
                // Every placement belonging to this destination is applied in turn to the same
                // painted image, using its own angle, source rectangle and destination position.
                SkewPicBox(PictureImage(source), painted, placement.SkewAngle, placement.SourceX,
                           placement.SourceY, placement.SourceWidth, placement.SourceHeight,
                           placement.DestinationX, placement.DestinationY);
                const QSet<QPair<int, int>> own = PaintingChecks::canvasPixels(record, placement);
                canvas.unite(own);
                // The Flowers sprite's middle and bottom frames show other paintings.
                if (caption != QLatin1String("Flowers") || QLatin1String(placement.Source) == "Picture3")
                    compared.unite(own);
            }
            int checked = 0;
            for (int y = 0; y < 384; ++y)
                for (int x = 0; x < 136; ++x) {
                    const QRgb before = sprite.pixel(x, y), after = painted.Image().pixel(x, y);
                    // Outside every placement's canvas, painting must leave the sprite untouched.
                    if (!canvas.contains({x, y})) {
                        QVERIFY2(before == after,
                                 qPrintable(caption + ": a pixel outside the canvas changed"));
                        continue;
                    }
                    // Key pixels and pixels covered only by uncompared placements are skipped.
                    if (!compared.contains({x, y}) || before == key)
                        continue;
                    // The sprite holds the palette colour nearest to the painting's.
                    int nearest = INT_MAX;
                    // The key is left out of the candidates. Only distances are compared, not
                    // indices, so ties between palette entries do not matter.
                    for (int i = 0; i < 256; ++i)
                        if (palette[i] != key)
                            nearest = std::min(nearest, distance(palette[i], after));
                    QVERIFY2(
                        distance(before, after) == nearest,
                        qPrintable(
                            QStringLiteral("%1 sprite %2 at %3, %4").arg(caption).arg(d + 1).arg(x).arg(y)));
                    ++checked;
                }
            // More than 500 checked pixels per sprite, so a sprite whose canvas is mostly skipped
            // cannot pass without real comparisons.
            QVERIFY(checked > 500);
        }
    }
}

void AssetsTest::thumbnailsSitOnARingedTile()
{
    const QRgb ring = qRgb(0, 0, 132), tile = qRgb(107, 166, 189);
    QSet<QByteArray> distinct;
    for (const PaintingTemplate& record : TemplateCatalogue::all()) {
        const QString name = TemplateImages::thumbnailName(record);
        const QByteArray bytes = resourceBytes(name);
        distinct.insert(bytes);
        QCOMPARE(u16(bytes, 28), quint16(24));
        QCOMPARE(u32(bytes, 30), 0u);
        const QImage thumbnail = TemplateImages::load(name);
        // Castle 1's thumbnail is one row shorter than the others.
        const int height = QLatin1String(record.ChooserCaption) == QLatin1String("Castle 1") ? 42 : 43;
        QCOMPARE(thumbnail.size(), QSize(43, height));
        // Integer halving puts midY at 21 for both heights, 43 and 42.
        const int midY = height / 2;
        // The outermost pixel at the middle of each side is the ring colour; the pixel just inside
        // it is the tile colour.
        for (const QPoint& edge : {QPoint(21, 0), QPoint(0, midY), QPoint(42, midY), QPoint(21, height - 1)})
            QCOMPARE(thumbnail.pixel(edge), ring);
        for (const QPoint& inside :
             {QPoint(21, 1), QPoint(1, midY), QPoint(41, midY), QPoint(21, height - 2)})
            QCOMPARE(thumbnail.pixel(inside), tile);
    }
    // 24 distinct files, so no two templates share a thumbnail.
    QCOMPARE(distinct.size(), 24);
}

void AssetsTest::windowIconHasTwoSixteenColourImages()
{
    const QByteArray icon = resourceBytes(TemplateImages::windowIconName());
    QCOMPARE(icon.size(), 1078);
    // ICO header: reserved 0, type 1 (icon), two images; the 16-byte directory entries start at
    // byte 6.
    QCOMPARE(u16(icon, 0), quint16(0));
    QCOMPARE(u16(icon, 2), quint16(1));
    QCOMPARE(u16(icon, 4), quint16(2));
    const int sizes[2] = {32, 16};
    const quint32 bytes[2] = {744, 296};
    const quint32 offsets[2] = {38, 782};
    for (int i = 0; i < 2; ++i) {
        const int entry = 6 + 16 * i;
        QCOMPARE(quint8(icon[entry]), quint8(sizes[i]));
        QCOMPARE(quint8(icon[entry + 1]), quint8(sizes[i]));
        // Directory entry: width, height and colour count as bytes, then the bit count (4) at
        // offset 6, the data size and the data offset.
        QCOMPARE(quint8(icon[entry + 2]), quint8(16));
        QCOMPARE(u16(icon, entry + 6), quint16(4));
        QCOMPARE(u32(icon, entry + 8), bytes[i]);
        // Offsets chain: 6 + 2 * 16 = 38 for the first image, 38 + 744 = 782 for the second, and
        // 782 + 296 = 1078, the file size.
        QCOMPARE(u32(icon, entry + 12), offsets[i]);
        const int image = int(offsets[i]);
        QCOMPARE(u32(icon, image), 40u);
        // An icon's info header doubles the height to cover both the colour rows and the mask
        // rows.
        QCOMPARE(u32(icon, image + 8), quint32(sizes[i] * 2)); // colours and mask
        QCOMPARE(u16(icon, image + 14), quint16(4));
    }
    // Read without Qt's ICO plugin: the mask makes the corners transparent and
    // leaves the paint pot opaque.
    const QImage large = TemplateImages::windowIconImage();
    QCOMPARE(large.size(), QSize(32, 32));
    QCOMPARE(qAlpha(large.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(large.pixel(15, 20)), 255);
}

// Windows shows a program's icon at 16, 32 and 48 pixels, and at 256 in large
// views: the window's own pictures at 16 and 32, and the same art enlarged by
// whole numbers, every art pixel a square of equal pixels, at 48 and 256.
void AssetsTest::programIconHoldsTheSizesWindowsShows()
{
    QFile file(QStringLiteral(EASELCRAFT_SOURCE_DIR "/assets/program-icon.ico"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Expects the 256 and 48 images first, then the 32 and 16 images that must equal the window
    // icon's.
    QList<QImage> images = readIconImages(file.readAll());
    QCOMPARE(images.size(), 4);
    for (QImage& image : images)
        image = image.convertToFormat(QImage::Format_ARGB32);
    const QList<QImage> window = readIconImages(resourceBytes(TemplateImages::windowIconName()));
    QCOMPARE(window.size(), 2);
    const QImage window32 = window[0].convertToFormat(QImage::Format_ARGB32);
    const QImage window16 = window[1].convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(images[2], window32);
    QCOMPARE(images[3], window16);
    const struct
    {
        const QImage& icon;
        const QImage& art;
        int factor;
    } enlarged[] = {{images[0], window32, 8}, {images[1], window16, 3}};
    for (const auto& [icon, art, factor] : enlarged) {
        QCOMPARE(icon.size(), art.size() * factor);
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                // Integer division maps each icon pixel to its art pixel: at factor 8, pixel (17,
                // 9) reads art pixel (2, 1), so each 8 by 8 block repeats one art pixel.
                const QRgb pixel = icon.pixel(x, y), expected = art.pixel(x / factor, y / factor);
                // Fully transparent pixels match whatever their colour channels hold.
                QVERIFY2(pixel == expected || (qAlpha(pixel) == 0 && qAlpha(expected) == 0),
                         qPrintable(QStringLiteral("%1 by %1 at %2,%3").arg(icon.width()).arg(x).arg(y)));
            }
    }
}

void AssetsTest::theProgramReadsItsBmpsAsQtDoes()
{
    // Every built-in BMP is read by the program's own plain reader; Qt's reader
    // is the reference, pixel for pixel.
    int compared = 0;
    for (const QString& name : QDir(QStringLiteral(":/assets")).entryList({"*.bmp"})) {
        const QByteArray bytes = resourceBytes(name);
        const QImage ours = readPlainBmp(bytes);
        QVERIFY2(!ours.isNull(), qPrintable(name));
        // Qt's result is converted to RGB32, the format the plain reader's output is compared in.
        QCOMPARE(ours, QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_RGB32));
        // Cut short, it is no picture rather than half of one.
        QVERIFY2(readPlainBmp(QByteArrayView(bytes).first(bytes.size() - 100)).isNull(), qPrintable(name));
        ++compared;
    }
    // Exactly 150 BMP resources under :/assets.
    QCOMPARE(compared, 150);
}

void AssetsTest::themeIconsEnlargeTheArtByWholeNumbers_data()
{
    // Each row maps an icon size to the art drawn (16 or 32), a whole-number factor and a clear
    // margin. Size 22, for example, is 16 + 2 * 3.
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("artSize");
    QTest::addColumn<int>("factor");
    QTest::addColumn<int>("margin");
    QTest::newRow("16: the small art as drawn") << 16 << 16 << 1 << 0;
    QTest::newRow("22: the small art within 3 clear pixels") << 22 << 16 << 1 << 3;
    QTest::newRow("24: the small art within 4 clear pixels") << 24 << 16 << 1 << 4;
    QTest::newRow("32: the large art as drawn") << 32 << 32 << 1 << 0;
    QTest::newRow("48: the small art three times, filling it") << 48 << 16 << 3 << 0;
    QTest::newRow("64: the large art twice, not the small four times") << 64 << 32 << 2 << 0;
    QTest::newRow("128: the large art four times") << 128 << 32 << 4 << 0;
    QTest::newRow("256: the large art eight times") << 256 << 32 << 8 << 0;
}

void AssetsTest::themeIconsEnlargeTheArtByWholeNumbers()
{
    QFETCH(int, size);
    QFETCH(int, artSize);
    QFETCH(int, factor);
    QFETCH(int, margin);
    // The row's size must be one the theme installs.
    QVERIFY2(ThemeIcon::sizes().contains(size), "a size the installation does not have");
    const ThemeIcon::Layout layout = ThemeIcon::layoutFor(size);
    QCOMPARE(layout.artSize, artSize);
    QCOMPARE(layout.factor, factor);
    QCOMPARE(layout.margin, margin);

    // Every pixel is the art pixel it enlarges, or clear; nothing is blended.
    const QImage icon = ThemeIcon::draw(size);
    QCOMPARE(icon.size(), QSize(size, size));
    const IconPixels art = iconPixels(artSize);
    // The art covers margin to margin + artSize * factor. At size 24 that is QRect(4, 4, 16, 16),
    // leaving 4 clear pixels on each side.
    const QRect drawn(margin, margin, artSize * factor, artSize * factor);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Outside the drawn area the index is -1, meaning clear. Inside, (y - margin) / factor
            // picks the art row: at size 48, y = 47 gives row 15.
            const int index = drawn.contains(x, y) ? art[(y - margin) / factor][(x - margin) / factor] : -1;
            const QRgb expected = index < 0 ? qRgba(0, 0, 0, 0) : BitmapFiles::standardPalette()[index];
            const QRgb pixel = icon.pixel(x, y);
            // Clear pixels need only zero alpha; their colour channels are not compared.
            QVERIFY2(pixel == expected || (index < 0 && qAlpha(pixel) == 0),
                     qPrintable(QStringLiteral("pixel %1,%2 is #%3, not #%4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(pixel, 8, 16, QLatin1Char('0'))
                                    .arg(expected, 8, 16, QLatin1Char('0'))));
        }
}

void AssetsTest::themeIconsAtTheArtsSizesAreTheWindowIcon()
{
    // The menu shows the picture the window's title bar shows, read here from
    // the built-in icon file by the program's own reader.
    const QList<QImage> windowIcons = readIconImages(resourceBytes(TemplateImages::windowIconName()));
    QCOMPARE(windowIcons.size(), 2);
    for (const QImage& windowIcon : windowIcons) {
        // The theme icon is drawn at each window icon's width, 32 and then 16, and must match that
        // picture pixel for pixel, with fully transparent pixels counted as equal.
        const QImage themeIcon = ThemeIcon::draw(windowIcon.width());
        QCOMPARE(themeIcon.size(), windowIcon.size());
        for (int y = 0; y < themeIcon.height(); ++y)
            for (int x = 0; x < themeIcon.width(); ++x) {
                const QRgb ours = themeIcon.pixel(x, y), window = windowIcon.pixel(x, y);
                QVERIFY2(
                    ours == window || (qAlpha(ours) == 0 && qAlpha(window) == 0),
                    qPrintable(QStringLiteral("%1 by %1 at %2,%3").arg(themeIcon.width()).arg(x).arg(y)));
            }
    }
}

// Creates a QCoreApplication-based main that runs every test slot.
QTEST_GUILESS_MAIN(AssetsTest)
#include "AssetsTest.moc"
