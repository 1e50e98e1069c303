/*
 * Builds the bytes of a test object file from a painting template. The file holds optional filler
 * BHAV chunks and an OBJD chunk, then, for each group of destination boxes sharing a sprite label,
 * a palette, a sprite and a draw group, and optionally a resource map. frameOf turns each built-in
 * 8-bit sprite image into a SpriteFrame, and paletteOf copies its colour table. templateObject
 * calls them once per destination and zoom, hands the results to ObjectBuilder in that order and
 * returns ObjectBuilder's bytes().
 */
#include "tests/support/painting/TemplateObject.h"

#include "painting/SpriteFiles.h"
#include "painting/SpriteKey.h"
#include "painting/TemplateImages.h"

#include "game/DrawGroup.h"
#include "tests/support/game/ObjectBuilder.h"

#include <QImage>

#include <algorithm>
#include <map>

namespace {

// A frame of a built-in 8-bit sprite: its drawn box, each pixel of the box
// either not drawn (the key) or drawn with a depth and full alpha; a few
// stored fully transparent, as real frames store some.
SpriteFrame frameOf(const QImage& sprite, quint16 paletteId)
{
    // The drawn box is the union of every pixel SpriteKey does not accept, so a sprite drawn all
    // in the key colour gives an empty box and an empty frame.
    QRect box;
    for (int y = 0; y < sprite.height(); ++y) {
        for (int x = 0; x < sprite.width(); ++x) {
            if (!SpriteKey::is(sprite.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    if (box.isEmpty())
        return ObjectBuilder::emptyFrame(paletteId);
    // The key's palette index is the last colour-table entry SpriteKey accepts, or 255 when no
    // entry does.
    int key = 255;
    for (int index = 0; index < sprite.colorCount(); ++index) {
        if (SpriteKey::is(sprite.color(index)))
            key = index;
    }
    SpriteFrame frame =
        ObjectBuilder::frame(box.width(), box.height(), box.x(), box.y(), paletteId, [&](int column, int row) {
            const int x = box.x() + column;
            const int y = box.y() + row;
            if (SpriteKey::is(sprite.pixel(x, y))) {
                // Now and then a transparent pixel stored in the key colour.
                if ((x * 7 + y * 3) % 23 == 0)
                    return ObjectBuilder::Pixel{SpriteFrame::Pixel::DepthColourAlpha, quint8(key), 90, 0};
                return ObjectBuilder::Pixel{SpriteFrame::Pixel::Empty, 0};
            }
            // Drawn pixels keep their palette index and get a depth from 20 to 219 through
            // (x+y)%200; the pixel at (3,4) gets depth 27.
            return ObjectBuilder::Pixel{SpriteFrame::Pixel::DepthColourAlpha, quint8(sprite.pixelIndex(x, y)),
                                        quint8(20 + (x + y) % 200), SpriteFrame::opaque};
        });
    frame.transparentIndex = quint16(key);
    // Empty pixels also get the key index as their colour byte, so their colour matches
    // transparentIndex.
    for (size_t pixel = 0; pixel < frame.pixels.size(); ++pixel) {
        if (frame.pixels[pixel] == SpriteFrame::Pixel::Empty)
            frame.colours[pixel] = quint8(key);
    }
    return frame;
}

// Always 256 entries: indices past the image's own colour table stay black.
std::vector<QRgb> paletteOf(const QImage& sprite)
{
    std::vector<QRgb> colours(256, qRgb(0, 0, 0));
    for (int index = 0; index < sprite.colorCount(); ++index)
        colours[size_t(index)] = sprite.color(index);
    return colours;
}

} // namespace

QByteArray templateObject(const PaintingTemplate& record, const TemplateObjectOptions& options)
{
    ObjectBuilder object;
    // The filler is split over four BHAV chunks with ids 4096 to 4099, each otherBytes/4 bytes
    // long, so 1000 gives four chunks of 250; any remainder of the division is dropped.
    if (options.otherBytes > 0) {
        QByteArray filler(options.otherBytes / 4, '\0');
        for (int at = 0; at < filler.size(); ++at)
            filler[at] = char((at * 131) % 251);
        for (quint16 id = 0; id < 4; ++id)
            object.chunk("BHAV", quint16(4096 + id), "behaviour", filler);
    }
    object.chunk("OBJD", 128, QByteArray(record.ObjectName), QByteArray(40, '\1'));

    // Sprites by label: a painting of two views keeps both in one sprite.
    struct Sprite
    {
        QByteArray label;
        std::vector<int> destinations;
    };
    std::vector<Sprite> sprites;
    // A label is the default file name up to "_large_", with hyphens turned to spaces:
    // "Neon-Tile-1_large_front_p.bmp" gives "Neon Tile 1". Boxes with equal labels share one
    // sprite, in order of first appearance. Without "_large_", indexOf gives -1 and left keeps the
    // whole name.
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
        QString name = QString::fromUtf8(record.DestinationBoxes[size_t(d)].DefaultFileName);
        name = name.left(name.indexOf(QStringLiteral("_large_")));
        const QByteArray label = name.replace(QLatin1Char('-'), QLatin1Char(' ')).toLatin1();
        auto sprite = std::find_if(sprites.begin(), sprites.end(), [&](const Sprite& s) { return s.label == label; });
        if (sprite == sprites.end())
            sprite = sprites.insert(sprites.end(), {label, {}});
        sprite->destinations.push_back(d);
    }

    // With a shared palette every sprite uses palette 200, filled from destination 0's image;
    // otherwise each sprite gets palette 200 plus its sprite id, so sprite 128 uses 328.
    const QImage first(TemplateImages::resourcePath(TemplateImages::spriteName(record, 0)));
    if (options.sharedPalette)
        object.palette(200, paletteOf(first));
    quint16 spriteId = 128;
    for (const Sprite& sprite : sprites) {
        const quint16 paletteId = options.sharedPalette ? 200 : quint16(200 + spriteId);
        std::vector<SpriteFrame> frames;
        std::vector<QRgb> colours;
        // Each zoom adds a block of exactly four frames, the destinations' frames first and then
        // empty ones, so a view's frame index is block*4 + view. The sprite's palette is taken
        // from the first image read.
        for (const Zoom zoom : allZooms) {
            for (const int d : sprite.destinations) {
                const QImage image(TemplateImages::resourcePath(TemplateImages::spriteName(record, d, zoom)));
                if (colours.empty())
                    colours = paletteOf(image);
                frames.push_back(frameOf(image, paletteId));
            }
            // The views that show the painting's back draw nothing here.
            for (size_t view = sprite.destinations.size(); view < 4; ++view)
                frames.push_back(ObjectBuilder::emptyFrame(paletteId));
        }
        if (!options.sharedPalette)
            object.palette(paletteId, colours);
        object.sprite(spriteId, sprite.label, paletteId, frames);
        std::vector<DrawGroup::Drawing> drawings;
        // Block 0 (frames 0 to 3) is drawn at game zoom 3 and block 2 (frames 8 to 11) at game
        // zoom 1. A two-view sprite draws its second frame in the 0x10 entry; a one-view sprite
        // reuses the first frame with the flag set.
        for (quint32 zoom = 0; zoom < 3; ++zoom) {
            const quint32 shown = zoom * 4;
            const quint32 gameZoom = 3 - zoom;
            drawings.push_back({0x04, gameZoom, spriteId, shown, false});
            if (sprite.destinations.size() > 1)
                drawings.push_back({0x10, gameZoom, spriteId, shown + 1, false});
            else
                drawings.push_back({0x10, gameZoom, spriteId, shown, true});
        }
        // Draw groups are numbered from 100, in step with sprite ids from 128.
        object.drawGroup(quint16(100 + spriteId - 128), drawings);
        ++spriteId;
    }
    if (options.resourceMap)
        object.resourceMap();
    return object.bytes();
}
