/*
 * Builds every generated asset in memory. For each catalogue template it finds the design with the
 * same asset name and draws the source painting, which it saves as a 24-bit BMP. It then draws
 * each sprite the design lists, reduces it to a palette and writes it as an 8-bit BMP at full size
 * and two smaller zooms, and composes a thumbnail from the finished sprites. After the templates
 * come the two icon files and a contact sheet that gathers the paintings, sprites, zooms,
 * thumbnails and window icon, enlarged. Files go into one map keyed by name, so a later write
 * under the same name replaces an earlier one.
 */
#include "tools/assetgen/AssetGenerator.h"

#include "tools/assetgen/BitmapFiles.h"
#include "tools/assetgen/Paintings.h"
#include "tools/assetgen/Palette.h"
#include "tools/assetgen/SpriteBuilder.h"
#include "tools/assetgen/ThemeIcon.h"
#include "tools/assetgen/Thumbnails.h"
#include "tools/assetgen/WindowIcon.h"
#include "tools/assetgen/ZoomSprites.h"

#include "imaging/bmp/BmpWriter.h"
#include "painting/TemplateCatalogue.h"
#include "painting/TemplateImages.h"

#include <QPainter>

#include <stdexcept>

namespace {

// The RLE8 sprite's pixel data has the length of the outside tool's own file.
constexpr int stillLifeRleBytes = 6474;

// No painting may hold the key colour: the outside tool would delete it.
QImage withoutKeyColour(QImage image)
{
    // Converting first puts every pixel in 32-bit RGB, so setPixel below stores a colour directly
    // whatever format the drawing came in. Each pixel the key test matches becomes (254, 254, 0);
    // every other pixel is kept.
    image = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (SpriteKey::is(image.pixel(x, y)))
                image.setPixel(x, y, qRgb(254, 254, 0));
    return image;
}

QImage indicesOf(const SpriteDrawing& drawing, const Palette& palette)
{
    // Pixels where the mask's index is non-zero get the palette's index for their own colour.
    // Every other pixel gets the palette's key index, so whatever lies outside the mask becomes
    // the key colour.
    QImage indices(drawing.rgb.size(), QImage::Format_Indexed8);
    indices.setColorCount(256);
    for (int y = 0; y < indices.height(); ++y) {
        uchar* line = indices.scanLine(y);
        for (int x = 0; x < indices.width(); ++x)
            line[x] = uchar(drawing.mask.pixelIndex(x, y) ? palette.indexOf(drawing.rgb.pixel(x, y))
                                                          : palette.keyIndex());
    }
    return indices;
}

QImage coloursOf(const QImage& indices, const Palette& palette)
{
    // Maps each index back through the palette, giving the sprite as the encoded file will show
    // it, for the previews.
    QImage rgb(indices.size(), QImage::Format_RGB32);
    for (int y = 0; y < indices.height(); ++y)
        for (int x = 0; x < indices.width(); ++x)
            rgb.setPixel(x, y, palette.colours()[indices.pixelIndex(x, y)]);
    return rgb;
}

QImage enlarged(const QImage& image, int factor)
{
    // Nearest-neighbour scaling turns each source pixel into a factor-by-factor block, so palette
    // art stays sharp on the sheet; a 55x59 painting at factor 3 becomes 165x177.
    return image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Paintings, sprites (cut to where the objects are), thumbnails and the icon, row by row.
QImage makeContactSheet(const QList<QImage>& paintings, const QList<QImage>& sprites,
                        const QList<QImage>& zoomed, const QList<QImage>& thumbnails, const QImage& icon)
{
    // Each group is broken into rows of at most perRow images, each enlarged by the group's
    // factor, and then all rows are laid out with 8 pixels of margin and gap. The sheet is as wide
    // as the widest row: two 165-pixel images give 8 + 173 + 173 = 354. Its height adds each row's
    // tallest image plus 8, and the final + 8 leaves the same margin at the bottom as y = 8 leaves
    // at the top.
    QList<QList<QImage>> rows;
    const auto addRows = [&rows](const QList<QImage>& images, int perRow, int factor) {
        for (qsizetype i = 0; i < images.size(); i += perRow) {
            QList<QImage> row;
            for (qsizetype j = i; j < std::min(images.size(), i + perRow); ++j)
                row << enlarged(images[j], factor);
            rows << row;
        }
    };
    addRows(paintings, 13, 3);
    QList<QImage> cut;
    for (const QImage& sprite : sprites)
        cut << sprite.copy(0, 70, 136, 280);
    addRows(cut, 12, 2);
    addRows(zoomed, 24, 2);
    addRows(thumbnails, 24, 3);
    addRows({icon}, 1, 6);
    int width = 0, height = 0;
    for (const auto& row : rows) {
        int w = 8, h = 0;
        for (const QImage& image : row) {
            w += image.width() + 8;
            h = std::max(h, image.height());
        }
        width = std::max(width, w);
        height += h + 8;
    }
    QImage sheet(width, height + 8, QImage::Format_RGB32);
    sheet.fill(qRgb(90, 90, 96));
    QPainter painter(&sheet);
    int y = 8;
    for (const auto& row : rows) {
        int x = 8, h = 0;
        for (const QImage& image : row) {
            painter.drawImage(x, y, image);
            x += image.width() + 8;
            h = std::max(h, image.height());
        }
        y += h + 8;
    }
    return sheet;
}

} // namespace

GeneratedAssets generateAssets()
{
    GeneratedAssets out;
    QList<QImage> paintings, spritePreviews, zoomPreviews, thumbnails;

    const auto& designs = templateDesigns();
    // Each template yields one source BMP, one file per sprite and zoom, and one thumbnail. A
    // template with no design of the same asset name stops the whole run with an exception, so no
    // partial set is returned.
    for (const PaintingTemplate& record : TemplateCatalogue::all()) {
        const auto design = std::find_if(designs.begin(), designs.end(), [&](const TemplateDesign& d) {
            return qstrcmp(d.assetName, record.assetName) == 0;
        });
        if (design == designs.end())
            throw std::runtime_error(std::string("no design for ") + record.assetName);

        // The painting is drawn at the size of the template's first source box, and every box of
        // the template is first given that same image.
        const QSize size(record.SourceBoxes.front().Width, record.SourceBoxes.front().Height);
        const QImage source = withoutKeyColour(Paintings::draw(QLatin1String(record.assetName), size));
        out.files[TemplateImages::sourceImageName(record)] = encodeBmp24(source);
        paintings << source;

        // Maps box names to the image each sprite draws from; the ThreeFrame assignments below
        // replace or add two of these entries.
        std::map<QString, QImage> spriteSources;
        for (const SourceBox& box : record.SourceBoxes)
            spriteSources[QLatin1String(box.BoxName)] = source;
        if (record.Layout == LayoutKind::ThreeFrame) {
            // The sprite's top frame holds the default painting; the middle and
            // bottom frames two others.
            spriteSources[QStringLiteral("Picture2")] =
                withoutKeyColour(Paintings::draw(Paintings::sunflowers, size));
            spriteSources[QStringLiteral("Picture4")] =
                withoutKeyColour(Paintings::draw(Paintings::tulips, size));
            paintings << spriteSources[QStringLiteral("Picture2")]
                      << spriteSources[QStringLiteral("Picture4")];
        }

        std::vector<SpriteDrawing> drawings;
        for (const SpriteDesign& sprite : design->sprites)
            drawings.push_back(drawSprite(record, sprite, spriteSources));

        QList<QImage> finished;
        QList<QPoint> offsets;
        // With a shared palette, every sprite of the template is reduced over the colours of all
        // its drawings, so a colour gets the same index in each file. Otherwise each sprite's
        // palette comes from its own drawing alone. The palette is built again for each sprite
        // either way, since each sprite passes its own key index.
        for (std::size_t i = 0; i < drawings.size(); ++i) {
            QList<QImage> paletteFrom;
            if (design->sharedPalette) {
                for (const SpriteDrawing& drawing : drawings)
                    paletteFrom << drawing.rgb;
            } else {
                paletteFrom << drawings[i].rgb;
            }
            const SpriteDesign& sprite = design->sprites[i];
            const Palette palette = Palette::build(paletteFrom, SpriteKey::colour, sprite.keyIndex);
            const QImage indices = indicesOf(drawings[i], palette);
            // Only the still-life-fruit sprites are RLE8-compressed and brought to
            // stillLifeRleBytes by run splitting; every other sprite is written uncompressed with
            // no target length.
            const bool rle = qstrcmp(record.assetName, "still-life-fruit") == 0;
            out.files[TemplateImages::spriteName(record, sprite.destination)] =
                BitmapFiles::indexed8(indices, palette.colours(), rle, rle ? stillLifeRleBytes : 0);
            finished << coloursOf(indices, palette);
            spritePreviews << finished.last();
            // The smaller zooms in the same palette, uncompressed.
            for (const Zoom zoom : {Zoom::Medium, Zoom::Small}) {
                // The smaller drawings are indexed with the full-size palette, so the three zooms
                // of one sprite share one colour table.
                const SpriteDrawing smaller = drawAtZoom(record, sprite, drawings[i], spriteSources, zoom);
                out.files[TemplateImages::spriteName(record, sprite.destination, zoom)] =
                    BitmapFiles::indexed8(indicesOf(smaller, palette), palette.colours(), false, 0);
                zoomPreviews << coloursOf(indicesOf(smaller, palette), palette);
            }
            // A second tile shows where the painting continues; a second view is
            // the same painting again, so the thumbnail shows the first alone.
            const SkewPlacement& first = record.Placements.front();
            const SkewPlacement& own = record.Placements[sprite.frames.front().placement];
            // A later sprite whose placement has the same skew as the first placement counts as a
            // second tile. Its offset is the difference of the two destinations: first at (10, 20)
            // and own at (40, 20) give (-30, 0). Any other sprite, and always the first, gets a
            // zero offset.
            const bool secondTile = i > 0 && own.SkewAngle == first.SkewAngle;
            offsets << (secondTile ? QPoint(first.DestinationX - own.DestinationX,
                                            first.DestinationY - own.DestinationY)
                                   : QPoint());
        }
        QList<QImage> shown = finished;
        // For a two-part layout whose second placement has a negative skew, the thumbnail takes
        // only the first sprite. The offsets are cut to match, so both lists keep the same length.
        if (record.Layout == LayoutKind::TwoPart && record.Placements[1].SkewAngle < 0) {
            shown = {finished.front()};
            offsets = {QPoint()};
        }
        // Thumbnails are 43x43, except castle-1's, which is one row shorter at 43x42.
        const QSize thumbnailSize(43, qstrcmp(record.assetName, "castle-1") == 0 ? 42 : 43);
        const QImage thumbnail = makeThumbnail(shown, offsets, thumbnailSize, SpriteKey::colour);
        out.files[TemplateImages::thumbnailName(record)] = encodeBmp24(thumbnail);
        thumbnails << thumbnail;
    }

    // The window icon holds the 32 and 16 pixel images; the program icon lists its four sizes
    // largest first.
    out.files[TemplateImages::windowIconName()] = BitmapFiles::icon({iconPixels(32), iconPixels(16)});
    // The program file's icon on Windows: what Explorer, the taskbar, the Start
    // menu and the installer show, from the small list views to the large tiles.
    out.files[QStringLiteral("program-icon.ico")] = BitmapFiles::icon(
        {ThemeIcon::indices(256), ThemeIcon::indices(48), ThemeIcon::indices(32), ThemeIcon::indices(16)});
    // A 32-pixel preview of the window icon for the contact sheet: cells with a negative index,
    // the transparent ones, show as navy (0, 0, 128), and every other cell shows as its
    // standard-palette colour.
    QImage icon(32, 32, QImage::Format_RGB32);
    const IconPixels pixels = iconPixels(32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            icon.setPixel(x, y,
                          pixels[y][x] < 0 ? qRgb(0, 0, 128) : BitmapFiles::standardPalette()[pixels[y][x]]);
    out.contactSheet = makeContactSheet(paintings, spritePreviews, zoomPreviews, thumbnails, icon);
    return out;
}
