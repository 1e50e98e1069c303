/*
 * Names, locates and reads the images built into the program for each painting template. Every
 * name goes through resourcePath onto the Qt resource tree under :/assets/, and every read goes
 * through builtInBytes. A missing or unreadable file therefore ends the program with qFatal
 * instead of returning an empty image. Records marked ownObject never read the resources for their
 * source or sprites.
 */
#include "painting/TemplateImages.h"

#include "imaging/bmp/IconFile.h"
#include "imaging/bmp/PlainBmpReader.h"
#include "painting/SpriteKey.h"

#include <QFile>
#include <QPixmap>

namespace TemplateImages {

namespace {

QByteArray builtInBytes(const QString& fileName)
{
    QFile file(resourcePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The built-in image %s is missing from the program.", qPrintable(fileName));
    return file.readAll();
}

QList<QImage> windowIconImages()
{
    const QList<QImage> images = readIconImages(builtInBytes(windowIconName()));
    if (images.isEmpty())
        qFatal("The built-in image %s cannot be read.", qPrintable(windowIconName()));
    return images;
}

} // namespace

QString sourceImageName(const PaintingTemplate& record)
{
    return QStringLiteral("%1-source.bmp").arg(QLatin1String(record.assetName));
}

QString spriteName(const PaintingTemplate& record, int destinationIndex, Zoom zoom)
{
    // Large sprites carry no zoom word, so Mondrian's second destination, index 1, is
    // mondrian-sprite-2.bmp at Large and mondrian-sprite-2-small.bmp at Small.
    const QString zoomed = zoom == Zoom::Large ? QString() : QLatin1Char('-') + zoomWord(zoom);
    return QStringLiteral("%1-sprite-%2%3.bmp")
        .arg(QLatin1String(record.assetName))
        .arg(destinationIndex + 1)
        .arg(zoomed);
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
    const QImage image = readPlainBmp(builtInBytes(fileName));
    if (image.isNull())
        qFatal("The built-in image %s cannot be read.", qPrintable(fileName));
    // Converted to 32-bit RGB so callers get one pixel format whatever the BMP's depth.
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage sourceImage(const PaintingTemplate& record)
{
    if (record.ownObject) {
        // A player's object has no painting of its own until a photo is opened.
        QImage blank(record.SourceBoxes.front().Width, record.SourceBoxes.front().Height,
                     QImage::Format_RGB32);
        // Filled because a new QImage's pixels are not initialized; light grey, 224 in each
        // channel.
        blank.fill(qRgb(224, 224, 224));
        return blank;
    }
    return load(sourceImageName(record));
}

QImage sprite(const PaintingTemplate& record, int destinationIndex, Zoom zoom)
{
    if (record.ownObject) {
        // Nothing but the key colour until the player's own sprite is opened.
        return SpriteKey::emptySprite(zoom);
    }
    return load(spriteName(record, destinationIndex, zoom));
}

QImage thumbnail(const PaintingTemplate& record)
{
    return load(thumbnailName(record));
}

QImage windowIconImage()
{
    // The icon file is read and decoded again on every call, and the first 32 by 32 picture is
    // returned.
    for (const QImage& image : windowIconImages())
        if (image.size() == QSize(32, 32))
            return image;
    qFatal("The built-in image %s has no 32 by 32 picture.", qPrintable(windowIconName()));
}

QIcon windowIcon()
{
    QIcon icon;
    for (const QImage& image : windowIconImages())
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

} // namespace TemplateImages
