#include "imaging/PictureFiles.h"

#include "imaging/PictureFile.h"
#include "imaging/PictureLoader.h"
#include "imaging/PictureSaves.h"
#include "imaging/colour/ColourProfile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace {

// The picture turned as an EXIF orientation says it must be shown: 2 to 4 mirror
// or turn it half round, 5 to 8 turn it a quarter and so swap its sides.
QImage oriented(const QImage& image, int orientation)
{
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.mirrored(true, true);
    case 4:
        return image.mirrored(false, true);
    case 5:
    case 6:
    case 7:
    case 8:
        break;
    default:
        return image;
    }
    const int width = image.width();
    const int height = image.height();
    QImage turned(height, width, image.format());
    for (int y = 0; y < width; ++y) {
        auto* line = reinterpret_cast<QRgb*>(turned.scanLine(y));
        for (int x = 0; x < height; ++x) {
            // Which stored pixel shows at (x, y).
            const QPoint from = orientation == 5   ? QPoint(y, x)
                                : orientation == 6 ? QPoint(y, height - 1 - x)
                                : orientation == 7 ? QPoint(width - 1 - y, height - 1 - x)
                                                   : QPoint(width - 1 - y, x);
            line[x] = reinterpret_cast<const QRgb*>(image.constScanLine(from.y()))[from.x()];
        }
    }
    return turned;
}

} // namespace

QImage LoadPicture(const QString& fileName, QSize atLeast)
{
    return PictureFile::read(fileName).decode(atLeast).image;
}

QImage decodePicture(QByteArrayView bytes, QSize atLeast)
{
    return decodeShownPicture(bytes, atLeast).image;
}

namespace {

// Either of a loader's decodes, checked first and shown the same way.
ShownPicture shownPicture(QByteArrayView bytes, QSize atLeast, bool preview)
{
    if (bytes.isEmpty())
        throw PictureError::emptyFile();
    const PictureLoader* loader = &pictureLoaderOrRefuse(bytes);
    const PictureInput input{bytes};
    if (preview && !loader->preview)
        return {};
    // A file cut short, or one declaring a size too large to hold, is told as
    // such before anything is decoded.
    loader->check(input);
    const DecodedPicture picture = preview ? loader->preview(input, atLeast) : loader->decode(input, atLeast);
    if (picture.image.isNull())
        return {};
    // Every picture is shown in sRGB, the right way round, whatever its format.
    ShownPicture shown;
    shown.image = oriented(toSrgb(picture), picture.orientation);
    // The full size the way the picture is shown: a reader may give it as
    // stored or as turned.
    shown.fullSize = picture.storedSize.isValid() ? picture.storedSize : shown.image.size();
    if ((shown.fullSize.width() > shown.fullSize.height()) != (shown.image.width() > shown.image.height()) &&
        shown.image.width() != shown.image.height())
        shown.fullSize.transpose();
    return shown;
}

} // namespace

ShownPicture decodeShownPicture(QByteArrayView bytes, QSize atLeast)
{
    return shownPicture(bytes, atLeast, false);
}

ShownPicture decodeShownPreview(QByteArrayView bytes, QSize atLeast)
{
    return shownPicture(bytes, atLeast, true);
}

QImage decodeKnownFormat(const QByteArray& bytes, const char* format)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

void SavePicture(const QImage& image, const QString& fileName)
{
    PictureSaves saves;
    saves.write(image, fileName);
    saves.commit();
}
