#include "imaging/ImageFiles.h"

#include "imaging/BoxShrink.h"
#include "imaging/PictureFormat.h"
#include "imaging/bmp/Bmp16Reader.h"
#include "imaging/bmp/BmpStructure.h"
#include "imaging/bmp/BmpWriter.h"
#include "imaging/colour/ColourProfile.h"
#include "imaging/colour/EmbeddedProfiles.h"
#include "imaging/gif/GifStructure.h"
#include "imaging/heif/HeifReader.h"
#include "imaging/jpeg/JpegReader.h"
#include "imaging/png/PngRowReader.h"
#include "imaging/tiff/TiffStructure.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStorageInfo>

namespace {

bool tooMany(QSize size, qint64 limit)
{
    return qint64(size.width()) * size.height() > limit;
}

// The file's bytes, mapped rather than copied where the system allows.
class FileBytes
{
public:
    explicit FileBytes(const QString& fileName) : m_file(fileName)
    {
        const QFileInfo info(fileName);
        if (!info.exists())
            throw PictureError(QStringLiteral("The file does not exist."));
        if (info.isDir())
            throw PictureError(QStringLiteral("This is a folder, not a picture."));
        // A named pipe, a socket or a device such as /dev/zero would block the
        // program or never end: only plain files are opened.
        if (!info.isFile())
            throw PictureError(QStringLiteral("This is not a file but a device, a pipe or a socket."));
        if (!m_file.open(QIODevice::ReadOnly))
            throw PictureError(QStringLiteral("The file cannot be read: %1.").arg(m_file.errorString()));
        if (m_file.size() == 0)
            throw PictureError::emptyFile();
        if (const uchar* mapped = m_file.map(0, m_file.size())) {
            m_bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), m_file.size());
            m_mapped = true;
        } else {
            m_bytes = m_file.readAll();
            if (m_bytes.size() != m_file.size())
                throw PictureError(QStringLiteral("The file cannot be read: %1.").arg(m_file.errorString()));
        }
    }

    const QByteArray& bytes() const { return m_bytes; }

    // The file to read from start to end, where its bytes are mapped: a decoder
    // that reads as it goes then keeps only what it is decoding in memory, not
    // the whole file as well. Null where the bytes were copied.
    QIODevice* stream()
    {
        if (!m_mapped || !m_file.seek(0))
            return nullptr;
        return &m_file;
    }

private:
    QFile m_file; // kept open while the bytes are mapped
    QByteArray m_bytes;
    bool m_mapped = false;
};

// The formats Qt reads, and where Qt keeps the plugin that reads them: BMP and
// PNG are part of QtGui itself.
struct QtFormat
{
    PictureFormat format;
    const char* name;
    const char* package; // the Debian package with the plugin, or nothing
};

constexpr QtFormat qtFormats[] = {
    {PictureFormat::Bmp, "bmp", nullptr},
    {PictureFormat::Png, "png", nullptr},
    {PictureFormat::Gif, "gif", "libqt6gui6"},
    {PictureFormat::WebP, "webp", "qt6-image-formats-plugins"},
    {PictureFormat::Tiff, "tiff", "qt6-image-formats-plugins"},
};

// BMP, PNG, GIF (its first frame), WebP and TIFF (its first page), read by Qt
// after the checks Qt leaves out: a file cut short, a size too large to hold.
// Qt decodes every picture whole; a large one is then shrunk before anything else
// goes over its pixels, and a large PNG shrinks as it is read instead.
DecodedPicture readWithQt(QByteArrayView bytes, const QtFormat& kind, QSize atLeast, QIODevice* stream)
{
    const QString name = pictureFormatName(kind.format);
    if (kind.package && !QImageReader::supportedImageFormats().contains(kind.name))
        throw PictureError(
            QStringLiteral("This is a %1 picture, and this computer lacks the part of Qt that reads "
                           "%1 pictures: install the package %2.")
                .arg(name, QLatin1String(kind.package)));

    // A file cut short is told as such before anything else is read from it.
    GifStructure gif;
    if (kind.format == PictureFormat::Gif) {
        gif = GifStructure::read(bytes);
        if (!gif.firstImageComplete)
            throw PictureError::incomplete();
        if (!gif.firstImageCodesValid)
            throw PictureError::damaged(
                QStringLiteral("its compressed pixel data holds codes that mean nothing"));
    }
    if (kind.format == PictureFormat::Tiff && tiffLooksTruncated(bytes))
        throw PictureError::incomplete();
    if (kind.format == PictureFormat::Bmp) {
        if (bmpLooksTruncated(bytes))
            throw PictureError::incomplete();
        if (const QSize declared = bmpDeclaredSize(bytes); tooMany(declared, ImageLimits::maxDecodedPixels))
            throw PictureError::tooLarge(declared);
    }

    QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QIODevice* device = stream ? stream : &buffer;

    // A large photo stored as a PNG need never be held whole: it shrinks as it
    // is read. Any PNG the row reader does not take goes to Qt as below.
    if (kind.format == PictureFormat::Png) {
        DecodedPicture picture = readPngShrunk(*device, atLeast);
        if (!device->seek(0))
            throw PictureError(QStringLiteral("The file cannot be read again from its start."));
        if (!picture.image.isNull()) {
            picture.iccProfile = pngColourProfile(bytes);
            return picture;
        }
    }

    QImageReader reader(device, kind.name);
    reader.setAutoDetectImageFormat(false); // the format is known: no other plugin is asked
    reader.setAutoTransform(true);          // a TIFF's own orientation
    // A second line of defence behind the size checks below, in whole MiB. It
    // must let through any picture they let through, at the deepest pixels Qt
    // decodes into: 16-bit PNG and TIFF take 8 bytes a pixel, float TIFF 16.
    constexpr qint64 deepestPixelBytes = 16;
    reader.setAllocationLimit(int(ImageLimits::maxDecodedPixels * deepestPixelBytes / (1024 * 1024)) + 1);

    // A BMP stored top-down declares a negative height; Qt draws every frame of
    // a GIF on a canvas the size of its logical screen.
    const QSize stored = reader.size();
    const QSize declared = QSize(stored.width(), qAbs(stored.height()))
                               .expandedTo(gif.screen)
                               .expandedTo(QSize(gif.firstImage.right() + 1, gif.firstImage.bottom() + 1));
    if (declared.isEmpty())
        throw PictureError(QStringLiteral(
            "The picture cannot be read: its header is damaged or of a kind this program does not know."));
    if (tooMany(declared, ImageLimits::maxDecodedPixels))
        throw PictureError::tooLarge(declared);

    DecodedPicture picture;
    picture.storedSize = declared;
    if (kind.format == PictureFormat::Bmp)
        picture.image = readBmp16(bytes);
    if (picture.image.isNull() && (!reader.read(&picture.image) || picture.image.isNull()))
        throw PictureError::damagedOrIncomplete(reader.errorString());
    // Qt decodes these formats whole; what follows (the colour conversion, the
    // stretch into the box) need not go over every pixel of a large photo.
    picture.image = shrinkByBoxes(picture.image, coverFactor(picture.image.size(), atLeast));

    switch (kind.format) {
    case PictureFormat::Png:
        picture.iccProfile = pngColourProfile(bytes);
        break;
    case PictureFormat::Bmp:
        picture.iccProfile = bmpColourProfile(bytes);
        break;
    case PictureFormat::WebP:
    case PictureFormat::Tiff:
        if (picture.image.colorSpace().isValid())
            picture.iccProfile = picture.image.colorSpace().iccProfile();
        break;
    default:
        break;
    }
    return picture;
}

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

