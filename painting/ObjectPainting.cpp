/*
 * Opens an object, either alone or from an archive, keeps its original bytes, and writes painted
 * pictures back into its sprites. open and fromBytes read the object and check its palettes. find,
 * zoom and picture map sprite names to frames and draw a frame the way the outside tool exports
 * it. paint takes pictures by frame, chooses a new palette for each sprite they touch (on several
 * cores when there are two or more), rewrites those sprites in a copy of the object, and keeps its
 * written bytes in m_painted. Because paint always starts from m_object, a second call starts from
 * the object as opened. save writes m_painted, backing up an original it overwrites.
 */
#include "painting/ObjectPainting.h"

#include "painting/SpriteKey.h"

#include "imaging/Cores.h"
#include "imaging/FileGuard.h"
#include "imaging/FileSave.h"
#include "imaging/PictureError.h"
#include "imaging/colour/PaletteChoice.h"

#include "game/FarArchive.h"
#include "game/ObjectFileError.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {

// Twelve frames of every zoom's whole size, and more: four views at each zoom
// are the most a painting's sprite holds.
constexpr qint64 largestSpriteArea = 4LL * 12 * 136 * 384;

// How a player names the directions a draw group draws in.
QString directionName(quint32 direction)
{
    // Example: direction 4 shows as "0x04". The width is a minimum, so larger values get more
    // digits.
    return QStringLiteral("0x%1").arg(direction, 2, 16, QLatin1Char('0'));
}

// The colour of the palette nearest to this one, by the sum of squares.
int nearestIndex(const std::vector<QRgb>& palette, QRgb colour)
{
    // A strict comparison means ties go to the lowest index, and an empty palette gives 0. The
    // largest distance, 3 × 255², fits easily in an int.
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (size_t index = 0; index < palette.size(); ++index) {
        const int red = qRed(palette[index]) - qRed(colour);
        const int green = qGreen(palette[index]) - qGreen(colour);
        const int blue = qBlue(palette[index]) - qBlue(colour);
        const int distance = red * red + green * green + blue * blue;
        if (distance < bestDistance) {
            best = int(index);
            bestDistance = distance;
        }
    }
    return best;
}

QRgb paletteColour(const std::vector<QRgb>& palette, int index)
{
    // An index past the palette's end gives black instead of reading out of range. The alpha is
    // set opaque so these colours compare equal to pixels read from RGB32 images, as paint's Kept
    // test relies on.
    return index < int(palette.size()) ? palette[size_t(index)] | 0xFF000000u : qRgb(0, 0, 0);
}

// A frame on its zoom's whole frame of this size, as the outside tool exports
// it: the pixels it shows in the palette's colours, the key everywhere else.
QImage drawnFrame(SpriteFrame frame, const std::vector<QRgb>& palette, QSize size)
{
    // The frame is taken by value, so decoding here leaves the stored sprite as it was.
    frame.decode();
    QImage image(size, QImage::Format_RGB32);
    image.fill(SpriteKey::colour);
    for (int row = 0; row < frame.height; ++row) {
        for (int column = 0; column < frame.width; ++column) {
            const int pixel = row * frame.width + column;
            const QPoint place(frame.x + column, frame.y + row);
            // Each pixel is placed at the frame's offset within the zoom's whole frame, and parts
            // that fall outside it are dropped.
            if (frame.shows(pixel) && image.rect().contains(place))
                image.setPixel(place, paletteColour(palette, frame.colours[size_t(pixel)]));
        }
    }
    return image;
}

} // namespace

bool ObjectPainting::isArchive(const QString& fileName)
{
    const std::unique_ptr<QFile> file = FileGuard::openToRead(fileName);
    return FarArchive::looksLikeOne(file->read(8));
}

QStringList ObjectPainting::archiveObjects(const QString& fileName)
{
    try {
        const std::unique_ptr<QFile> file = FileGuard::openToRead(fileName);
        QStringList names;
        for (const FarArchive::Entry& entry : FarArchive::read(*file).objects())
            names << entry.name;
        return names;
    } catch (const ObjectFileError& error) {
        // Archive errors become PictureError, so callers catch a single kind of failure.
        throw PictureError(error.reason());
    }
}

