#include "ImageFiles.h"

#include "BmpStructure.h"
#include "BmpWriter.h"
#include "GifStructure.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStorageInfo>

#include <algorithm>

namespace {

QString tooLargeReason(QSize size)
{
    return QStringLiteral("The picture declares %1 by %2 pixels, far more than this program can open.")
        .arg(size.width())
        .arg(size.height());
}

const QString incompleteReason =
    QStringLiteral("The picture is incomplete: the file ends before the image does.");

// libjpeg fills a JPEG that stops short with grey and calls it a warning, so a
// cut-off download would open as half a photo. Every complete JPEG ends its image
// with an end-of-image marker after the start of its first scan; inside the
// compressed data 0xFF is always followed by 0x00 or a restart code, so the marker
// cannot appear there by chance.
bool jpegLooksTruncated(QByteArrayView file)
{
    const auto* data = reinterpret_cast<const uchar*>(file.data());
    const qint64 size = file.size();
    qint64 pos = 2; // past the start-of-image marker
    qint64 scanStart = -1;
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF)
            return false; // not a layout we understand: leave the verdict to the decoder
        const uchar marker = data[pos + 1];
        if (marker == 0xFF) {
            ++pos; // fill byte
            continue;
        }
        if (marker == 0xDA) {
            scanStart = pos;
            break;
        }
        const qint64 length = (qint64(data[pos + 2]) << 8) | data[pos + 3];
        if (length < 2)
            return false;
        pos += 2 + length;
    }
    if (scanStart < 0)
        return true; // headers end before any image data
    for (qint64 i = size - 2; i > scanStart; --i) {
        if (data[i] == 0xFF && data[i + 1] == 0xD9)
            return false;
    }
    return true;
}

// The reduced size to ask the decoder for: the smallest of 1/2, 1/4 and 1/8 that
// still covers the shown size whichever way the photo turns, so that the stretch
// that follows only ever shrinks.
QSize reducedDecodeSize(QSize declared, QSize shownAtMost)
{
    const int needed = std::max(shownAtMost.width(), shownAtMost.height());
    int denominator = 8;
    while (denominator > 1 &&
           (declared.width() / denominator < needed || declared.height() / denominator < needed))
        denominator /= 2;
    return QSize(declared.width() / denominator, declared.height() / denominator);
}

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
            throw PictureError(QStringLiteral("The file is empty."));
        if (const uchar* mapped = m_file.map(0, m_file.size())) {
            m_bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), m_file.size());
        } else {
            m_bytes = m_file.readAll();
            if (m_bytes.size() != m_file.size())
                throw PictureError(QStringLiteral("The file cannot be read: %1.").arg(m_file.errorString()));
        }
    }

    const QByteArray& bytes() const { return m_bytes; }

private:
    QFile m_file; // kept open while the bytes are mapped
    QByteArray m_bytes;
};

} // namespace

QImage LoadPicture(const QString& fileName, QSize shownAtMost)
{
    const FileBytes file(fileName);
    QByteArray bytes = file.bytes();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // A second line of defence behind the size checks below, in whole MiB.
    reader.setAllocationLimit(int(ImageLimits::maxDecodedPixels * 4 / (1024 * 1024)) + 1);

    const QByteArray format = reader.format();
    if (format.isEmpty())
        throw PictureError(
            QStringLiteral("The file is not a picture that this program can open (BMP, GIF, JPEG or PNG)."));

    // A file cut short is told as such before anything else is read from it.
    GifStructure gif;
    if (format == "gif") {
        gif = GifStructure::read(bytes);
        if (!gif.firstImageComplete)
            throw PictureError(incompleteReason);
    }
    if ((format == "jpeg" && jpegLooksTruncated(bytes)) || (format == "bmp" && bmpLooksTruncated(bytes)))
        throw PictureError(incompleteReason);

    // A BMP stored top-down declares a negative height; Qt draws every frame of
    // a GIF on a canvas the size of its logical screen.
    const QSize stored = reader.size();
    const QSize declared = QSize(stored.width(), qAbs(stored.height()))
                               .expandedTo(gif.screen)
                               .expandedTo(QSize(gif.firstImage.right() + 1, gif.firstImage.bottom() + 1));
    if (declared.isEmpty())
        throw PictureError(QStringLiteral(
            "The picture cannot be read: its header is damaged or of a kind this program does not know."));
    if (tooMany(declared, ImageLimits::maxDeclaredPixels))
        throw PictureError(tooLargeReason(declared));

    // Only a JPEG decodes faster at a reduced size; every other format would be
    // decoded whole and then scaled, so it is decoded whole and stretched once.
    QSize decoded = declared;
    if (format == "jpeg" && shownAtMost.isValid() && !shownAtMost.isEmpty()) {
        decoded = reducedDecodeSize(declared, shownAtMost);
        if (decoded != declared)
            reader.setScaledSize(decoded);
    }
    if (tooMany(decoded, ImageLimits::maxDecodedPixels))
        throw PictureError(tooLargeReason(declared));

    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw PictureError(
            QStringLiteral("The picture is damaged or incomplete (%1).").arg(reader.errorString()));
    return image;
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
