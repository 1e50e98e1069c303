/*
 * Derives the file names of a template's built-in images from its asset name, and loads them from
 * the embedded resources converted to Format_RGB32.
 */
#include "TemplateImages.h"

#include "platform/ImageFiles.h"

namespace TemplateImages {

QString sourceImageName(const PaintingTemplate& record)
{
    return QStringLiteral("%1-source.bmp").arg(QLatin1String(record.assetName));
}

QString spriteName(const PaintingTemplate& record, int destinationIndex)
{
    // Destination index 0 gives the name ending in -sprite-1.bmp.
    return QStringLiteral("%1-sprite-%2.bmp").arg(QLatin1String(record.assetName)).arg(destinationIndex + 1);
}

QString thumbnailName(const PaintingTemplate& record)
{
    return QStringLiteral("%1-thumbnail.bmp").arg(QLatin1String(record.assetName));
}

QString windowIconName()
{
    return QStringLiteral("window-icon.ico");
}

QString resourcePath(const QString& fileName)
{
    return QStringLiteral(":/assets/") + fileName;
}

QImage load(const QString& fileName)
{
    return LoadPicture(resourcePath(fileName)).convertToFormat(QImage::Format_RGB32);
}

} // namespace TemplateImages
