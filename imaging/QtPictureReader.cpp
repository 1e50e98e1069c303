#include "imaging/QtPictureReader.h"

#include "imaging/BoxShrink.h"
#include "imaging/PictureError.h"
#include "imaging/PictureLimits.h"

#include <QBuffer>
#include <QImageReader>

namespace QtPictureReader {

void requirePlugin(const Format& format)
{
    if (format.package && !QImageReader::supportedImageFormats().contains(format.qtName))
        throw PictureError(
            QStringLiteral("This is a %1 picture, and this computer lacks the part of Qt that reads "
                           "%1 pictures: install the package %2.")
                .arg(QLatin1String(format.userName), QLatin1String(format.package)));
}

DecodedPicture read(const PictureInput& input, const Format& format, QSize atLeast, QSize declaredBeyond)
{
    requirePlugin(format);
    QByteArray data = QByteArray::fromRawData(input.bytes.data(), input.bytes.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format.qtName);
    reader.setAutoDetectImageFormat(false); // the format is known: no other plugin is asked
    reader.setAutoTransform(true);          // a TIFF's own orientation
    // A second line of defence behind the size checks below, in whole MiB. It
    // must let through any picture they let through, at the deepest pixels Qt
    // decodes into: 16-bit PNG and TIFF take 8 bytes a pixel, float TIFF 16.
    constexpr qint64 deepestPixelBytes = 16;
    reader.setAllocationLimit(int(PictureLimits::maxDecodedPixels * deepestPixelBytes / (1024 * 1024)) + 1);

    // A BMP stored top-down declares a negative height.
    const QSize stored = reader.size();
    const QSize declared = QSize(stored.width(), qAbs(stored.height())).expandedTo(declaredBeyond);
    if (declared.isEmpty())
        throw PictureError(QStringLiteral(
            "The picture cannot be read: its header is damaged or of a kind this program does not know."));
    if (PictureLimits::exceeds(declared, PictureLimits::maxDecodedPixels))
        throw PictureError::tooLarge(declared, PictureLimits::maxDecodedPixels);

    DecodedPicture picture;
    picture.storedSize = declared;
    if (format.ownReader)
        picture.image = format.ownReader(input.bytes);
    if (picture.image.isNull() && (!reader.read(&picture.image) || picture.image.isNull()))
        throw PictureError::damagedOrIncomplete(reader.errorString());
    // Qt decodes these formats whole; what follows (the colour conversion, the
    // stretch into the box) need not go over every pixel of a large photo.
    picture.image = shrinkByBoxes(picture.image, coverFactor(picture.image.size(), atLeast));
    if (format.profile)
        picture.iccProfile = format.profile(input.bytes);
    return picture;
}

} // namespace QtPictureReader