ObjectPainting ObjectPainting::open(const QString& fileName, const QString& archiveMember)
{
    const std::unique_ptr<QFile> file = FileGuard::openToRead(fileName);
    // The file is opened outside the try, so only errors from the object format are translated
    // here.
    try {
        QByteArray bytes;
        if (!archiveMember.isEmpty()) {
            const FarArchive archive = FarArchive::read(*file);
            const std::vector<FarArchive::Entry> objects = archive.objects();
            const auto entry = std::find_if(objects.begin(), objects.end(), [&](const FarArchive::Entry& candidate) {
                return candidate.name == archiveMember;
            });
            if (entry == objects.end())
                throw PictureError(QStringLiteral("The archive holds no object \"%1\".").arg(archiveMember));
            // The member is read under the same limit a loose file is held to below.
            bytes = FarArchive::contents(*file, *entry, IffFile::largestFile);
        } else {
            // The size is checked before readAll, so an oversized file is never read into memory.
            if (file->size() > IffFile::largestFile)
                throw PictureError(QStringLiteral("The file is far larger than any object of The Sims."));
            bytes = file->readAll();
            // An archive opened without naming a member is refused instead of being read as an
            // object.
            if (FarArchive::looksLikeOne(bytes))
                throw PictureError(QStringLiteral("The file is an archive of several objects: choose one of them."));
        }
        ObjectPainting painting = fromBytes(bytes, fileName);
        // Set after fromBytes so that savedFileName and save know the object came from an archive.
        painting.m_member = archiveMember;
        return painting;
    } catch (const ObjectFileError& error) {
        throw PictureError(error.reason());
    }
}

ObjectPainting ObjectPainting::fromBytes(const QByteArray& bytes, const QString& fileName)
{
    try {
        ObjectPainting painting;
        painting.m_object = ObjectFile::read(bytes);
        // Every palette a sprite names must be there before anything is painted.
        for (const ObjectFile::Sprite& sprite : painting.m_object.sprites())
            painting.m_object.palette(sprite);
        painting.m_bytes = bytes;
        // m_painted starts as the original bytes, so saving before any paint writes the object
        // unchanged.
        painting.m_painted = bytes;
        painting.m_fileName = fileName;
        return painting;
    } catch (const ObjectFileError& error) {
        throw PictureError(error.reason());
    }
}

QString ObjectPainting::savedFileName() const
{
    if (m_member.isEmpty())
        return m_fileName;
    // The archived name may hold folders, in either kind of slash.
    QString name = m_member;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Example: the member "folder\art.iff" is saved as art.iff in the archive's own folder.
    return QFileInfo(m_fileName).dir().filePath(name.section(QLatin1Char('/'), -1));
}

std::optional<ObjectPainting::Frame> ObjectPainting::find(const QString& spriteFileName) const
{
    Frame found;
    if (!m_object.findFile(spriteFileName, found.sprite, found.frame))
        return std::nullopt;
    return found;
}

Zoom ObjectPainting::zoom(Frame frame) const
{
    // zoomOf gives an index into allZooms, and the frame must exist in the object.
    return allZooms[size_t(m_object.sprites()[frame.sprite].sprite.zoomOf(int(frame.frame)))];
}

QImage ObjectPainting::picture(Frame frame) const
{
    const ObjectFile::Sprite& sprite = m_object.sprites()[frame.sprite];
    return drawnFrame(sprite.sprite.frames[frame.frame], m_object.palette(sprite), zoomSpriteSize(zoom(frame)));
}

QString ObjectPainting::mirroredViews(Frame frame) const
{
    const ObjectFile::Sprite& sprite = m_object.sprites()[frame.sprite];
    QStringList mirrored;
    // Only the views listing this sprite and frame count. An empty result means no view of it is
    // mirrored.
    for (const ObjectFile::View& view : m_object.views(sprite.id, quint32(frame.frame))) {
        if (view.mirrored)
            mirrored << directionName(view.direction);
    }
    if (mirrored.isEmpty())
        return {};
    return QStringLiteral("The game shows %1 flipped in its other camera view of the wall (direction %2): "
                          "the picture is mirrored there.")
        .arg(m_object.fileName(frame.sprite, frame.frame), mirrored.join(QStringLiteral(", ")));
}

