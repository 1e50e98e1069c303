#include "painting/PaintingSession.h"

#include "painting/SpriteLikeness.h"
#include "painting/ZoomRenderer.h"

#include "imaging/FileGuard.h"
#include "imaging/PictureFiles.h"
#include "imaging/PictureSaves.h"
#include "imaging/bmp/BmpStructure.h"
#include "painting/TemplateImages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cmath>
#include <optional>

PaintingSession::PaintingSession(const PaintingTemplate& record) : m_record(record)
{
    const QImage defaultImage = TemplateImages::sourceImage(record);
    for (const SourceBox& box : record.SourceBoxes) {
        Source source;
        source.box = PictureImage(QSize(box.Width, box.Height), defaultImage, sourceBackColour);
        source.picture = defaultImage;
        source.fullSize = defaultImage.size();
        m_sources.push_back(source);
    }
    m_sprites.resize(record.DestinationBoxes.size());
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d)
        for (const Zoom zoom : allZooms)
            useBuiltInSprite(d, zoom);
}

int PaintingSession::sourceIndex(const QString& boxName) const
{
    for (int i = 0; i < int(m_record.SourceBoxes.size()); ++i)
        if (boxName == QLatin1String(m_record.SourceBoxes[i].BoxName))
            return i;
    return -1;
}

const PictureImage& PaintingSession::source(const QString& boxName) const
{
    const int index = sourceIndex(boxName);
    Q_ASSERT_X(index >= 0, "PaintingSession::source", "no such source box");
    return m_sources[index].box;
}

namespace {

// A picture of this size made no larger than the closest crop can show.
QSize keptSize(QSize size)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels <= PaintingSession::cropPixels)
        return size;
    const double scale = std::sqrt(double(PaintingSession::cropPixels) / double(pixels));
    return {std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale))};
}

} // namespace