QImage decodeFrom(QByteArrayView bytes, QSize atLeast, QIODevice* stream);

} // namespace

QImage LoadPicture(const QString& fileName, QSize atLeast)
{
    FileBytes file(fileName);
    return decodeFrom(file.bytes(), atLeast, file.stream());
}

QImage decodePicture(QByteArrayView bytes, QSize atLeast)
{
    return decodeFrom(bytes, atLeast, nullptr);
}

namespace {

// The bytes may come with a stream of the same bytes from their start, for the
// decoders that read as they go.
QImage decodeFrom(QByteArrayView bytes, QSize atLeast, QIODevice* stream)
{
    if (bytes.isEmpty())
        throw PictureError::emptyFile();
    const PictureFormat format = sniffPictureFormat(bytes);
    DecodedPicture picture;
    switch (format) {
    case PictureFormat::Jpeg:
        picture = readJpeg(bytes, atLeast);
        break;
    case PictureFormat::Heif:
    case PictureFormat::Avif:
        picture = readHeif(bytes, atLeast);
        break;
    case PictureFormat::Unknown:
        throw PictureError(
            QStringLiteral("The file is not a picture that this program can open (BMP, GIF, JPEG, "
                           "PNG, WebP, TIFF, HEIC or AVIF)."));
    default:
        for (const QtFormat& kind : qtFormats)
            if (kind.format == format)
                picture = readWithQt(bytes, kind, atLeast, stream);
        break;
    }
    // Every picture is shown in sRGB, the right way round, whatever its format.
    return oriented(toSrgb(picture), picture.orientation);
}

} // namespace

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
    if (image.isNull())
        throw PictureError(QStringLiteral("There is no picture to save."));
    const QFileInfo target(fileName);
    if (target.isDir())
        throw PictureError(QStringLiteral("A folder of that name is in the way."));
    // Saving over /dev/full, /dev/null or a named pipe would replace the device
    // with a file and report a success that never reached it.
    if (target.exists() && !target.isFile())
        throw PictureError(
            QStringLiteral("A device, a pipe or a socket of that name is in the way; a painting is saved "
                           "as a file of its own."));

    const QByteArray bmp = encodeBmp24(image);
    QSaveFile file(fileName);
    // The new picture goes to a file beside the old one and then takes its name,
    // so a failed save leaves the old file whole. Only where the folder forbids
    // new files but the file itself may be written is it written in place.
    file.setDirectWriteFallback(true);
    const QFileInfo folder(target.absolutePath());
    if (target.exists() && folder.exists() && !folder.isWritable()) {
        const QStorageInfo storage(folder.absoluteFilePath());
        if (storage.isValid() && storage.bytesAvailable() + target.size() < bmp.size())
            throw PictureError(QStringLiteral("There is not enough space left on the disk."));
    }
    // Unbuffered, so that each write reports the system's own reason at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw PictureError(QStringLiteral("The file cannot be written: %1.").arg(file.errorString()));
    // A write the system cuts short says nothing of why; writing the rest asks
    // again, and the refusal then carries the system's reason (a full disk, ...).
    for (qint64 written = 0; written < bmp.size();) {
        const qint64 more = file.write(bmp.constData() + written, bmp.size() - written);
        if (more <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            throw PictureError(QStringLiteral("The file cannot be written: %1.").arg(reason));
        }
        written += more;
    }
    if (!file.commit())
        throw PictureError(QStringLiteral("The file cannot be written: %1.").arg(file.errorString()));
}
