#include "imaging/ImageFiles.h"

#include "imaging/PictureLoader.h"
#include "imaging/bmp/BmpWriter.h"
#include "imaging/colour/ColourProfile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStorageInfo>

namespace {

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
    const PictureLoader* loader = pictureLoaderFor(bytes);
    if (!loader)
        throw PictureError(
            QStringLiteral("The file is not a picture that this program can open (BMP, GIF, JPEG, "
                           "PNG, WebP, TIFF, HEIC or AVIF)."));
    const PictureInput input{bytes, stream};
    // A file cut short, or one declaring a size too large to hold, is told as
    // such before anything is decoded.
    loader->check(input);
    const DecodedPicture picture = loader->decode(input, atLeast);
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
