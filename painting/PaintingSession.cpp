#include "PaintingSession.h"

#include "SkewRenderer.h"

#include "platform/ImageFiles.h"
#include "templates/TemplateImages.h"

#include <QFile>

PaintingSession::PaintingSession(const PaintingTemplate& record) : m_record(record)
{
    const QImage defaultImage = TemplateImages::sourceImage(record);
    for (const SourceBox& box : record.SourceBoxes)
        m_sources.emplace_back(QSize(box.Width, box.Height), defaultImage, sourceBackColour);
    for (int d = 0; d < int(record.DestinationBoxes.size()); ++d)
        m_destinations.emplace_back(TemplateImages::sprite(record, d));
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
    return m_sources[index];
}

void PaintingSession::openImage(int sourceIndex, const QString& fileName)
{
    // Read first: a picture that cannot be read leaves the box as it was.
    placePicture(sourceIndex, readPicture(sourceIndex, fileName));
}

QImage PaintingSession::readPicture(int sourceIndex, const QString& fileName) const
{
    return LoadPicture(fileName, m_sources[sourceIndex].clientSize());
}

void PaintingSession::placePicture(int sourceIndex, const QImage& picture)
{
    m_sources[sourceIndex].PaintPicture(picture);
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
    m_destinations[destinationIndex] = PictureImage(readSprite(fileName));
    // What was painted onto the old sprite is painted onto the new one; the
    // placements write the same pixels whatever lies beneath.
    if (m_painted)
        runPlacements();
}

void PaintingSession::savePainting(int destinationIndex, const QString& fileName) const
{
    SavePicture(m_destinations[destinationIndex].Image(), fileName);
}
