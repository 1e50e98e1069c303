#include "painting/PaintingSession.h"

#include "painting/SkewRenderer.h"
#include "painting/SpriteLikeness.h"

#include "imaging/ImageFiles.h"
#include "imaging/PictureSaves.h"
#include "painting/TemplateImages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cmath>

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
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d) {
        m_destinations.emplace_back(TemplateImages::sprite(record, d));
        m_ownSprites.push_back(false);
        m_saved.emplace_back();
        m_sourceChangedSinceSaved.push_back(false);
    }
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

// A picture far larger than the closest crop can show is kept no larger: a
// pasted screenshot of a huge photo, or a file decoded whole.
QImage PaintingSession::withinCropPixels(const QImage& picture)
{
    const qint64 pixels = qint64(picture.width()) * picture.height();
    if (pixels <= cropPixels)
        return picture;
    const double scale = std::sqrt(double(cropPixels) / double(pixels));
    const QSize kept(std::max(1, int(picture.width() * scale)), std::max(1, int(picture.height() * scale)));
    return picture.scaled(kept, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
    source.crop = source.crop.limited(source.cropPicture.size(), source.box.clientSize());
    source.box.PaintPicture(source.crop.render(source.cropPicture, source.box.clientSize()));
}

QSize PaintingSession::finerPictureWanted(int sourceIndex) const
{
    const Source& source = m_sources[sourceIndex];
    if (source.fit != Fit::Crop || source.file.isEmpty() || source.fullSize.isEmpty())
        return {};
    const qint64 pixels = qint64(source.fullSize.width()) * source.fullSize.height();
    const double scale = pixels > cropPixels ? std::sqrt(double(cropPixels) / double(pixels)) : 1.0;
    const QSize wanted(std::max(1, int(source.fullSize.width() * scale)),
                       std::max(1, int(source.fullSize.height() * scale)));
    const QSize kept = source.cropPicture.isNull() ? source.picture.size() : source.cropPicture.size();
    if (kept.width() >= wanted.width() && kept.height() >= wanted.height())
        return {};
    return wanted;
}

void PaintingSession::refinePicture(int sourceIndex, const QImage& finer)
{
    Source& source = m_sources[sourceIndex];
    if (finer.isNull())
        throw PictureError(QStringLiteral("There is no picture to open."));
    source.cropPicture =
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
            m_sourceChangedSinceSaved[m_record.destinationIndex(p.Destination)] = true;
}

void PaintingSession::openImage(int sourceIndex, const QString& fileName)
{
    // Read first: a picture that cannot be read leaves the box as it was.
    const PictureFile file = PictureFile::read(fileName);
    const ShownPicture shown = file.decode(wantedSize(sourceIndex));
    openPicture(sourceIndex, shown.image, fileName, file, shown.fullSize);
    refineCrop(sourceIndex);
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
    setCrop(sourceIndex, source.crop.dragged(source.cropPicture.size(), source.box.clientSize(), boxPixels));
}

void PaintingSession::zoomCrop(int sourceIndex, double factor)
{
    const Source& source = m_sources[sourceIndex];
    setCrop(sourceIndex, source.crop.zoomedBy(source.cropPicture.size(), source.box.clientSize(), factor));
}

void PaintingSession::runPlacements()
{
    for (const SkewPlacement& p : m_record.Placements)
        SkewPicBox(source(QLatin1String(p.Source)), m_destinations[m_record.destinationIndex(p.Destination)],
                   p.SkewAngle, p.SourceX, p.SourceY, p.SourceWidth, p.SourceHeight, p.DestinationX,
                   p.DestinationY);
}

void PaintingSession::createPainting()
{
    runPlacements();
    m_painted = true;
}

void PaintingSession::clearPainting()
{
    for (PictureImage& destination : m_destinations)
        destination.Cls();
    m_painted = false;
}

QImage PaintingSession::readSprite(const QString& fileName)
{
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly) && file.peek(2) != "BM")
        throw PictureError(QStringLiteral("This is not a BMP file; a sprite is the BMP file that The Sims "
                                          "Transmogrifier exported."));
    const QImage sprite = LoadPicture(fileName).convertToFormat(QImage::Format_RGB32);
    if (sprite.size() != spriteSize)
        throw PictureError(QStringLiteral("The picture is %1 by %2 pixels; a sprite is %3 by %4.")
                               .arg(sprite.width())
                               .arg(sprite.height())
                               .arg(spriteSize.width())
                               .arg(spriteSize.height()));
    return sprite;
}

void PaintingSession::openSprite(int destinationIndex, const QString& fileName)
{
    useSprite(destinationIndex, readSprite(fileName));
}

bool PaintingSession::looksLikeItsSprite(int destinationIndex, const QImage& sprite) const
{
    return SpriteLikeness::looksAlike(TemplateImages::sprite(m_record, destinationIndex), sprite);
}

void PaintingSession::useSprite(int destinationIndex, const QImage& sprite)
{
    m_destinations[destinationIndex] = PictureImage(sprite.convertToFormat(QImage::Format_RGB32));
    m_ownSprites[destinationIndex] = true;
    // What was painted onto the old sprite is painted onto the new one; the
    // placements write the same pixels whatever lies beneath.
    paintAgainIfPainted();
}

void PaintingSession::useBuiltInSprite(int destinationIndex)
{
    m_destinations[destinationIndex] = PictureImage(TemplateImages::sprite(m_record, destinationIndex));
    m_ownSprites[destinationIndex] = false;
    paintAgainIfPainted();
}

bool PaintingSession::ownSprite(int destinationIndex) const
{
    return m_ownSprites[destinationIndex];
}

void PaintingSession::savePainting(int destinationIndex, const QString& fileName)
{
    savePaintings({{destinationIndex, fileName}});
}

bool PaintingSession::unsaved(int destinationIndex) const
{
    return m_painted && (m_sourceChangedSinceSaved[destinationIndex] ||
                         m_destinations[destinationIndex].Image() != m_saved[destinationIndex]);
}

namespace {

// Whether two names lead to one file: the same path once made absolute and
// clean, in the case the file system tells apart, or one file reached by two
// paths (a link).
bool sameFile(const QString& first, const QString& second)
{
    const QFileInfo a(first), b(second);
    if (a.exists() && b.exists())
        return a.canonicalFilePath() == b.canonicalFilePath();
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    const Qt::CaseSensitivity caseMatters = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity caseMatters = Qt::CaseSensitive;
#endif
    return QDir::cleanPath(a.absoluteFilePath())
               .compare(QDir::cleanPath(b.absoluteFilePath()), caseMatters) == 0;
}

} // namespace

void PaintingSession::savePaintings(const QMap<int, QString>& fileNames)
{
    // The second sprite would be written over the first, and both said saved.
    const QStringList names = fileNames.values();
    for (qsizetype i = 0; i < names.size(); ++i)
        for (qsizetype j = 0; j < i; ++j)
            if (sameFile(names[i], names[j]))
                throw PictureError(QStringLiteral("Both sprites of the painting would go into this one file, "
                                                  "the second over the first: each needs a file of its own, "
                                                  "as the names proposed for them are."))
                    .concerning(names[i]);
    PictureSaves saves;
    for (auto file = fileNames.begin(); file != fileNames.end(); ++file)
        saves.write(m_destinations[file.key()].Image(), file.value());
    saves.commit();
    for (const int d : fileNames.keys()) {
        m_saved[d] = m_destinations[d].Image();
        m_sourceChangedSinceSaved[d] = false;
    }
}