std::map<ObjectPainting::Frame, QImage> ObjectPainting::paint(const std::map<Frame, QImage>& painted)
{
    // Everything is written into this copy, so m_object stays as opened and a failure part-way
    // leaves it and m_painted alone.
    ObjectFile object = m_object;
    std::map<Frame, QImage> shown;
    std::vector<size_t> sprites;
    // Each sprite is listed once, in the order its first frame comes in the map.
    for (const auto& [frame, picture] : painted) {
        if (std::find(sprites.begin(), sprites.end(), frame.sprite) == sprites.end())
            sprites.push_back(frame.sprite);
    }
    // Each sprite's palette is chosen on a core of its own: a painting of two
    // tiles paints two sprites, and the choice is most of a painting's time.
    struct SpriteWork
    {
        size_t spriteIndex;
        std::vector<QRgb> oldPalette;
        Spr2Sprite result;
        std::vector<PalettePixels> pictures;
        PaletteRules rules;
        ChosenPalette chosen;
        std::optional<PictureError> failure;
    };
    std::vector<SpriteWork> works;
    for (const size_t spriteIndex : sprites) {
        const ObjectFile::Sprite& sprite = m_object.sprites()[spriteIndex];
        // The work holds copies of the sprite and its old palette; the copied sprite is what gets
        // rewritten, and the remaining members start empty.
        SpriteWork work{spriteIndex, m_object.palette(sprite), sprite.sprite, {}, {}, {}, {}};
        Spr2Sprite& result = work.result;
        const std::vector<QRgb>& oldPalette = work.oldPalette;
        // A sprite without frames gets no work, so painted pictures of it get no shown image
        // either.
        if (result.frames.empty())
            continue;
        // Every frame's pixels are decoded and counted: a sprite's frames may
        // claim boxes far larger than their bytes, as no painting's do.
        qint64 area = 0;
        // Claimed sizes are summed in 64 bits before anything is decoded. The limit is 4 × 12 ×
        // 136 × 384 = 2,506,752 pixels.
        for (const SpriteFrame& frame : result.frames)
            area += qint64(frame.width) * frame.height;
        if (area > largestSpriteArea)
            throw PictureError(QStringLiteral("The object's sprite \"%1\" (SPR2 #%2) holds %3 frames of %4 pixels in "
                                              "all, far more than a painting's sprite: it is not painted.")
                                   .arg(sprite.label)
                                   .arg(sprite.id)
                                   .arg(result.frames.size())
                                   .arg(area));
        for (SpriteFrame& frame : result.frames)
            frame.decode();

        // Every frame of the sprite shares the palette: all of them are
        // counted, the painted pixels free to take new colours, the rest kept.
        for (size_t index = 0; index < result.frames.size(); ++index) {
            const SpriteFrame& stored = result.frames[index];
            const auto paintedPicture = painted.find({spriteIndex, index});
            PalettePixels pixels;
            pixels.size = QSize(stored.width, stored.height);
            for (int row = 0; row < stored.height; ++row) {
                for (int column = 0; column < stored.width; ++column) {
                    const int pixel = row * stored.width + column;
                    const QRgb before = paletteColour(oldPalette, stored.colours[size_t(pixel)]);
                    if (!stored.shows(pixel)) {
                        pixels.colours.push_back(before);
                        pixels.roles.push_back(PixelRole::Unused);
                        continue;
                    }
                    QRgb after = before;
                    const QPoint place(stored.x + column, stored.y + row);
                    // The painted picture uses the zoom's whole-frame coordinates, the same as
                    // drawnFrame, so each stored pixel is found at its frame's offset. Pixels
                    // outside the picture keep their old colour.
                    if (paintedPicture != painted.end() && paintedPicture->second.rect().contains(place))
                        after = paintedPicture->second.pixel(place) | 0xFF000000u;
                    pixels.colours.push_back(after);
                    // A painted pixel that keeps its old colour counts as Kept, the same as the
                    // pixels of unpainted frames.
                    pixels.roles.push_back(after == before ? PixelRole::Kept : PixelRole::Free);
                }
            }
            work.pictures.push_back(std::move(pixels));
        }
        // The first frame's transparent index, with its old colour, is pinned for the whole
        // sprite.
        work.rules.pinnedIndex = result.frames.front().transparentIndex;
        work.rules.pinnedColour = paletteColour(oldPalette, work.rules.pinnedIndex);
        works.push_back(std::move(work));
    }
    // Errors are caught and stored because an exception on another core would not reach this
    // thread. They are thrown below in sprite order.
    const auto choose = [&works](int index) {
        SpriteWork& work = works[size_t(index)];
        try {
            work.chosen = PaletteChoice::choose(work.pictures, work.rules);
        } catch (const PictureError& error) {
            work.failure = error;
        }
    };
    // With fewer than two works, or when runSideBySide returns false, each palette is chosen here
    // in turn.
    if (works.size() < 2 || !Cores::runSideBySide(int(works.size()), choose))
        for (int index = 0; index < int(works.size()); ++index)
            choose(index);

    for (SpriteWork& work : works) {
        // The first failing sprite throws before anything is written, so m_painted keeps its
        // earlier bytes.
        if (work.failure)
            throw *work.failure;
        const size_t spriteIndex = work.spriteIndex;
        const ObjectFile::Sprite& sprite = m_object.sprites()[spriteIndex];
        const std::vector<QRgb>& oldPalette = work.oldPalette;
        Spr2Sprite& result = work.result;
        const PaletteRules& rules = work.rules;
        const ChosenPalette& chosen = work.chosen;

        for (size_t index = 0; index < result.frames.size(); ++index) {
            SpriteFrame& stored = result.frames[index];
            for (size_t pixel = 0; pixel < stored.pixels.size(); ++pixel) {
                // Empty pixels keep their stored colours untouched.
                if (stored.pixels[pixel] == SpriteFrame::Pixel::Empty)
                    continue;
                // chosen.indices runs by frame, then by pixel in the same row-major order the
                // pictures were built in above.
                if (stored.shows(int(pixel)))
                    stored.colours[pixel] = chosen.indices[index][pixel];
                else if (stored.colours[pixel] != rules.pinnedIndex)
                    // Stored but never shown: its colour is the nearest to what it was.
                    stored.colours[pixel] =
                        quint8(nearestIndex(chosen.colours, paletteColour(oldPalette, stored.colours[pixel])));
            }
            stored.unchanged = false;
        }
        object.replaceSprite(sprite.id, result, chosen.colours);

        // The sprite is fetched again from the copy, so the shown images are drawn from what will
        // be written.
        const ObjectFile::Sprite* now = object.sprite(sprite.id);
        for (const auto& [frame, picture] : painted) {
            if (frame.sprite != spriteIndex)
                continue;
            // Each image is drawn at its painted picture's size, with the new palette.
            shown[frame] = drawnFrame(now->sprite.frames[frame.frame], chosen.colours, picture.size());
        }
    }
    try {
        // A write failure becomes PictureError and leaves m_painted as it was.
        m_painted = object.write();
    } catch (const ObjectFileError& error) {
        throw PictureError(error.reason());
    }
    return shown;
}

QString ObjectPainting::save(const QString& fileName) const
{
    QString backup;
    // Only a loose file saved over itself counts; an archive member is saved beside the archive
    // and never overwrites it.
    const bool overOriginal = m_member.isEmpty() && QFileInfo(fileName).absoluteFilePath() == QFileInfo(m_fileName).absoluteFilePath();
    if (overOriginal) {
        const QString name = fileName + QStringLiteral(".bak");
        // A backup is made only when no .bak is there, so the first original stays the backup
        // across saves. exists is false for a symbolic link whose target is gone, and isSymLink
        // catches that case. An empty string is returned when no backup was made.
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink()) {
            FileSave original(name, m_bytes);
            // The backup is committed before the original is overwritten.
            original.commit();
            backup = name;
        }
    }
    FileSave save(fileName, m_painted);
    save.commit();
    return backup;
}