// A picture far larger than the closest crop can show is kept no larger: a
// pasted screenshot of a huge photo, or a file decoded whole.
QImage PaintingSession::withinCropPixels(const QImage& picture)
{
    const QSize kept = keptSize(picture.size());
    if (kept == picture.size())
        return picture;
    return picture.scaled(kept, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QSize PaintingSession::Source::cropSize() const
{
    return keptSize(fullSize.isEmpty() ? picture.size() : fullSize);
}

// The picture as opened shows every zoom up to its own pixel for pixel; a closer
// one comes from the finer picture once there is one. Never the finer picture
// where the first will do: a crop then looks the same whether or not a closer
// zoom was ever asked for.
const PicturePyramid& PaintingSession::Source::cropFrom(QSize shown) const
{
    if (finerPicture.isNull() || crop.zoom <= CropFraming::maxZoom(cropPicture.size(), shown))
        return cropPicture;
    return finerPicture;
}

QSize PaintingSession::croppedPictureSize(int sourceIndex) const
{
    const Source& source = m_sources[sourceIndex];
    return source.finerPicture.isNull() ? source.cropPicture.size() : source.finerPicture.size();
}

// Shows a newly opened or newly fitted picture in its box: stretched, or
// cropped, from the centre for a picture just opened.
void PaintingSession::fitPicture(int sourceIndex)
{
    Source& source = m_sources[sourceIndex];
    if (source.fit == Fit::Crop) {
        // Halved copies go no smaller than the box: none is ever shown smaller.
        if (source.cropPicture.isNull())
            source.cropPicture = PicturePyramid(source.picture, source.box.clientSize());
        source.crop = {};
        showCrop(sourceIndex);
    } else {
        source.box.PaintPicture(source.picture);
    }
}

void PaintingSession::showCrop(int sourceIndex)
{
    Source& source = m_sources[sourceIndex];
    const QSize box = source.box.clientSize();
    source.crop = source.crop.limited(source.cropSize(), box);
    source.box.PaintPicture(source.crop.render(source.cropFrom(box), box));
}

QSize PaintingSession::finerPictureWanted(int sourceIndex) const
{
    const Source& source = m_sources[sourceIndex];
    if (source.fit != Fit::Crop || source.file.isEmpty() || source.cropPicture.isNull() ||
        !source.finerPicture.isNull())
        return {};
    const QSize wanted = source.cropSize();
    const QSize kept = source.cropPicture.size();
    if ((kept.width() >= wanted.width() && kept.height() >= wanted.height()) ||
        source.crop.zoom <= CropFraming::maxZoom(kept, source.box.clientSize()))
        return {};
    return wanted;
}

void PaintingSession::refinePicture(int sourceIndex, const QImage& finer)
{
    Source& source = m_sources[sourceIndex];
    if (finer.isNull())
        throw PictureError(QStringLiteral("There is no picture to open."));
    source.finerPicture =
        PicturePyramid(withinCropPixels(finer.convertToFormat(
                           finer.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32)),
                       source.box.clientSize());
    if (source.fit != Fit::Crop)
        return;
    const QImage before = source.box.Image();
    showCrop(sourceIndex);
    if (source.box.Image() == before)
        return;
    sourceChanged(sourceIndex);
    paintAgainIfPainted();
}

void PaintingSession::refineCrop(int sourceIndex)
{
    if (const QSize wanted = finerPictureWanted(sourceIndex); wanted.isValid())
        refinePicture(sourceIndex, m_sources[sourceIndex].file.decode(wanted).image);
}

void PaintingSession::paintAgainIfPainted()
{
    if (m_painted)
        runPlacements();
}

// A painting is made from its source boxes: once one of them changes, what was
// saved of each destination box it is painted onto is out of step, even before
// the painting is created again.
void PaintingSession::sourceChanged(int sourceIndex)
{
    const QLatin1String box(m_record.SourceBoxes[sourceIndex].BoxName);
    for (const SkewPlacement& p : m_record.Placements)
        if (box == QLatin1String(p.Source))
            for (const Zoom zoom : allZooms)
                sprite(m_record.destinationIndex(p.Destination), zoom).sourceChangedSinceSaved = true;
}

void PaintingSession::openImage(int sourceIndex, const QString& fileName)
{
    // Read first: a picture that cannot be read leaves the box as it was.
    const PictureFile file = PictureFile::read(fileName);
    const ShownPicture shown = file.decode(wantedSize(sourceIndex));
    openPicture(sourceIndex, shown.image, fileName, file, shown.fullSize);
    refineCrop(sourceIndex);
}

void PaintingSession::previewPicture(int sourceIndex, const QImage& preview)
{
    Source& source = m_sources[sourceIndex];
    if (preview.isNull())
        return;
    const QSize box = source.box.clientSize();
    source.box.PaintPicture(source.fit == Fit::Crop ? CropFraming().render(preview, box) : preview);
}

void PaintingSession::endPreview(int sourceIndex)
{
    Source& source = m_sources[sourceIndex];
    if (source.fit == Fit::Crop && !source.cropPicture.isNull())
        showCrop(sourceIndex);
    else
        source.box.PaintPicture(source.picture);
}

void PaintingSession::openPicture(int sourceIndex, const QImage& picture, const QString& fileName,
                                  const PictureFile& file, QSize fullSize)
{
    if (picture.isNull())
        throw PictureError(QStringLiteral("There is no picture to open."));
    Source& source = m_sources[sourceIndex];
    source.fileName = fileName;
    source.file = file;
    source.fullSize = fullSize.isValid() ? fullSize : picture.size();
    source.picture = withinCropPixels(
        picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32));
    source.cropPicture = PicturePyramid();
    source.finerPicture = PicturePyramid();
    fitPicture(sourceIndex);
    sourceChanged(sourceIndex);
    paintAgainIfPainted();
}

void PaintingSession::setFit(int sourceIndex, Fit fit)
{
    Source& source = m_sources[sourceIndex];
    if (source.fit == fit)
        return;
    source.fit = fit;
    fitPicture(sourceIndex);
    sourceChanged(sourceIndex);
    paintAgainIfPainted();
}

void PaintingSession::setCrop(int sourceIndex, const CropFraming& crop)
{
    Source& source = m_sources[sourceIndex];
    if (source.fit != Fit::Crop)
        return;
    const CropFraming before = source.crop;
    source.crop = crop;
    showCrop(sourceIndex);
    // A drag against the edge of the picture moves nothing.
    if (source.crop == before)
        return;
    sourceChanged(sourceIndex);
    paintAgainIfPainted();
}

void PaintingSession::dragCrop(int sourceIndex, QPointF boxPixels)
{
    const Source& source = m_sources[sourceIndex];
    setCrop(sourceIndex, source.crop.dragged(source.cropSize(), source.box.clientSize(), boxPixels));
}

void PaintingSession::zoomCrop(int sourceIndex, double factor)
{
    const Source& source = m_sources[sourceIndex];
    setCrop(sourceIndex, source.crop.zoomedBy(source.cropSize(), source.box.clientSize(), factor));
}

void PaintingSession::zoomCrop(int sourceIndex, double factor, QPointF about)
{
    const Source& source = m_sources[sourceIndex];
    setCrop(sourceIndex, source.crop.zoomedBy(source.cropSize(), source.box.clientSize(), factor, about));
}

std::vector<Zoom> PaintingSession::paintedZooms() const
{
    if (m_everyZoom)
        return {allZooms.begin(), allZooms.end()};
    return {Zoom::Large};
}

PictureImage PaintingSession::sourceAtZoom(int sourceIndex, Zoom zoom) const
{
    const Source& source = m_sources[sourceIndex];
    if (zoom == Zoom::Large)
        return source.box;
    const QSize box = atZoom(source.box.clientSize(), zoom);
    PictureImage smaller(box, QImage(), sourceBackColour);
    // Made from the photo as the large box is, at this size at once.
    if (source.fit == Fit::Crop && !source.cropPicture.isNull())
        smaller.PaintPicture(source.crop.render(source.cropFrom(box), box));
    else
        smaller.PaintPicture(source.picture);
    return smaller;
}

void PaintingSession::runPlacements()
{
    for (const Zoom zoom : paintedZooms())
        for (int i = 0; i < int(m_sources.size()); ++i) {
            const PictureImage source = sourceAtZoom(i, zoom);
            const QLatin1String box(m_record.SourceBoxes[i].BoxName);
            const QSize largeBox = m_sources[i].box.clientSize();
            for (const SkewPlacement& p : m_record.Placements) {
                if (box != QLatin1String(p.Source))
                    continue;
                const int d = m_record.destinationIndex(p.Destination);
                ZoomRenderer::paint(source, largeBox, sprite(d, zoom).box, p, zoom, sprite(d, zoom).shift);
            }
        }
}

void PaintingSession::setPaintsEveryZoom(bool on)
{
    if (m_everyZoom == on)
        return;
    m_everyZoom = on;
    // The smaller zooms show their sprites alone, or what is painted.
    for (auto& zooms : m_sprites)
        for (const Zoom zoom : {Zoom::Medium, Zoom::Small})
            zooms[size_t(zoom)].box.Cls();
    paintAgainIfPainted();
}

void PaintingSession::createPainting()
{
    runPlacements();
    m_painted = true;
}

void PaintingSession::clearPainting()
{
    for (auto& zooms : m_sprites)
        for (Sprite& zoomed : zooms)
            zoomed.box.Cls();
    m_painted = false;
}

namespace {

void requireSpriteSize(QSize picture, Zoom zoom)
{
    const QSize size = zoomSpriteSize(zoom);
    if (picture != size)
        throw PictureError(QStringLiteral("The picture is %1 by %2 pixels; a %3sprite is %4 by %5.")
                               .arg(picture.width())
                               .arg(picture.height())
                               .arg(zoom == Zoom::Large ? QString() : zoomWord(zoom) + QLatin1Char(' '))
                               .arg(size.width())
                               .arg(size.height()));
}

} // namespace

QImage PaintingSession::readSprite(const QString& fileName, Zoom zoom)
{
    const std::unique_ptr<QFile> opened = FileGuard::openToRead(fileName);
    if (opened->peek(2) != "BM")
        throw PictureError(QStringLiteral("This is not a BMP file; a sprite is the BMP file that The Sims "
                                          "Transmogrifier exported."));
    const PictureFile file = PictureFile::read(*opened);
    // A sprite has one size at each zoom: a file that says it is another is
    // refused from its header, before its pixels cost any time or memory (a
    // small compressed file may declare a picture of gigabytes).
    if (const QSize declared = bmpDeclaredSize(file.bytes()); declared.isValid())
        requireSpriteSize(declared, zoom);
    const QImage sprite = file.decode().image.convertToFormat(QImage::Format_RGB32);
    requireSpriteSize(sprite.size(), zoom);
    return sprite;
}

bool PaintingSession::looksLikeItsSprite(int destinationIndex, const QImage& sprite) const
{
    // A player's own object has no sprite of the program's to compare with.
    if (m_record.ownObject)
        return true;
    std::vector<QImage> parts;
    for (int d = 0; d < int(m_record.DestinationBoxes.size()); ++d)
        parts.push_back(TemplateImages::sprite(m_record, d));
    return SpriteLikeness::looksLikePart(parts, destinationIndex, sprite);
}

void PaintingSession::useSprite(int destinationIndex, const QString& fileName, const QImage& picture,
                                Zoom zoom)
{
    requireSpriteSize(picture.size(), zoom);
    QPoint shift;
    if (zoom != Zoom::Large) {
        // Where the game put this zoom's object: found against the large sprite
        // it goes with, which must be the player's own.
        const Sprite& large = sprite(destinationIndex, Zoom::Large);
        const std::optional<QPoint> found = ZoomRenderer::findShift(large.box.background(), picture, zoom);
        if (!found)
            throw PictureError(
                QStringLiteral("This %1 sprite does not match the large sprite %2 at any place: it is not "
                               "the same object's.")
                    .arg(zoomWord(zoom),
                         large.own ? QStringLiteral("opened") : QStringLiteral("of this painting")));
        shift = *found;
    }
    // Smaller sprites of another export belong with its own large sprite.
    if (zoom == Zoom::Large)
        for (const Zoom smaller : {Zoom::Medium, Zoom::Small})
            useBuiltInSprite(destinationIndex, smaller);
    Sprite& zoomed = sprite(destinationIndex, zoom);
    zoomed.box = PictureImage(picture.convertToFormat(QImage::Format_RGB32));
    zoomed.own = true;
    zoomed.fileName = fileName;
    zoomed.shift = shift;
    // What was painted onto the old sprite is painted onto the new one; the
    // placements write the same pixels whatever lies beneath.
    paintAgainIfPainted();
}

void PaintingSession::useBuiltInSprite(int destinationIndex, Zoom zoom)
{
    Sprite& zoomed = sprite(destinationIndex, zoom);
    zoomed.box = PictureImage(TemplateImages::sprite(m_record, destinationIndex, zoom));
    zoomed.own = false;
    zoomed.fileName.clear();
    zoomed.shift = {};
}

void PaintingSession::useBuiltInSprite(int destinationIndex)
{
    for (const Zoom zoom : allZooms)
        useBuiltInSprite(destinationIndex, zoom);
    paintAgainIfPainted();
}

bool PaintingSession::ownSprite(int destinationIndex, Zoom zoom) const
{
    return m_sprites[destinationIndex][size_t(zoom)].own;
}

void PaintingSession::savePainting(int destinationIndex, const QString& fileName)
{
    savePaintings({{destinationIndex, fileName}});
}

bool PaintingSession::unsaved(int destinationIndex, Zoom zoom) const
{
    const Sprite& zoomed = m_sprites[destinationIndex][size_t(zoom)];
    return m_painted && (zoom == Zoom::Large || m_everyZoom) &&
           (zoomed.sourceChangedSinceSaved || zoomed.box.Image() != zoomed.saved);
}

bool PaintingSession::unsaved(int destinationIndex) const
{
    for (const Zoom zoom : allZooms)
        if (unsaved(destinationIndex, zoom))
            return true;
    return false;
}

void PaintingSession::markSaved(int destinationIndex)
{
    for (const Zoom zoom : allZooms) {
        Sprite& zoomed = sprite(destinationIndex, zoom);
        zoomed.saved = zoomed.box.Image();
        zoomed.sourceChangedSinceSaved = false;
    }
}

namespace {

// Whether two names are one name in one folder, in the case the file system
// tells apart: a save replaces the name itself, so a folder reached by two paths
// (a link to it) holds one file under both, while a link and the file it leads
// to are two names that each take a sprite of their own.
bool sameFile(const QString& first, const QString& second)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    const Qt::CaseSensitivity caseMatters = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity caseMatters = Qt::CaseSensitive;
#endif
    const auto folder = [](const QFileInfo& file) {
        const QString canonical = QFileInfo(file.absolutePath()).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(file.absolutePath()) : canonical;
    };
    const QFileInfo a(first), b(second);
    return a.fileName().compare(b.fileName(), caseMatters) == 0 &&
           folder(a).compare(folder(b), caseMatters) == 0;
}

} // namespace

void PaintingSession::savePaintings(const QMap<int, QString>& fileNames)
{
    QList<SpriteFile> files;
    for (auto file = fileNames.begin(); file != fileNames.end(); ++file)
        files.append({file.key(), Zoom::Large, file.value()});
    saveSprites(files);
}

void PaintingSession::saveSprites(const QList<SpriteFile>& files)
{
    // A second sprite would be written over the first, and both said saved.
    for (qsizetype i = 0; i < files.size(); ++i)
        for (qsizetype j = 0; j < i; ++j)
            if (sameFile(files[i].fileName, files[j].fileName))
                throw PictureError(QStringLiteral("Two sprites of the painting would go into this one file, "
                                                  "the second over the first: each needs a file of its own, "
                                                  "as the names proposed for them are."))
                    .concerning(files[i].fileName);
    PictureSaves saves;
    for (const SpriteFile& file : files)
        saves.write(destination(file.destination, file.zoom).Image(), file.fileName);
    saves.commit();
    for (const SpriteFile& file : files) {
        Sprite& zoomed = sprite(file.destination, file.zoom);
        zoomed.saved = zoomed.box.Image();
        zoomed.sourceChangedSinceSaved = false;
    }
}
