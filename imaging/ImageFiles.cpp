#include "imaging/ImageFiles.h"

#include "imaging/PictureLoader.h"
#include "imaging/PictureSaves.h"
#include "imaging/ZeroedArray.h"
#include "imaging/colour/ColourProfile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace {

// The file's bytes, read into memory. A map of the file would save the copy, but
// a file that shrinks under it (another program writing it, a USB stick pulled
// out, a network folder that fails) ends the whole program with a bus error
// instead of refusing the one picture. Its first bytes are read alone first: a
// file that is no picture (a video handed over as a photo) or larger than any
// picture the limits let through is refused before the rest is read.
class FileBytes
{
public:
    explicit FileBytes(const QString& fileName)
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
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw PictureError(QStringLiteral("The file cannot be read: %1.").arg(file.errorString()));
        const qint64 size = file.size();
        if (size == 0)
            throw PictureError::emptyFile();
        pictureLoaderOrRefuse(file.peek(PictureLoader::recognitionBytes));
        if (size > ImageLimits::maxFileBytes)
            throw PictureError::fileTooLarge(size, ImageLimits::maxFileBytes);
        // Fresh pages from the kernel, huge ones where it offers them: filling
        // ordinary fresh memory costs a page fault every 4 KiB, a tenth of the
        // time it takes to read a 24-megapixel photo.
        m_data = ZeroedArray<char>(size);
        while (m_size < size) {
            const qint64 more = file.read(m_data.get() + m_size, size - m_size);
            if (more < 0)
                throw PictureError(QStringLiteral("The file cannot be read: %1.").arg(file.errorString()));
            if (more == 0)
                break;
            m_size += more;
        }
        // Cut short while it was read: what is there may be half a picture.
        if (m_size != size)
            throw PictureError(
                QStringLiteral("The file cannot be read: it changed while it was being read."));
    }

    QByteArrayView bytes() const { return {m_data.get(), m_size}; }

private:
    ZeroedArray<char> m_data;
    qint64 m_size = 0;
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

} // namespace

QImage LoadPicture(const QString& fileName, QSize atLeast)
{
    const FileBytes file(fileName);
    return decodePicture(file.bytes(), atLeast);
}

QImage decodePicture(QByteArrayView bytes, QSize atLeast)
{
    if (bytes.isEmpty())
        throw PictureError::emptyFile();
    const PictureLoader* loader = &pictureLoaderOrRefuse(bytes);
    const PictureInput input{bytes};
    // A file cut short, or one declaring a size too large to hold, is told as
    // such before anything is decoded.
    loader->check(input);
    const DecodedPicture picture = loader->decode(input, atLeast);
    // Every picture is shown in sRGB, the right way round, whatever its format.
    return oriented(toSrgb(picture), picture.orientation);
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
